// BaseMissionScene: the layer a mission level is played on. Its play is the challenge game's
// (BaseScene); what differs is kept here: a goal display of vegetables saved against the
// level's target, three hearts whatever the profile holds, a board that never grows or
// shrinks, a pan that refuses every ball, the win (finishMission and the win layer), the
// loss (the lose layer), the ways on to the next level, and the purchase of the board the
// recommendation offers before a level. The world classes (maps and play bases) and the 24
// level classes derive from it.
#pragma once

#include "BaseScene.h"

namespace eng {
class Label;
}
class mission_loseLayer;
class recommendLayer;
class buyRecommend_Layer;

class BaseMissionScene : public BaseScene {
  public:
    // Tags that other code finds by tag.
    static constexpr int kRecommendTag = 101;     // the recommendation on a map
    static constexpr int kNoCoinsAlertTag = 220;  // "Not enough coins!" on the running scene
    static constexpr int kUnplayableAlertTag = 221;  // a level that cannot be played, on a map
    static constexpr int kRecommendFingerTag = 500;
    static constexpr int kBackToRecommendTag = 5;  // the purchase dialog's "no"
    static constexpr int kBackToMapTag = 10;       // the recommendation's "back"

    // The price in coins of the recommended board of `levelId` (0: free), by the rule of its
    // world: world 1 is free until the level's reward was taken (the coupons), then 20.
    static int recommendedBoardPrice(int levelId);
    // The number of vegetables level `levelId` throws, read from the database; 0 and a log
    // line when it cannot be read (no row, not a positive number, or more than any level
    // could throw): such a level is not started.
    static int goalTargetOf(int levelId);
    static constexpr int kMaxGoalTarget = 5000;

    bool init() override;

    // The heads-up display, hearts and batches of a mission game (no board: the level makes it).
    void initRescourseData();
    void vegetableHandle(float dt) override;
    void updateMagicBottle(float dt);
    void endScene() override;

    // The level is won: stop, write the best score, show the win layer.
    void finishMission();
    // The win layer's "next": the map of the level's world, or the world selection after the
    // last level of a world.
    void nextMission_Selector(eng::Ref* sender);
    // Starts the level named by the sender's tag.
    void playAgain_menuSelector(eng::Ref* sender) override;
    void exitSelector(eng::Ref* sender) override;

    // The recommended board purchase, on a world map.
    void buyRecommedGangplank(eng::Ref* sender);
    void yes_selector(eng::Ref* sender);
    void backSelectMission(eng::Ref* sender);
    void cancelButton_CallBack(eng::Ref* sender);

    mission_loseLayer* loseLayer = nullptr;
    recommendLayer* recommendPopup = nullptr;
    buyRecommend_Layer* buyRecommendPopup = nullptr;
    numProcess* progressDisplay = nullptr;
    numProcess* targetDisplay = nullptr;
    int goalTarget = 0;
    int starScore = 0;
    int missionId = 0;

    // The rating of this game once won (0 until then); the stats line reports it.
    int starsEarned() const { return starsEarned_; }

  protected:
    BaseMissionScene();
    int modeTag() const override { return missionId; }
    int heartLimit() const override { return kMissionLives; }
    void restoreBoardLook() override;
    void showResult(bool fuseResumes) override;
    // The world of this level or map, 1 to 4.
    int world() const { return missionId / 100; }

    static constexpr int kMissionLives = 3;

    // The overlays of the end of a game and of the purchase.
    void showWinLayer();
    void showLoseLayer();
    // The recommendation for `levelId` over the map (its menu disabled meanwhile).
    void openRecommendation(int levelId);
    void closeRecommendation();
    void openPurchase();
    // Removes the purchase dialog; `backToRecommendation` enables the recommendation again.
    void closePurchase(bool backToRecommendation);
    void showNotEnoughCoins();
    // On a map: the level cannot be played (its target is unreadable); closing it leaves
    // the map as it was.
    void showLevelUnplayable();

    // Whether level `levelId` plays a rented board when one was bought (not the first two).
    static bool rentsBoard(int levelId);

  private:
    int starsEarned_ = 0;
    bool newBest_ = false;  // this win beat the level's best score
    int recommendedLevel_ = 0;
};
