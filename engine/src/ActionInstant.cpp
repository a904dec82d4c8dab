// Instant actions: visibility, placement, callbacks, self-removal.
#include "engine/ActionInstant.h"

#include "engine/Node.h"

namespace eng {

namespace {
// Actions that do their whole work in one update call: they show, hide or place the target, run a
// callback, or take the node out of its parent. The factories return autoreleased objects, so a
// caller that keeps one must retain it. The updates ignore their progress argument, and those that
// change the node do nothing while target_ is null.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

Show* Show::create() {
    return autoreleased(new Show());
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->position_ = position;
    return autoreleased(a);
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

CallFunc* CallFunc::create(std::function<void()> callback) {
    auto* a = new CallFunc();
    a->callback_ = std::move(callback);
    return autoreleased(a);
}
void CallFunc::update(float) {
    if (callback_) callback_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> callback) {
    auto* a = new CallFuncN();
    a->callback_ = std::move(callback);
    return autoreleased(a);
}
void CallFuncN::update(float) {
    // The node is read when the action fires, so the callback follows whichever target the action
    // was last started on.
    if (callback_) callback_(target_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return autoreleased(a);
}
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace eng
