// Instant actions: visibility, placement, callbacks, self-removal.
#include "engine/ActionInstant.h"

#include "engine/Node.h"

namespace eng {

// Each action here does its whole work in update() and ignores the progress it is given. The
// create methods keep their argument inside the new object through a lambda, and update() later
// applies it to the target or calls it. Those that change the target do nothing without one.
Show* Show::create() {
    return createAutoreleasedWith<Show>([](Show&) { return true; });
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return createAutoreleasedWith<Hide>([](Hide&) { return true; });
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

Place* Place::create(const Vec2& position) {
    return createAutoreleasedWith<Place>([&](Place& a) {
        a.position_ = position;
        return true;
    });
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

CallFunc* CallFunc::create(std::function<void()> callback) {
    return createAutoreleasedWith<CallFunc>([&](CallFunc& a) {
        a.callback_ = std::move(callback);
        return true;
    });
}
void CallFunc::update(float) {
    // Calling an empty std::function throws, so an action made without a callback does nothing.
    if (callback_) callback_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> callback) {
    return createAutoreleasedWith<CallFuncN>([&](CallFuncN& a) {
        a.callback_ = std::move(callback);
        return true;
    });
}
void CallFuncN::update(float) {
    // The target is passed on unchecked: the callback gets null when there is none.
    if (callback_) callback_(target_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleasedWith<RemoveSelf>([&](RemoveSelf& a) {
        a.cleanup_ = cleanup;
        return true;
    });
}
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace eng
