// Action: the base of everything a node can run. An action is started on a target, stepped
// with the frame's dt by its action manager, and stopped when it is done or removed.
//
// Timing, shared by every kind: a finite action of duration d reaches its end value exactly
// when d seconds have been stepped (the last step clamps to the end); the time a step
// overshoots the end is its leftover, which a sequence hands to the next action in the same
// frame, so a callback after a one-second move runs in the frame in which the clock reaches
// one second. Steps that come within kTimeEpsilon of the end count as the end, so that
// sixty steps of 1/60 s finish a one-second action whatever the float rounding.
#pragma once

#include "engine/Node.h"
#include "engine/Ref.h"

namespace eng {

constexpr float kTimeEpsilon = 1e-5f;

class Action : public Ref {
  public:
    ~Action() override;

    virtual void startWithTarget(Node* target);
    // Called once when the action ends or is taken off its target; forgets the target.
    virtual void stop();
    virtual bool isDone() const;
    // Advances by dt seconds.
    virtual void step(float dt);
    // Applies progress t in [0, 1] (interval kinds; t = 1 is the end value).
    virtual void update(float t);
    // Seconds of the last step beyond the end (0 while running).
    virtual float leftover() const { return 0.f; }
    // Taken off by its manager: an action in progress stops doing anything, including the
    // callbacks queued after it in a sequence. Containers pass it down.
    virtual void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  public:
    Action() = default;

  protected:
    Node* target_ = nullptr;  // not retained: the action manager keeps the target alive
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
    bool cancelled_ = false;
};

class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

  protected:
    float duration_ = 0.f;
};

// Time-driven: step() accumulates the elapsed time and calls update(elapsed / duration).
class ActionInterval : public FiniteTimeAction {
  public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float leftover() const override;
    float getElapsed() const { return static_cast<float>(elapsed_); }

  protected:
    double elapsed_ = 0.0;  // double: long runs of small steps stay exact enough
};

// Happens at once: the first step applies it; all of that step's time is left over.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    float leftover() const override { return leftover_; }

  protected:
    bool done_ = false;
    float leftover_ = 0.f;
};

}  // namespace eng
