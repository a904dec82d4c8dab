// Interval actions and the containers. Every "To" kind writes its exact end value at t = 1;
// containers hand each child the time it is owed and pass a child's leftover to the next
// one within the same step.
#include "engine/ActionInterval.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "engine/Log.h"
#include "engine/Node.h"

namespace eng {

namespace {

// Turns progress from 0 to 1 into changes of a node, and runs groups of actions in order, together
// or repeatedly. The simple kinds read the node's state in startWithTarget() and compute each
// value from that start, so rounding does not build up from frame to frame. Containers turn
// progress back into seconds, remember in fed_ how much they have handed out, and step their
// children with the difference. A child's callback may cancel the container that runs it, so
// cancelled_ is tested after calls into children, before anything else is touched.
std::vector<FiniteTimeAction*> collect(FiniteTimeAction* first, va_list args) {
    std::vector<FiniteTimeAction*> list;
    // Only a null pointer ends the list, so variadic callers must pass one last. A null first
    // argument gives an empty list.
    for (FiniteTimeAction* a = first; a; a = va_arg(args, FiniteTimeAction*)) list.push_back(a);
    return list;
}

uint8_t lerp8(uint8_t from, uint8_t to, float t) {
    // The difference is taken as a signed int, so fading down works: from 255 to 0 at t = 0.5
    // gives 127.5, rounded to 128. With t between 0 and 1 the result stays within a byte.
    return static_cast<uint8_t>(std::lround(from + (static_cast<int>(to) - from) * t));
}

// The time a container owes its children for progress t of its own duration.
double timeAt(float t, float duration) {
    // The end returns the duration itself, not a product; before it the product is taken in double
    // to keep small steps from being lost in long containers.
    return t >= 1.f ? duration : double(t) * duration;
}
}  // namespace

// --- moves -----------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    initWithDuration(duration);
    delta_ = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // Computed from the start, not from the current position, so a position set by anyone else
    // during the move is overwritten at the next update.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    initWithDuration(duration);
    end_ = position;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The distance is known only now, because it depends on where the target stands when the
    // action starts, not when it was created.
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    // start_ + (end_ - start_) can miss end_ by a rounding error, so the last update writes end_
    // itself.
    if (target_) target_->setPosition(t >= 1.f ? end_ : start_ + delta_ * t);
}

// --- jumps -----------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    initWithDuration(duration);
    delta_ = delta;
    height_ = height;
    // Zero or negative counts become one hop; a count of 0 would keep the arc flat.
    jumps_ = jumps > 0 ? jumps : 1;
    return true;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // The fraction is the progress within the current hop. 4 * f * (1 - f) is 0 at both ends of a
    // hop and 1 in its middle: with height 100 and 2 jumps, t = 0.25 gives f = 0.5 and the full
    // 100. The straight move by delta_ is added on top, and at t = 1 the fraction is 0, so the
    // jump ends on the ground.
    float frac = std::fmod(t * jumps_, 1.f);
    float y = height_ * 4.f * frac * (1.f - frac) + delta_.y * t;
    target_->setPosition(start_ + Vec2(delta_.x * t, y));
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    // The zero delta is a placeholder: startWithTarget() replaces it once the start position is
    // known.
    JumpBy::init(duration, Vec2(), height, jumps);
    end_ = position;
    return true;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - start_;
}

void JumpTo::update(float t) {
    if (!target_) return;
    if (t >= 1.f)
        target_->setPosition(end_);
    else
        JumpBy::update(t);
}

// --- scale -----------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createAutoreleased<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    initWithDuration(duration);
    endX_ = scaleX;
    endY_ = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // The differences are fixed at the start; a target already at the end scale gets 0 and stays
    // as it is.
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1.f) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
    } else {
        target_->setScaleX(startX_ + deltaX_ * t);
        target_->setScaleY(startY_ + deltaY_ * t);
    }
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createAutoreleasedWith<ScaleBy>([&](ScaleBy& a) {
        a.factorX_ = factorX;
        a.factorY_ = factorY;
        // The factors serve as end scales only until startWithTarget() overwrites them with the
        // real ones.
        return a.init(duration, factorX, factorY);
    });
}

void ScaleBy::startWithTarget(Node* target) {
    // The end scales must be set before the base call, which derives its differences from them. A
    // target at scale 2 with factor 1.5 ends at 3. Each new start multiplies the scale found then,
    // so a second round goes from 3 to 4.5.
    endX_ = target->getScaleX() * factorX_;
    endY_ = target->getScaleY() * factorY_;
    ScaleTo::startWithTarget(target);
}

// --- rotation --------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float angle) {
    return createAutoreleased<RotateTo>(duration, angle);
}

