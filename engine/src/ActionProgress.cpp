// Progress actions over a ProgressTimer.
#include "engine/ActionProgress.h"

#include "engine/Log.h"
#include "engine/ProgressTimer.h"

namespace eng {

// Moves a ProgressTimer's percentage in a straight line between two values over a duration. Both
// actions share the same update(); the one given only an end value reads its start from the timer
// each time it is started, so its from_ of 0 is a placeholder until then.
ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return createAutoreleased<ProgressFromTo>(duration, fromPercentage, toPercentage);
}

bool ProgressFromTo::init(float duration, float fromPercentage, float toPercentage) {
    initWithDuration(duration);
    from_ = fromPercentage;
    to_ = toPercentage;
    return true;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!dynamic_cast<ProgressTimer*>(target))
        ENG_LOG("Progress action on a node that is not a progress timer; it does nothing");
}

void ProgressFromTo::update(float t) {
    // At t >= 1 the exact to_ is set, so rounding in the interpolation cannot leave the timer
    // short. Going from 20 to 80, t = 0.5 gives 50.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_))
        timer->setPercentage(t >= 1.f ? to_ : from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::create(float duration, float toPercentage) {
    return createAutoreleased<ProgressTo>(duration, 0.f, toPercentage);
}

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) {
        from_ = timer->getPercentage();
        // A full timer starts over, so the same action can be run again.
        if (from_ >= 100.f) from_ = 0.f;
    }
}

}  // namespace eng
