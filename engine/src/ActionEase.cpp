// Easing wrappers.
#include "engine/ActionEase.h"

#include <cmath>

#include "engine/Log.h"

namespace eng {

// Wraps one interval action, retained until the wrapper dies, takes over its duration and forwards
// start, stop and cancel to it, so a subclass only has to bend the progress it passes to the inner
// update.
bool ActionEase::init(ActionInterval* inner) {
    if (!inner) {
        ENG_ASSERT(false, "ActionEase: the inner action must be given");
        return false;
    }
    initWithDuration(inner->getDuration());
    inner_ = inner;
    inner_->retain();
    return true;
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::cancel() {
    ActionInterval::cancel();
    inner_->cancel();
}

EaseSineOut* EaseSineOut::create(ActionInterval* inner) {
    return createAutoreleased<EaseSineOut>(inner);
}

void EaseSineOut::update(float t) {
    // Fast at first, then settling: t = 0.5 gives about 0.707. The end is passed as exactly 1, so
    // the inner action reaches its own end branch.
    inner_->update(t >= 1.f ? 1.f : std::sin(t * 1.57079632679489661923f));
}

}  // namespace eng
