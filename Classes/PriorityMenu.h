// PriorityMenu: the engine's menu with a fixed touch priority and a press animation. The
// overlay, shop and chooser menus differ only in their priority and in how the pressed
// button moves (a table of PressStyle values), so the touch logic lives here once.
//
// A touch is claimed when it begins on a visible, enabled item while the menu is waiting,
// visible (with every ancestor) and enabled. The item is shown selected, the button cue
// plays and the press animation starts. A move onto anything else drops the press for the
// rest of the touch; a release with the press still alive activates the item.
//
// Keys and gamepad reach every screen through these menus (the engine's Menu holds the
// mechanism): the topmost menu moves a focus marker with the arrows, presses the focused
// button with Enter exactly as a finger would (same press animation, same cue), and Back
// presses the button the screen names with setBackItem() (its back or close button). A
// screen with no back item gets Back in its own keyBackClicked.
#pragma once

#include <cstdarg>
#include <vector>

#include "engine/Menu.h"
#include "engine/Ref.h"

class PriorityMenu : public eng::Menu {
  public:
    // How a pressed button moves; a duration of 0 means "no scaling at that moment".
    struct PressStyle {
        float pressScale;           // scale reached while pressed
        float pressDuration;        // 0: the button does not grow or shrink
        float leaveDuration;        // scale back to 1 when the finger leaves
        bool stopActionsOnRelease;  // stop the press animation before activating
        float releaseDuration;      // scale back to 1 on release
    };

    int touchPriority() const override = 0;
    virtual const PressStyle& pressStyle() const = 0;

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;

    // Items of a null-ended argument list, `first` included.
    static std::vector<eng::MenuItem*> collectItems(eng::MenuItem* first, va_list rest);

  protected:
    PriorityMenu() = default;
    // Constructs, initialises with the items and autoreleases a menu of kind M; nullptr when
    // initialisation fails.
    template <class M>
    static M* makeMenu(const std::vector<eng::MenuItem*>& items) {
        return eng::createAutoreleasedWith<M>([&](M& menu) { return menu.initWithArray(items); });
    }
    // The engine's look-up, minus items drawn at no size: an item still at scale 0 (waiting
    // to come in) has no inverse transform, and must not catch touches meant for others.
    eng::MenuItem* itemForTouch(eng::Touch* touch) override;
    // The claim test shared by every priority menu (state, visibility, enabled, an item).
    eng::MenuItem* claimableItem(eng::Touch* touch);
    // Selects the item, plays the button cue, starts the press animation, starts tracking.
    void press(eng::MenuItem* item);
    // Releases the pressed item (if any) and activates it after the menu is back to waiting.
    void releaseAndActivate();
    // Puts a button back to its resting scale: stop what it runs, then scale to 1.
    static void scaleBack(eng::MenuItem* item, float duration);
    // A key press looks and sounds like a finger's.
    void keyPressDown(eng::MenuItem* item) override { press(item); }
    void keyPressUp() override { releaseAndActivate(); }
};

// The makers every kind M of priority menu shares (M derives from PriorityMenuOf<M>): from a
// null-ended list of items, from one item or from a vector.
template <class M>
class PriorityMenuOf : public PriorityMenu {
  public:
    // Items ended by nullptr.
    static M* menuWithItems(eng::MenuItem* item, ...) {
        va_list rest;
        va_start(rest, item);
        std::vector<eng::MenuItem*> items = collectItems(item, rest);
        va_end(rest);
        return makeMenu<M>(items);
    }
    static M* menuWithItem(eng::MenuItem* item) {
        return makeMenu<M>(item ? std::vector<eng::MenuItem*>{item}
                                : std::vector<eng::MenuItem*>{});
    }
    static M* createWithArray(const std::vector<eng::MenuItem*>& items) {
        return makeMenu<M>(items);
    }
};
