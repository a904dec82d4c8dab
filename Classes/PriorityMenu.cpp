// PriorityMenu: shared touch handling of the fixed-priority menus (see the header).
#include "PriorityMenu.h"

#include "AppDelegate.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Touch.h"

namespace {
}

// Carries one press from touch to activation, with state_ and selectedItem_ as the shared record
// of it. A touch that finds a claimable item goes through press(), which starts tracking; a move
// off the item clears selectedItem_ but leaves the state tracking, so the rest of the touch still
// belongs to this menu. Release and cancel both return the state to waiting, and only a release
// with an item still selected activates it.
std::vector<eng::MenuItem*> PriorityMenu::collectItems(eng::MenuItem* first, va_list rest) {
    std::vector<eng::MenuItem*> items;
    for (eng::MenuItem* item = first; item; item = va_arg(rest, eng::MenuItem*)) {
        items.push_back(item);
    }
    return items;
}

// The touch is taken into each item's own coordinates, so a scaled or turned button is hit where
// it is drawn. Where items overlap, the first in child order wins.
eng::MenuItem* PriorityMenu::itemForTouch(eng::Touch* touch) {
    const eng::Vec2 location = touch->getLocation();
    for (eng::Node* child : getChildren()) {
        auto* item = dynamic_cast<eng::MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const eng::AffineTransform toWorld = item->nodeToWorldTransform();
        // A zero determinant means the transform has no inverse; at scale 0 all four factors are
        // 0.
        if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0.f) continue;
        const eng::Vec2 local = toWorld.inverse().apply(location);
        const eng::Size size = item->getContentSize();
        if (eng::Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

eng::MenuItem* PriorityMenu::claimableItem(eng::Touch* touch) {
    // The waiting test also turns away a second finger while a press is being tracked.
    if (state_ != eng::MenuState::Waiting || !isVisible() || !enabled_ || !isShownOnStage()) {
        return nullptr;
    }
    return itemForTouch(touch);
}

void PriorityMenu::press(eng::MenuItem* item) {
    selectedItem_ = item;
    state_ = eng::MenuState::TrackingTouch;
    item->selected();
    playSoundEffect(SoundCue::Button);
    const PressStyle& style = pressStyle();
    if (style.pressDuration > 0.f) {
        item->runAction(eng::ScaleTo::create(style.pressDuration, style.pressScale));
    }
}

void PriorityMenu::scaleBack(eng::MenuItem* item, float duration) {
    // A press animation still running would go on driving the scale against the new one.
    item->stopAllActions();
    if (duration > 0.f) item->runAction(eng::ScaleTo::create(duration, 1.f));
}

bool PriorityMenu::onTouchBegan(eng::Touch* touch) {
    eng::MenuItem* item = claimableItem(touch);
    if (!item) return false;
    press(item);
    return true;
}

void PriorityMenu::onTouchMoved(eng::Touch* touch) {
    ENG_ASSERT(state_ == eng::MenuState::TrackingTouch, "[Menu ccTouchMoved] -- invalid state");
    // Once dropped, a press never comes back within the same touch.
    if (!selectedItem_) return;
    // Empty space gives null here, so it drops the press just as another button does.
    if (itemForTouch(touch) == selectedItem_) return;
    eng::MenuItem* left = selectedItem_;
    selectedItem_ = nullptr;
    left->unselected();
    scaleBack(left, pressStyle().leaveDuration);
}

void PriorityMenu::releaseAndActivate() {
    const PressStyle& style = pressStyle();
    // The handler may remove this menu (or its whole scene): keep both alive through it.
    eng::RefPtr<eng::Menu> self(this);
    eng::RefPtr<eng::MenuItem> item(selectedItem_);
    // The menu is back to waiting before the early return, so a press dropped by a move still
    // leaves it ready for the next touch.
    state_ = eng::MenuState::Waiting;
    selectedItem_ = nullptr;
    if (!item) return;
    item->unselected();
    if (style.stopActionsOnRelease) item->stopAllActions();
    if (style.releaseDuration > 0.f) {
        item->runAction(eng::ScaleTo::create(style.releaseDuration, 1.f));
    }
    // Activation comes last: the handler then meets a menu that is already waiting, and no member
    // is read after it.
    item->activate();
}

void PriorityMenu::onTouchEnded(eng::Touch*) {
    ENG_ASSERT(state_ == eng::MenuState::TrackingTouch, "[Menu ccTouchEnded] -- invalid state");
    releaseAndActivate();
}

// No handler runs here, and the scale is reset at once rather than animated. If a move already
// dropped the press, only the state changes.
void PriorityMenu::onTouchCancelled(eng::Touch*) {
    eng::MenuItem* item = selectedItem_;
    state_ = eng::MenuState::Waiting;
    selectedItem_ = nullptr;
    if (!item) return;
    item->unselected();
    // A cancelled press must not leave the button shrunk or grown.
    item->stopAllActions();
    item->setScale(1.f);
}
