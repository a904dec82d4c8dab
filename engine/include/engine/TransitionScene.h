// Timed scene changes. A transition is a scene that shows the outgoing scene (the one
// running when the transition starts) and the incoming one for its duration, then makes the
// director run the incoming scene. The outgoing scene gets onExitTransitionDidStart at the
// start and onExit + cleanup at the end; the incoming one gets onEnter at the start and
// onEnterTransitionDidFinish at the end. Touches are ignored while a transition runs.
#pragma once

#include "engine/Scene.h"

namespace eng {

class TransitionScene : public Scene {
  public:
    bool initWithDuration(float duration, Scene* inScene);
    ~TransitionScene() override;

    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }
    float getDuration() const { return duration_; }
    // 0 at the start, 1 at the end.
    float getProgress() const { return progress_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

  public:
    TransitionScene() = default;

  protected:
    // Called with the progress each frame, and once with 1 before finishing.
    virtual void applyProgress(float) {}
    // Draws both scenes for the current progress; default: outgoing below incoming.
    virtual void drawScenes(Renderer& renderer, const AffineTransform& parentTransform);
    void finish();

    Scene* in_ = nullptr;   // retained
    Scene* out_ = nullptr;  // retained
    float duration_ = 0.f;
    float elapsed_ = 0.f;
    float progress_ = 0.f;
    bool finished_ = false;
};

// Fades the outgoing scene down to black, then the incoming one up from black.
class TransitionFade : public TransitionScene {
  public:
    static TransitionFade* create(float duration, Scene* scene);

  protected:
    void drawScenes(Renderer& renderer, const AffineTransform& parentTransform) override;
};

// The outgoing scene gives way row by row from the bottom up, uncovering the incoming one.
class TransitionFadeUp : public TransitionScene {
  public:
    static TransitionFadeUp* create(float duration, Scene* scene);

  protected:
    void drawScenes(Renderer& renderer, const AffineTransform& parentTransform) override;
};

// The same from the top down.
class TransitionFadeDown : public TransitionScene {
  public:
    static TransitionFadeDown* create(float duration, Scene* scene);

  protected:
    void drawScenes(Renderer& renderer, const AffineTransform& parentTransform) override;
};

// The incoming scene shows through a centred rectangle that grows to the full window.
class TransitionProgressInOut : public TransitionScene {
  public:
    static TransitionProgressInOut* create(float duration, Scene* scene);

  protected:
    void drawScenes(Renderer& renderer, const AffineTransform& parentTransform) override;
};

// The outgoing scene shrinks into a centred rectangle, uncovering the incoming one.
class TransitionProgressOutIn : public TransitionScene {
  public:
    static TransitionProgressOutIn* create(float duration, Scene* scene);

  protected:
    void drawScenes(Renderer& renderer, const AffineTransform& parentTransform) override;
};

// The incoming scene slides in from the top over the outgoing one.
class TransitionMoveInT : public TransitionScene {
  public:
    static TransitionMoveInT* create(float duration, Scene* scene);

  protected:
    void applyProgress(float t) override;
};

}  // namespace eng
