// buyRecommend_Layer: the dialog that offers the recommended board of a level: the board
// with its description, its price in coins and the player's purse, a yes button (tagged with
// the level id) and a no button (tag 5). The purchase itself is the scene's yes action. In
// world 1 the board is paid with coupons, which the description says; on level 103, while
// its reward is untaken, the board must be taken: no is greyed out and does not respond.
// While it is on the stage the dialog swallows every touch that its buttons (and other
// overlay menus) do not take, so the map below stays still.
//   create(target, noSelector, yesSelector, levelId)
#pragma once

#include <string>

#include "OverlayPanel.h"
#include "Selector.h"
#include "engine/Layer.h"

namespace eng {
class Label;
class MenuItemSprite;
class SpriteBatchNode;
}  // namespace eng

class alertMenu;
class GangPlankSprite;
class numProcess;

class buyRecommend_Layer : public eng::Layer {
  public:
    static constexpr int kNoTag = 5;
    static constexpr int kCoinDisplayTag = 998;
    static constexpr int kJemDisplayTag = 999;
    static constexpr int kPriority = 1;

    static buyRecommend_Layer* create(eng::MenuCallback noSelector, eng::MenuCallback yesSelector,
                                      int levelId);
    template <class Target, class T>
    static buyRecommend_Layer* create(Target* target, void (T::*noSelector)(eng::Ref*),
                                      void (T::*yesSelector)(eng::Ref*), int levelId) {
        return create(menu_selector<T>(target, noSelector), menu_selector<T>(target, yesSelector),
                      levelId);
    }
    using eng::Layer::init;
    bool init(eng::MenuCallback noSelector, eng::MenuCallback yesSelector, int levelId);

    // A new board of the level's recommended kind carrying the dialog's description (with
    // the coupon line in world 1); nullptr when its frames are missing.
    static GangPlankSprite* showRecommend(int levelId);
    // What the dialog asks for the board, by the level's world: 20, 20, 30, 40 coins.
    static int shownPrice(int levelId);
    // The dialog's description of a board kind ("" for a kind it does not offer).
    static std::string descriptionOf(int kind, int levelId);

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(eng::Touch* touch) override;

    int getLevelId() const { return levelId_; }
    alertMenu* getMenu() const { return menu_; }
    eng::MenuItemSprite* getYesButton() const { return yes_; }
    eng::MenuItemSprite* getNoButton() const { return no_; }
    GangPlankSprite* getBoard() const { return board_; }
    eng::Label* getDescription() const { return description_; }
    numProcess* getPriceDisplay() const { return price_; }
    numProcess* getCoinDisplay() const { return coins_; }
    numProcess* getJemDisplay() const { return jems_; }
    eng::SpriteBatchNode* getBatch() const { return batch_; }
    const OverlayPanel::Strip& getPanel() const { return panel_; }

    buyRecommend_Layer() = default;

  private:
    // Children of the layer's tree; the tree owns them.
    eng::SpriteBatchNode* batch_ = nullptr;
    alertMenu* menu_ = nullptr;
    eng::MenuItemSprite* yes_ = nullptr;
    eng::MenuItemSprite* no_ = nullptr;
    GangPlankSprite* board_ = nullptr;
    eng::Label* description_ = nullptr;
    numProcess* price_ = nullptr;
    numProcess* coins_ = nullptr;
    numProcess* jems_ = nullptr;
    OverlayPanel::Strip panel_;
    int levelId_ = 0;
};
