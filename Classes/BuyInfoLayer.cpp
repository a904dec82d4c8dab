// BuyInfoLayer: the fixed-priority overlay, shop and chooser menus (see the header).
#include "BuyInfoLayer.h"

namespace {
// pressScale, pressDuration, leaveDuration, stopActionsOnRelease, releaseDuration
constexpr PriorityMenu::PressStyle kAlertPress{0.9f, 0.07f, 0.1f, true, 0.07f};
constexpr PriorityMenu::PressStyle kNormalPress{1.f, 0.f, 0.f, true, 0.f};
// The chooser lets its grow animation run on under the release's shrink, which ends later
// and so has the last word.
constexpr PriorityMenu::PressStyle kMissionSelPress{1.2f, 0.07f, 0.1f, false, 0.07f};
}  // namespace

const PriorityMenu::PressStyle& alertMenu::pressStyle() const {
    return kAlertPress;
}
const PriorityMenu::PressStyle& normalMenu::pressStyle() const {
    return kNormalPress;
}
const PriorityMenu::PressStyle& missionSelMenu::pressStyle() const {
    return kMissionSelPress;
}

// The three makers are the same for every kind; the macro keeps them from drifting apart.
#define VEG_MENU_MAKERS(Kind)                                               \
    Kind* Kind::menuWithItems(eng::MenuItem* item, ...) {                   \
        va_list rest;                                                       \
        va_start(rest, item);                                               \
        std::vector<eng::MenuItem*> items = collectItems(item, rest);       \
        va_end(rest);                                                       \
        return makeMenu<Kind>(items);                                       \
    }                                                                       \
    Kind* Kind::menuWithItem(eng::MenuItem* item) {                         \
        return makeMenu<Kind>(item ? std::vector<eng::MenuItem*>{item}      \
                                   : std::vector<eng::MenuItem*>{});        \
    }                                                                       \
    Kind* Kind::createWithArray(const std::vector<eng::MenuItem*>& items) { \
        return makeMenu<Kind>(items);                                       \
    }

VEG_MENU_MAKERS(alertMenu)
VEG_MENU_MAKERS(normalMenu)
VEG_MENU_MAKERS(missionSelMenu)
