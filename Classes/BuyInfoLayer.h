// BuyInfoLayer: the modal pieces every overlay is made of. Here live the three menus with
// fixed touch priorities:
//  - alertMenu: the buttons of every modal overlay, asked before any other handler; a
//    pressed button shrinks a little;
//  - normalMenu: the shop hub's buttons, asked right after alertMenu; no press animation;
//  - missionSelMenu: the mode, world and level choosers, asked after the ordinary touch
//    handlers (a play or map layer below 128 gets the touch first); a pressed item grows.
// The modal alert and touch-eating layers join them here.
#pragma once

#include <climits>
#include <vector>

#include "PriorityMenu.h"

class alertMenu : public PriorityMenu {
  public:
    static constexpr int kPriority = INT_MIN;

    // Items ended by nullptr.
    static alertMenu* menuWithItems(eng::MenuItem* item, ...);
    static alertMenu* menuWithItem(eng::MenuItem* item);
    static alertMenu* createWithArray(const std::vector<eng::MenuItem*>& items);

    int touchPriority() const override { return kPriority; }
    const PressStyle& pressStyle() const override;

    alertMenu() = default;
};

class normalMenu : public PriorityMenu {
  public:
    static constexpr int kPriority = INT_MIN + 1;

    static normalMenu* menuWithItems(eng::MenuItem* item, ...);
    static normalMenu* menuWithItem(eng::MenuItem* item);
    static normalMenu* createWithArray(const std::vector<eng::MenuItem*>& items);

    int touchPriority() const override { return kPriority; }
    const PressStyle& pressStyle() const override;

    normalMenu() = default;
};

class missionSelMenu : public PriorityMenu {
  public:
    static constexpr int kPriority = 128;

    static missionSelMenu* menuWithItems(eng::MenuItem* item, ...);
    static missionSelMenu* menuWithItem(eng::MenuItem* item);
    static missionSelMenu* createWithArray(const std::vector<eng::MenuItem*>& items);

    int touchPriority() const override { return kPriority; }
    const PressStyle& pressStyle() const override;

    missionSelMenu() = default;
};
