// Menu: a layer of menu items. It claims a touch that begins on a visible, enabled item
// (while the menu and all its ancestors are visible and the menu is enabled), shows that
// item selected while the finger is on it, and activates it when the finger lifts on it.
// It registers at kMenuHandlerPriority and swallows; game menus subclass it to change the
// priority (touchPriority()) or the press behaviour (the touch handlers are virtual).
#pragma once

#include <vector>

#include "engine/Layer.h"
#include "engine/MenuItem.h"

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

    MenuState state_ = MenuState::Waiting;
    MenuItem* selectedItem_ = nullptr;  // one of the children, not retained separately
    bool enabled_ = true;
};

}  // namespace eng
