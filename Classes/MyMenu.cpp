// MyMenu: the page-limited buy menu (see the header).
#include "MyMenu.h"

#include <cmath>

#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"

namespace {
// pressScale, pressDuration, leaveDuration, stopActionsOnRelease, releaseDuration
constexpr PriorityMenu::PressStyle kBuyPress{1.1f, 0.07f, 0.f, false, 0.07f};
}  // namespace

MyMenu* MyMenu::create(const eng::Rect& rect) {
    MyMenu* menu = makeMenu<MyMenu>({});
    if (menu) menu->rect_ = rect;
    return menu;
}

const PriorityMenu::PressStyle& MyMenu::pressStyle() const {
    return kBuyPress;
}

bool MyMenu::canFocus(const eng::MenuItem* item) const {
    if (!PriorityMenu::canFocus(item)) return false;
    const eng::Size size = item->getContentSize();
    if (rect_.containsPoint(
            item->nodeToWorldTransform().apply(eng::Vec2(size.width / 2, size.height / 2))))
        return true;
    // Beyond the page, a button the keys move to is scrolled into it first.
    for (const eng::Node* n = getParent(); n; n = n->getParent())
        if (dynamic_cast<const eng::ScrollView*>(n)) return true;
    return false;
}

bool MyMenu::onTouchBegan(eng::Touch* touch) {
    // Touch locations are already window (GL) points, y up.
    if (!rect_.containsPoint(touch->getLocation())) return false;
    return PriorityMenu::onTouchBegan(touch);
}

void MyMenu::onTouchMoved(eng::Touch* touch) {
    ENG_ASSERT(state_ == eng::MenuState::TrackingTouch, "[Menu ccTouchMoved] -- invalid state");
    if (!selectedItem_) return;
    float step = touch->getLocation().x - touch->getPreviousLocation().x;
    if (std::fabs(step) > kScrollStep) {
        // The grow animation may still be running; stop it so the size stays put.
        selectedItem_->stopAllActions();
        selectedItem_->setScale(1.f);
    }
}

void MyMenu::onTouchEnded(eng::Touch*) {
    ENG_ASSERT(state_ == eng::MenuState::TrackingTouch, "[Menu ccTouchEnded] -- invalid state");
    eng::RefPtr<eng::Menu> self(this);
    eng::RefPtr<eng::MenuItem> item(selectedItem_);
    state_ = eng::MenuState::Waiting;
    selectedItem_ = nullptr;
    if (!item) return;
    item->unselected();
    item->activate();
    item->runAction(eng::ScaleTo::create(kBuyPress.releaseDuration, 1.f));
}
