// mission_winLayer: the result of a won mission level. It rates the game with one to three
// stars (a better rating is stored), counts the score up, pays coins for it, and offers the
// level's one-time reward chest, which opens for a level rated three stars. Its buttons lead
// back to the world selection, replay the level or go on to the next (the scene's actions,
// which read the level from the sender's tag), and ask the shell for more games, rating and
// sharing. On the first level, while its reward is untaken, only the chest responds until
// it has been opened. On the last level fireworks go off.
//   create(target, restartSelector, nextSelector, goalScore, score, livesLeft, levelId,
//          bonusCount)
#pragma once

#include <optional>
#include <string>

#include "MissionTable.h"
#include "OverlayPanel.h"
#include "Selector.h"
#include "engine/Layer.h"

namespace eng {
class Label;
class LayerColor;
class MenuItemSprite;
class Sprite;
class SpriteBatchNode;
}  // namespace eng

class alertMenu;
class EatTouchLayer;
class numProcess;
class reward_Layer;

class mission_winLayer : public eng::Layer {
  public:
    static constexpr int kCoinDisplayTag = 998;
    static constexpr int kJemDisplayTag = 999;
    static constexpr int kRatingTag = 4;
    static constexpr int kSparkTag = 220;
    static constexpr int kRewardGrantedTag = 200;
    static constexpr int kRewardRefusedTag = 100;
    static constexpr int kLastLevel = 406;
    static constexpr int kFirstLevel = 101;
    // Frames of the count-up.
    static constexpr int kCountFrames = 180;

    static mission_winLayer* create(eng::MenuCallback restartSelector,
                                    eng::MenuCallback nextSelector, int goalScore, int score,
                                    int livesLeft, int levelId, int bonusCount);
    template <class Target, class T>
    static mission_winLayer* create(Target* target, void (T::*restartSelector)(eng::Ref*),
                                    void (T::*nextSelector)(eng::Ref*), int goalScore, int score,
                                    int livesLeft, int levelId, int bonusCount) {
        return create(menu_selector<T>(target, restartSelector),
                      menu_selector<T>(target, nextSelector), goalScore, score, livesLeft, levelId,
                      bonusCount);
    }
    using eng::Layer::init;
    bool init(eng::MenuCallback restartSelector, eng::MenuCallback nextSelector, int goalScore,
              int score, int livesLeft, int levelId, int bonusCount);
    ~mission_winLayer() override;

    // One star, one more for reaching the goal, one more for losing no heart; the first
    // level always rates three.
    static int rating(int goalScore, int score, int livesLeft, int levelId);
    // Coins for the score: a coin per thousand points plus two per bonus, or a flat 100 once
    // the score reaches 200 000.
    static int coinReward(int score, int bonusCount);
    // The level's one-time reward, as granted by whichMissionReward.
    using Reward = MissionReward;
    static Reward rewardOf(int levelId);

    void createStar(eng::Node* picture);
    // Grants the level's reward, shows the purse, marks it taken, saves; returns its text.
    // Nothing when the disk refused the reward (nothing is paid then).
    std::optional<std::string> whichMissionReward(int levelId);
    void updateScore(float dt);
    void rewardSelector(eng::Ref* sender);
    void rewardClose_sel(eng::Ref* sender);
    void playUpdateScore(eng::Node* node);
    void playParticle(eng::Node* node);
    void playScoreAnimate(eng::Node* node);
    void playWinSound(eng::Node* node);
    void releaseAnimate(eng::Node* node);
    void visible_sel(eng::Node* node);
    void main_menuSelector(eng::Ref* sender);
    void selectItemSelector(eng::Ref* sender);
    void share_menuSelector(eng::Ref* sender);
    void share_callBack(float dt);

    bool onTouchBegan(eng::Touch* touch) override;

    int getStars() const { return stars; }
    // Marks the score as the level's new best ("NEW BEST" between the score and the stars,
    // once the count-up has ended); the scene knows the best before this game.
    void markNewBest();
    eng::Label* getNewBestMark() const { return newBest_; }
    int getStoredStars() const { return storedStars; }
    int getRewardTaken() const { return rewardTaken; }
    float getShownScore() const { return shownScore; }
    alertMenu* getMenu() const { return menu; }
    alertMenu* getRewardMenu() const { return rewardMenu; }
    eng::MenuItemSprite* getMenuButton() const { return menuButton; }
    eng::MenuItemSprite* getRestartButton() const { return restartButton; }
    eng::MenuItemSprite* getNextButton() const { return nextButton; }
    eng::MenuItemSprite* getRewardButton() const { return rewardButton; }
    eng::Sprite* getOpenedChest() const { return openedChest; }
    eng::Sprite* getRatingPicture() const { return ratingPicture; }
    eng::Sprite* getFinger() const { return finger; }
    EatTouchLayer* getHintVeil() const { return hintVeil; }
    reward_Layer* getRewardPopup() const { return rewardPopup; }
    numProcess* getScoreDisplay() const { return scoreDisplay; }
    numProcess* getCoinDisplay() const { return coinDisplay; }
    numProcess* getJemDisplay() const { return jemDisplay; }
    numProcess* getFlyingNumber() const { return flyingNumber; }
    eng::SpriteBatchNode* getPanelBatch() const { return panelBatch; }
    eng::SpriteBatchNode* getLabelBatch() const { return labelBatch; }
    // The panel, its crest and the purse (layout checks).
    const OverlayPanel::Strip& getPanel() const { return strip_; }
    eng::Sprite* getHead() const { return head; }
    eng::Sprite* getPurse() const { return purse_; }

    mission_winLayer();

  private:
    eng::Label* newBest_ = nullptr;
    eng::Sprite* scoreLabel_ = nullptr;
    float starRowY_ = 0.f;
    float starHeight_ = 0.f;
    void setMenusEnabled(bool enabled);

    // Children of the layer's tree; the tree owns them.
    numProcess* scoreDisplay = nullptr;
    numProcess* coinDisplay = nullptr;
    numProcess* jemDisplay = nullptr;
    numProcess* flyingNumber = nullptr;
    eng::SpriteBatchNode* panelBatch = nullptr;  // "pb.pvr.ccz"
    eng::SpriteBatchNode* labelBatch = nullptr;  // "pb1.pvr.ccz"
    eng::LayerColor* veil = nullptr;
    eng::Sprite* head = nullptr;
    alertMenu* menu = nullptr;        // every button but the chest
    alertMenu* rewardMenu = nullptr;  // the chest alone
    eng::MenuItemSprite* menuButton = nullptr;
    eng::MenuItemSprite* restartButton = nullptr;
    eng::MenuItemSprite* nextButton = nullptr;
    eng::MenuItemSprite* rewardButton = nullptr;
    eng::Sprite* openedChest = nullptr;
    eng::Sprite* ratingPicture = nullptr;
    eng::Sprite* finger = nullptr;
    EatTouchLayer* hintVeil = nullptr;
    reward_Layer* rewardPopup = nullptr;
    OverlayPanel::Strip strip_;
    eng::Sprite* purse_ = nullptr;
    float ratingX_ = 0.f;  // where the rating picture comes to rest

    int stars = 1;
    int storedStars = 0;
    int rewardTaken = 0;
    int bonusCount = 0;
    int score = 0;
    int levelId = 0;
    float shownScore = 0.f;
};
