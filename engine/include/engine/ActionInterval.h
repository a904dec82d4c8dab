// The interval actions: moves, jumps, scales, rotations, fades, tints, blinking, delays and
// the containers (sequence, spawn, repeat, repeat forever). Each has a static create() that
// returns an autoreleased action. The "To" kinds land exactly on the given end value.
#pragma once

#include <vector>

#include "engine/Action.h"
#include "engine/Types.h"

namespace eng {

class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 delta_;
    Vec2 start_;
};

class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 end_;
};

// Parabolic hops: `jumps` arcs of peak `height` above the straight line from the start to
// start + delta.
class JumpBy : public ActionInterval {
  public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 start_;
    Vec2 delta_;
    float height_ = 0.f;
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
  public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float startX_ = 1.f, startY_ = 1.f;
    float endX_ = 1.f, endY_ = 1.f;
    float deltaX_ = 0.f, deltaY_ = 0.f;
};

class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;

  protected:
    float factorX_ = 1.f, factorY_ = 1.f;
};

// Turns the short way round to the given angle (degrees, clockwise).
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float angle);
    bool init(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float dest_ = 0.f;
    float start_ = 0.f;
    float diff_ = 0.f;
};

class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float deltaAngle);
    bool init(float duration, float deltaAngle);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float delta_ = 0.f;
    float start_ = 0.f;
};

class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    uint8_t to_ = 255;
    uint8_t from_ = 255;
};

class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
};

class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
};

class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    bool init(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Color3B to_;
    Color3B from_;
};

class TintBy : public ActionInterval {
  public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    bool init(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B from_;
};

// Toggles visibility `times` times over the duration; the node's visibility before the
// blink comes back when it ends.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, int times);
    bool init(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  protected:
    int times_ = 1;
    bool originalVisible_ = true;
};

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    void update(float) override {}
};

// Runs its actions one after the other; the leftover of each goes to the next one in the
// same step.
class Sequence : public ActionInterval {
  public:
    // A list ended by nullptr.
    static Sequence* create(FiniteTimeAction* first, ...);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void cancel() override;

  protected:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::size_t current_ = 0;
    bool currentStarted_ = false;
    double fed_ = 0.0;  // time handed to the children so far
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    static Spawn* create(FiniteTimeAction* first, ...);  // ended by nullptr
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void cancel() override;

  protected:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<bool> finished_;
    double fed_ = 0.0;
};

class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void cancel() override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

  protected:
    FiniteTimeAction* inner_ = nullptr;  // retained
    unsigned times_ = 1;
    unsigned done_ = 0;
    double fed_ = 0.0;
};

// Restarts its action whenever it ends, forever; never done.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void cancel() override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

  protected:
    FiniteTimeAction* inner_ = nullptr;  // retained
};

}  // namespace eng