bool RotateTo::init(float duration, float angle) {
    initWithDuration(duration);
    dest_ = angle;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Full turns are dropped from the start angle, and the difference is then brought to the
    // shorter way round. From 350 to 10 the difference is -340, corrected to +20, so the rotation
    // runs up to 370, the same heading as 10. The single correction is enough while the difference
    // lies within 540 degrees either way.
    start_ = std::fmod(target->getRotation(), 360.f);
    diff_ = dest_ - start_;
    if (diff_ > 180.f) diff_ -= 360.f;
    if (diff_ < -180.f) diff_ += 360.f;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return createAutoreleased<RotateBy>(duration, deltaAngle);
}

bool RotateBy::init(float duration, float deltaAngle) {
    initWithDuration(duration);
    delta_ = deltaAngle;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is not reduced to the shorter way, so a delta of 720 makes two full turns.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// --- opacity and colour ----------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    initWithDuration(duration);
    to_ = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // FadeIn and FadeOut start from this value too: fading in a target that is already opaque
    // changes nothing, and one at half opacity does not first drop to 0.
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(t >= 1.f ? to_ : lerp8(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration, uint8_t{255});
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration, uint8_t{0});
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return createAutoreleased<TintTo>(duration, r, g, b);
}

bool TintTo::init(float duration, uint8_t r, uint8_t g, uint8_t b) {
    initWithDuration(duration);
    to_ = {r, g, b};
    return true;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    // The end colour is written as given; before it the channels are blended separately, each with
    // its own rounding.
    if (t >= 1.f)
        target_->setColor(to_);
    else
        target_->setColor(
            {lerp8(from_.r, to_.r, t), lerp8(from_.g, to_.g, t), lerp8(from_.b, to_.b, t)});
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return createAutoreleased<TintBy>(duration, dr, dg, db);
}

// The changes are signed and wider than a byte, so a channel can go down as well as up.
bool TintBy::init(float duration, int16_t dr, int16_t dg, int16_t db) {
    initWithDuration(duration);
    dr_ = dr;
    dg_ = dg;
    db_ = db;
    return true;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    auto channel = [t](uint8_t from, int16_t d) {
        // The sum is clamped before the cast, which would otherwise wrap 300 round to 44. A
        // channel at 200 with a change of 100 reaches 250 at t = 0.5, hits 255 soon after and
        // stays there.
        long v = std::lround(from + d * t);
        return static_cast<uint8_t>(std::clamp(v, 0L, 255L));
    };
    target_->setColor({channel(from_.r, dr_), channel(from_.g, dg_), channel(from_.b, db_)});
}

// --- blink and delay -------------------------------------------------------------------------

Blink* Blink::create(float duration, int times) {
    return createAutoreleased<Blink>(duration, times);
}

bool Blink::init(float duration, int times) {
    initWithDuration(duration);
    // At least one blink, which also keeps update() from dividing by zero.
    times_ = times > 0 ? times : 1;
    return true;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_) return;
    // Each blink takes an equal slice, hidden in its first half and visible in its second. With 2
    // blinks a slice is 0.5: t = 0.1 is hidden, t = 0.3 is visible, t = 0.6 is hidden again.
    float slice = 1.f / times_;
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2.f);
}

void Blink::stop() {
    // Puts back the visibility found at the start, since an update can leave the target hidden:
    // with 2 blinks the remainder at t = 1 is 0, which counts as hidden.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

DelayTime* DelayTime::create(float duration) {
    return createAutoreleasedWith<DelayTime>(
        [&](DelayTime& a) { return a.initWithDuration(duration); });
}

// --- sequence --------------------------------------------------------------------------------

Sequence* Sequence::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    std::vector<FiniteTimeAction*> list = collect(first, args);
    va_end(args);
    return create(list);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) {
    return create(std::vector<FiniteTimeAction*>{a, b});
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0.f;
    for (FiniteTimeAction* a : actions) {
        // Null entries are skipped, so callers may pass optional actions. Those kept are retained
        // here and released in the destructor.
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        total += a->getDuration();
    }
    initWithDuration(total);
    return true;
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started yet: update() starts each when its turn comes, so a MoveTo that follows
    // another move measures its distance from where that move ended.
    current_ = 0;
    currentStarted_ = false;
    fed_ = 0.0;
}

void Sequence::update(float t) {
    // Children of 1 and 2 seconds make a duration of 3. At t = 0.5 the time owed is 1.5: the first
    // child is stepped with 1.5, finishes with 0.5 left over, and the second starts and gets that
    // 0.5 in the same call.
    double to = timeAt(t, duration_);
    // Progress that runs backwards yields a step of 0, and fed_ never falls, so no stretch of time
    // is handed out twice.
    float remaining = static_cast<float>(std::max(0.0, to - fed_));
    fed_ = std::max(fed_, to);
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_];
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        a->step(remaining);
        if (cancelled_) return;  // a callback stopped us: nothing after it may run
        if (!a->isDone()) {
            if (t < 1.f) return;
            // Our end has come but rounding left this child a hair short: finish it, so
            // the callbacks after it are never lost.
            a->step(a->getDuration());
            if (cancelled_ || !a->isDone()) return;
        }
        // Read before stop(), so the time passed on does not depend on what stop() resets.
        remaining = a->leftover();
        a->stop();
        // stop() is a call into the child as well, so the flag is tested again before moving on.
        if (cancelled_) return;
        ++current_;
        currentStarted_ = false;
    }
}

