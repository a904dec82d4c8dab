// Action bases: the shared timing of interval and instant actions.
#include "engine/Action.h"

#include <algorithm>

namespace eng {

// Turns elapsed frame time into the progress value that update receives. An interval action sums
// its steps and calls update with a fraction from 0 to 1, while an instant action calls update(1)
// on its first step only. Both report the time left past their end, and startWithTarget has to
// come first because it resets the timing state.
Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    target_ = originalTarget_ = target;
    cancelled_ = false;
}

void Action::stop() {
    target_ = nullptr;
}

bool Action::isDone() const {
    return true;
}

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = duration > 0.f ? duration : 0.f;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = 1.f;
    // With a zero duration t stays 1 and the division below is never reached.
    if (duration_ > 0.f && elapsed_ < duration_ - kTimeEpsilon)
        t = std::max(0.f, static_cast<float>(elapsed_ / duration_));
    update(t);
}

bool ActionInterval::isDone() const {
    return elapsed_ >= duration_ - kTimeEpsilon;
}

float ActionInterval::leftover() const {
    return static_cast<float>(std::max(0.0, elapsed_ - duration_));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
    leftover_ = 0.f;
}

void ActionInstant::step(float dt) {
    if (done_) return;
    update(1.f);
    done_ = true;
    leftover_ = dt;
}

}  // namespace eng
