// gameOverLayer: the result of a challenge game. It shows the best score before this game
// and this game's score (raised by the stage's bonus factor), awards coins for the score,
// keeps the best score and offers the way back, a restart, and the shell's more games, rate
// and share. Its pieces come in one after another over about 1.6 s. Every change to the
// profile is saved twice: at the end of building and after the coin award.
#pragma once

#include "OverlayPanel.h"
#include "Selector.h"
#include "engine/Layer.h"

namespace eng {
class Label;
class LayerColor;
class MenuItem;
class Sprite;
class SpriteBatchNode;
}  // namespace eng

class alertMenu;
class numProcess;

class gameOverLayer : public eng::Layer {
  public:
    static constexpr int kTitleTag = 99;
    static constexpr int kMoreGamesTag = 6;
    static constexpr int kRateTag = 7;
    static constexpr int kShareTag = 8;
    static constexpr int kCoinDisplayTag = 998;
    static constexpr int kJemDisplayTag = 999;
    // No single game pays out more than this many coins.
    static constexpr int kRewardCap = 100;

    // `previousBest` is the profile's best score read before this layer changes it;
    // `coinsHeld` and `jemsHeld` are not shown; `stage` (1 to 4) tags the restart button.
    static gameOverLayer* create(eng::MenuCallback menuSelector, int previousBest, int score,
                                 int coinsHeld, int jemsHeld, int stage, int bonusCount);
    template <class T>
    static gameOverLayer* create(T* target, void (T::*menuSelector)(eng::Ref*), int previousBest,
                                 int score, int coinsHeld, int jemsHeld, int stage,
                                 int bonusCount) {
        return create(menu_selector(target, menuSelector), previousBest, score, coinsHeld, jemsHeld,
                      stage, bonusCount);
    }
    using eng::Layer::init;
    bool init(eng::MenuCallback menuSelector, int previousBest, int score, int coinsHeld,
              int jemsHeld, int stage, int bonusCount);
    ~gameOverLayer() override;

    // The score after the stage factor of the profile's `challengeStage` (101 to 104).
    static int stageScore(int score, int challengeStage);
    // Coins for a game: a coin per thousand points plus two per bonus bounce; at or above
    // 200 the award is capped.
    static int coinReward(int score, int bonusCount);

    void playAgain_menuSelector(eng::Ref* sender);
    void selectItemSelector(eng::Ref* sender);
    void share_menuSelector(eng::Ref* sender);
    void share_callBack(float dt);
    void releaseAnimate(eng::Node* node);
    void flyScore(eng::Node* node);
    void ScoreAnimate(eng::Node* node);

    int getScore() const { return score; }
    int getBonusCount() const { return bonusCount; }
    alertMenu* getMenu() const { return menu; }
    numProcess* getCoinDisplay() const { return coinDisplay; }
    numProcess* getJemDisplay() const { return jemDisplay; }
    numProcess* getScoreDisplay() const { return scoreDisplay; }
    numProcess* getFlyingNumber() const { return flyingNumber; }
    // The panel, its crown and the purse (layout checks).
    const OverlayPanel::Strip& getPanel() const { return strip_; }
    eng::Sprite* getHead() const { return head_; }
    eng::Sprite* getPurse() const { return purse_; }
    // The "NEW BEST" mark; null unless this game beat the best score.
    eng::Label* getNewBestMark() const { return newBest_; }
    numProcess* getBestDisplay() const { return bestDisplay_; }

    gameOverLayer();

  private:
    eng::Label* newBest_ = nullptr;
    numProcess* bestDisplay_ = nullptr;
    // Children of the layer's tree; the tree owns them.
    eng::SpriteBatchNode* panelBatch = nullptr;  // "pb.pvr.ccz"
    eng::SpriteBatchNode* labelBatch = nullptr;  // "pb1.pvr.ccz"
    alertMenu* menu = nullptr;
    numProcess* coinDisplay = nullptr;
    numProcess* jemDisplay = nullptr;
    numProcess* scoreDisplay = nullptr;
    numProcess* flyingNumber = nullptr;
    eng::LayerColor* veil = nullptr;
    int score = 0;
    int bonusCount = 0;
    OverlayPanel::Strip strip_;
    eng::Sprite* head_ = nullptr;
    eng::Sprite* purse_ = nullptr;
};
