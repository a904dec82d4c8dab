// recommendLayer: the pop-up a world map shows before a level from 103 on: the level's best
// score, the board recommended for it (tapping the board opens the purchase dialog), a start
// button (tagged with the level id) and a back button (tag 10). Until level 103 has a best
// score the pop-up forces the first use: everything but the board is greyed out and a finger
// points at the title. It registers no touch handler of its own; its two menus act.
//   create(target, startSelector, boardSelector, backSelector, levelId)
// The map disables its own level menu before showing it (at z-order 5, tag 101); the
// purchase disables both menus (setMenusEnabled) and hides the finger (tag 500).
#pragma once

#include "OverlayPanel.h"
#include "Selector.h"
#include "engine/Layer.h"

namespace eng {
class MenuItem;
class MenuItemSprite;
class Sprite;
}  // namespace eng

class alertMenu;
class GangPlankSprite;
class numProcess;

class recommendLayer : public eng::Layer {
  public:
    static constexpr int kFingerTag = 500;
    static constexpr int kBackTag = 10;
    // The level whose first best score ends the forced first use.
    static constexpr int kFirstRecommendedLevel = 103;

    static recommendLayer* create(eng::MenuCallback startSelector, eng::MenuCallback boardSelector,
                                  eng::MenuCallback backSelector, int levelId);
    template <class Target, class T>
    static recommendLayer* create(Target* target, void (T::*startSelector)(eng::Ref*),
                                  void (T::*boardSelector)(eng::Ref*),
                                  void (T::*backSelector)(eng::Ref*), int levelId) {
        return create(menu_selector<T>(target, startSelector),
                      menu_selector<T>(target, boardSelector),
                      menu_selector<T>(target, backSelector), levelId);
    }
    using eng::Layer::init;
    bool init(eng::MenuCallback startSelector, eng::MenuCallback boardSelector,
              eng::MenuCallback backSelector, int levelId);

    // The board kind recommended for a level (kind 5 for an id without a row).
    static int recommendedKind(int levelId);
    // A new board of the recommended kind, or nullptr when its frames are missing.
    static GangPlankSprite* showRecommend(int levelId);

    // Both menus at once: the purchase dialog turns them off while it is shown.
    void setMenusEnabled(bool enabled);
    // The board is bought: START alone is left (it looks and works as START), and the best
    // score makes room for the purchase's message.
    void clearForMessage();

    // The forced first use gives way (the player cannot pay for the board): start and back
    // work again and the grey veil and the finger go.
    void endForcedUse();
    bool isForced() const { return forced_; }
    alertMenu* getMenu() const { return menu_; }
    alertMenu* getBoardMenu() const { return boardMenu_; }
    eng::MenuItemSprite* getStartButton() const { return start_; }
    eng::MenuItemSprite* getBackButton() const { return back_; }
    eng::MenuItem* getBoardButton() const { return boardButton_; }
    GangPlankSprite* getBoard() const { return board_; }
    numProcess* getBestDisplay() const { return bestDisplay_; }
    eng::Sprite* getFinger() const { return finger_; }
    // The grey over everything but the board while the first use is forced.
    eng::Node* getGreyVeil() const { return grey_; }
    eng::Sprite* getTitle() const { return title_; }
    eng::Sprite* getBestLabel() const { return bestLabel_; }
    // The panel and the board's box on it (layout checks).
    const OverlayPanel::Strip& getPanel() const { return panel_; }
    const OverlayPanel::Strip& getBox() const { return box_; }

    recommendLayer() = default;

  private:
    // Children of the layer's tree; the tree owns them.
    alertMenu* menu_ = nullptr;       // start and back
    alertMenu* boardMenu_ = nullptr;  // the board area
    eng::MenuItemSprite* start_ = nullptr;
    eng::MenuItemSprite* back_ = nullptr;
    eng::MenuItem* boardButton_ = nullptr;
    GangPlankSprite* board_ = nullptr;
    numProcess* bestDisplay_ = nullptr;
    eng::Sprite* finger_ = nullptr;
    eng::Sprite* title_ = nullptr;
    eng::Sprite* bestLabel_ = nullptr;
    eng::Node* grey_ = nullptr;  // the forced first use's veil
    OverlayPanel::Strip panel_, box_;
    bool forced_ = false;
};
