// Menu: a layer of menu items. It claims a touch that begins on a visible, enabled item
// (while the menu and all its ancestors are visible and the menu is enabled), shows that
// item selected while the finger is on it, and activates it when the finger lifts on it.
// It registers at kMenuHandlerPriority and swallows; game menus subclass it to change the
// priority (touchPriority()) or the press behaviour (the touch handlers are virtual).
//
// Keys. The menu that would be asked first for a touch (by its priority; among equal
// priorities the last registered) also holds the keys, as long as it is enabled, shown
// and has an item to press (TouchDispatcher::keyHolder). The keys then span every menu of
// its screen: the holder and each other menu that would take keys under the same layer (the
// nearest layer above the holder that is not a menu itself: an alert, a result panel, the
// shop with its scrolling cards). One item of them all has the focus. For the holder:
//  - Up, Down, Left, Right move the focus to the nearest focusable item that way among all
//    those menus (visible, enabled, drawn at a size, and on the screen or in a scroll view,
//    which then scrolls to show it), whichever menu it is in; with none that way the focus
//    stays;
//  - Enter presses the focused item as a finger would (its menu's own press look and cue),
//    and activates it a moment later;
//  - Back presses the back item, the screen's back or close button, named with
//    setBackItem() on any of those menus. With no back item Back is left to the screen's
//    keypad handlers (keyBackClicked), as is the Menu key (keyMenuClicked).
// A screen that walks its items by keys in its own way calls setKeysLeftToScreen(true): the
// menu then holds no keys (nor lets a menu below it have them) and every key goes to the
// screen's keypad handlers.
// The focus starts on the item a screen names with setFocusedItem (its main action; the one
// named last wins), else on the holder's first focusable item in the order added. While the
// item named is still coming in (at scale 0) nothing has the focus: no marker, arrows and
// Enter wait. After a
// key, one marker shows around the focused item, a bright outline with a dark rim that
// stands out on any background; a touch hides it again.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Layer.h"
#include "engine/MenuItem.h"

namespace eng {
class DrawNode;
}

namespace eng {

constexpr int kMenuHandlerPriority = -128;

enum class MenuState { Waiting, TrackingTouch };

class Menu : public Layer {
  public:
    static Menu* create();
    // Items ended by nullptr.
    static Menu* create(MenuItem* item, ...);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    bool init() override;
    virtual bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    MenuState getState() const { return state_; }
    MenuItem* getSelectedItem() const { return selectedItem_; }

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    virtual int touchPriority() const { return kMenuHandlerPriority; }
    void registerWithTouchDispatcher() override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    // --- keys (see the top of this file) ---
    // The item Back presses: one of this menu's items, or nullptr for none.
    void setBackItem(MenuItem* item) { backItem_ = item; }
    MenuItem* getBackItem() const { return backItem_; }
    // Moves the focus to one of this menu's items (one still coming in takes it once shown);
    // anything else is ignored.
    void setFocusedItem(MenuItem* item);
    // The focused item, falling back to the first focusable one; nullptr when none.
    MenuItem* getFocusedItem() const;
    // The item the keys would press now (the focus of the menus that hold them), or nullptr.
    static MenuItem* keyFocus();
    // Presses the item as Enter would; false while a touch or another key press is on.
    bool pressWithKey(MenuItem* item);
    KeyAnswer keyAnswer() const override;
    bool onKey(KeyCode key) override;
    void setKeysLeftToScreen(bool left) { keysLeftToScreen_ = left; }
    // Whether this menu shows the focus marker (the last input was a key and the focused
    // item of the keys' menus is one of this menu's).
    bool isFocusMarkerShown() const;
    // The focus marker as last drawn, in world space; empty while it is not shown.
    Rect focusMarkerBox() const;
    // The menus the keys span now (the holder first); empty when no menu holds the keys.
    static std::vector<Menu*> keyMenus();
    // How long a key press holds the button down before it activates.
    static constexpr float kKeyPressHold = 0.1f;

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;

  public:
    Menu() = default;

  protected:
    // The first visible, enabled item (in the order added) whose rectangle holds the touch.
    virtual MenuItem* itemForTouch(Touch* touch);
    // The menu and every ancestor are visible.
    bool isShownOnStage() const;
    // An item the focus may rest on: a visible, enabled item of this menu drawn at a size.
    virtual bool canFocus(const MenuItem* item) const;
    // An item of this menu, shown and enabled, still at scale 0 (waiting to come in).
    bool comingIn(const MenuItem* item) const;
    // The menus the keys span with this one (see the top of the file); empty when this menu
    // does not share the keys now. The holder comes first.
    std::vector<Menu*> keyGroup() const;
    // The item of `group` that has the focus, or nullptr.
    static MenuItem* groupFocus(const std::vector<Menu*>& group);
    // The nearest focusable item of `group` from `from` in the direction of `key`, or nullptr.
    static MenuItem* neighbour(const std::vector<Menu*>& group, const MenuItem* from, KeyCode key);
    // The item the last arrow came from when `key` is its opposite and the focus has not moved
    // since, or nullptr.
    static MenuItem* takenBack(const std::vector<Menu*>& group, const MenuItem* from, KeyCode key);
    // The two halves of a key press; subclasses give them their own press look.
    virtual void keyPressDown(MenuItem* item);
    virtual void keyPressUp();

    MenuState state_ = MenuState::Waiting;
    MenuItem* selectedItem_ = nullptr;  // one of the children, not retained separately
    bool enabled_ = true;

  private:
    // The marker around the focused item, drawn only while this menu holds the keys and the
    // last input was a key.
    void updateFocusMarker();
    MenuItem* focused_ = nullptr;   // one of the children, or nullptr
    uint64_t focusStamp_ = 0;       // when focused_ was last chosen; the newest holds the focus
    MenuItem* backItem_ = nullptr;  // one of the children, or nullptr
    DrawNode* marker_ = nullptr;    // a child, made at the first key
    bool keysLeftToScreen_ = false;
};

}  // namespace eng