void Sequence::stop() {
    // Only the current child can be running: those before it were stopped in update(), those after
    // it were never started. Once all are done current_ equals the list's size and there is
    // nothing to stop.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    ActionInterval::stop();
}

void Sequence::cancel() {
    // Our own flag ends the loop in update(). The children are told too, whether started or not,
    // so that a container nested among them also leaves its loop.
    ActionInterval::cancel();
    for (FiniteTimeAction* a : actions_) a->cancel();
}

// --- spawn -----------------------------------------------------------------------------------

Spawn* Spawn::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    std::vector<FiniteTimeAction*> list = collect(first, args);
    va_end(args);
    return create(list);
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.f;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        actions_.push_back(a);
        // The group lasts as long as its longest child; with no children it lasts 0.
        longest = std::max(longest, a->getDuration());
    }
    finished_.assign(actions_.size(), false);
    initWithDuration(longest);
    return true;
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    fed_ = 0.0;
    // Cleared at each start, so a group that is run again steps all its children anew.
    finished_.assign(actions_.size(), false);
    // All children start before any time is handed out, so each reads the target as it was before
    // its siblings changed it.
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::update(float t) {
    double to = timeAt(t, duration_);
    // Every unfinished child gets the same step, not a share of it. With children of 1 and 3
    // seconds, t = 0.5 brings the total to 1.5: the first is done and stopped, the second goes on
    // alone. A finished child's leftover is not used.
    float delta = static_cast<float>(std::max(0.0, to - fed_));
    fed_ = std::max(fed_, to);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        a->step(delta);
        if (cancelled_) return;
        if (!a->isDone() && t >= 1.f) {
            a->step(a->getDuration());  // rounding left it short of our common end
            if (cancelled_) return;
        }
        if (a->isDone()) {
            // Marked before the call to stop(), so that Spawn::stop() passes over this child from
            // here on.
            finished_[i] = true;
            a->stop();
            if (cancelled_) return;
        }
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    ActionInterval::stop();
}

void Spawn::cancel() {
    ActionInterval::cancel();
    for (FiniteTimeAction* a : actions_) a->cancel();
}

// --- repeat ----------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        ENG_ASSERT(false, "Repeat: the action must be given");
        return false;
    }
    inner_ = action;
    inner_->retain();
    times_ = times;
    // With times at 0 the duration is 0 too, and the inner action is never started.
    initWithDuration(action->getDuration() * static_cast<float>(times));
    return true;
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    fed_ = 0.0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::update(float t) {
    double to = timeAt(t, duration_);
    float remaining = static_cast<float>(std::max(0.0, to - fed_));
    fed_ = std::max(fed_, to);
    // Rounds end inside this loop, so one long step can cover several. An inner action of 1 second
    // repeated 3 times owes 1.5 at t = 0.5: the first round finishes and the second begins with
    // the 0.5 left over.
    while (done_ < times_) {
        inner_->step(remaining);
        if (cancelled_) return;
        if (!inner_->isDone()) {
            if (t < 1.f) return;
            inner_->step(inner_->getDuration());  // rounding left the last round short
            if (cancelled_ || !inner_->isDone()) return;
        }
        remaining = inner_->leftover();
        inner_->stop();
        if (cancelled_) return;
        // A new start lets the inner action read the target again, so a MoveBy of 10 repeated 3
        // times moves it by 30. After the last round it stays stopped, and stop() relies on the
        // same comparison to leave it alone.
        if (++done_ < times_) inner_->startWithTarget(target_);
    }
}

void Repeat::stop() {
    if (done_ < times_) inner_->stop();
    ActionInterval::stop();
}

void Repeat::cancel() {
    ActionInterval::cancel();
    inner_->cancel();
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) {
        ENG_ASSERT(false, "RepeatForever: the action must be given");
        return false;
    }
    // No duration is set, as the rounds have no common end.
    inner_ = action;
    inner_->retain();
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

// Works on raw time in step() instead of update(), since an endless action has no progress. With
// an inner action of 0.5 seconds, a dt of 1.2 completes two rounds and leaves 0.2 for the third.
void RepeatForever::step(float dt) {
    float remaining = dt;
    // Bounded so that a zero-length action repeats once per frame rather than forever.
    for (int round = 0; round < 10000; ++round) {
        inner_->step(remaining);
        if (cancelled_ || !inner_->isDone()) return;
        remaining = inner_->leftover();
        inner_->stop();
        if (cancelled_) return;
        // Restarted at once, even when no time is left, so between steps the inner action is
        // always started and stop() can stop it without a check.
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= kTimeEpsilon) return;
    }
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::cancel() {
    // The flag is set here and in the inner action, so both the loop in step() and that of an
    // inner container end at their next test.
    Action::cancel();
    inner_->cancel();
}

}  // namespace eng
