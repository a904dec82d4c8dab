// mission_loseLayer: the result of a lost mission level: the level's best score, this game's
// score and three empty stars, a restart (the scene's action, which reads the level from the
// sender's tag), the way back to the world selection, and the shell's more games, rate and
// share. It pays no coins and changes no progress. Its pieces come in one after another over
// about 1.7 s.
//   create(target, restartSelector, score, livesLeft, coinsHeld, spareCount, levelId,
//          bonusCount)
#pragma once

#include "OverlayPanel.h"
#include "Selector.h"
#include "engine/Layer.h"

namespace eng {
class MenuItemSprite;
class Sprite;
class SpriteBatchNode;
}  // namespace eng

class alertMenu;
class numProcess;

class mission_loseLayer : public eng::Layer {
  public:
    static constexpr int kTitleTag = 99;
    static constexpr int kCoinDisplayTag = 998;
    static constexpr int kJemDisplayTag = 999;

    // Only `score` and `levelId` are shown or used; `bonusCount` is kept.
    static mission_loseLayer* create(eng::MenuCallback restartSelector, int score, int livesLeft,
                                     int coinsHeld, int spareCount, int levelId, int bonusCount);
    template <class Target, class T>
    static mission_loseLayer* create(Target* target, void (T::*restartSelector)(eng::Ref*),
                                     int score, int livesLeft, int coinsHeld, int spareCount,
                                     int levelId, int bonusCount) {
        return create(menu_selector<T>(target, restartSelector), score, livesLeft, coinsHeld,
                      spareCount, levelId, bonusCount);
    }
    using eng::Layer::init;
    bool init(eng::MenuCallback restartSelector, int score, int livesLeft, int coinsHeld,
              int spareCount, int levelId, int bonusCount);

    void main_menuSelector(eng::Ref* sender);
    void selectItemSelector(eng::Ref* sender);
    void share_menuSelector(eng::Ref* sender);
    void share_callBack(float dt);
    void releaseAnimate(eng::Node* node);

    bool onTouchBegan(eng::Touch* touch) override;

    int getBonusCount() const { return bonusCount; }
    alertMenu* getMenu() const { return menu; }
    eng::MenuItemSprite* getRestartButton() const { return restartButton; }
    eng::MenuItemSprite* getMenuButton() const { return menuButton; }
    numProcess* getBestDisplay() const { return bestDisplay; }
    numProcess* getScoreDisplay() const { return scoreDisplay; }
    numProcess* getCoinDisplay() const { return coinDisplay; }
    numProcess* getJemDisplay() const { return jemDisplay; }
    eng::SpriteBatchNode* getLabelBatch() const { return labelBatch; }
    // The panel, its crest and the purse (layout checks).
    const OverlayPanel::Strip& getPanel() const { return strip_; }
    eng::Sprite* getHead() const { return head_; }
    eng::Sprite* getPurse() const { return purse_; }

    mission_loseLayer();

  private:
    // Children of the layer's tree; the tree owns them.
    eng::SpriteBatchNode* panelBatch = nullptr;  // "pb.pvr.ccz"
    eng::SpriteBatchNode* labelBatch = nullptr;  // "pb1.pvr.ccz"
    alertMenu* menu = nullptr;
    eng::MenuItemSprite* restartButton = nullptr;
    eng::MenuItemSprite* menuButton = nullptr;
    numProcess* bestDisplay = nullptr;
    numProcess* scoreDisplay = nullptr;
    numProcess* coinDisplay = nullptr;
    numProcess* jemDisplay = nullptr;
    OverlayPanel::Strip strip_;
    eng::Sprite* head_ = nullptr;
    eng::Sprite* purse_ = nullptr;
    int bonusCount = 0;
};
