// Director: the frame loop, the one running scene, coordinates and input entry points.
#include "engine/Director.h"

#include <atomic>

#include "engine/ActionManager.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TransitionScene.h"

namespace eng {

namespace {
// Atomic: other threads (HTTP completions, the offer wall) reach the director to queue work.
std::atomic<Director*> gDirector{nullptr};
std::mutex gDirectorMutex;
}  // namespace

Director* Director::getInstance() {
    Director* d = gDirector.load(std::memory_order_acquire);
    if (d) return d;
    std::lock_guard<std::mutex> lock(gDirectorMutex);
    d = gDirector.load(std::memory_order_relaxed);
    if (!d) {
        d = new Director();
        gDirector.store(d, std::memory_order_release);
    }
    return d;
}

Director* Director::instanceIfAny() {
    return gDirector.load(std::memory_order_acquire);
}

void Director::destroyInstance() {
    Director* d = gDirector.load(std::memory_order_acquire);
    if (!d) return;
    d->end();
    // Nodes made from here on belong to a fresh director.
    gDirector.store(nullptr, std::memory_order_release);
    delete d;
}

Director::Director() {
    scheduler_ = new Scheduler();
    actionManager_ = new ActionManager();
    // Actions step before any game update of the same frame.
    scheduler_->scheduleUpdate(actionManager_, kPrioritySystem, false,
                               [am = actionManager_](float dt) { am->update(dt); });
}

Director::~Director() {
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    AutoreleasePool::instance().drain();
    actionManager_->release();
    scheduler_->release();
}

// --- coordinates -----------------------------------------------------------------------------

void Director::setDesignResolutionSize(float width, float height) {
    if (width <= 0.f || height <= 0.f) {
        ENG_LOG("setDesignResolutionSize: ignoring %gx%g", width, height);
        return;
    }
    design_ = Size(width, height);
}

void Director::setFrameSize(float widthPixels, float heightPixels) {
    if (widthPixels <= 0.f || heightPixels <= 0.f) {
        ENG_LOG("setFrameSize: ignoring %gx%g", widthPixels, heightPixels);
        return;
    }
    frame_ = Size(widthPixels, heightPixels);
}

Letterbox Director::getLetterbox() const {
    return Letterbox::fit(design_, frame_.width, frame_.height);
}

Vec2 Director::getScaleFactor() const {
    const float s = 1.f / getLetterbox().scale;
    return {s, s};
}

Vec2 Director::convertToGL(const Vec2& p) const {
    return getLetterbox().toDesign(p, design_);
}

Vec2 Director::convertToUI(const Vec2& p) const {
    return getLetterbox().toPixel(p, design_);
}

// --- scenes ----------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ENG_ASSERT(false, "runWithScene: the scene must be given");
        return;
    }
    if (running_) {
        ENG_ASSERT(false, "runWithScene: a scene is already running; replacing it");
    }
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        ENG_ASSERT(false, "replaceScene: the scene must be given");
        return;
    }
    if (scene == next_) return;
    scene->retain();
    if (next_) next_->release();
    next_ = scene;
    ended_ = false;
}

bool Director::isInTransition() const {
    return dynamic_cast<TransitionScene*>(running_) != nullptr;
}

void Director::setNextScene() {
    // next_ stays set while the old scene leaves: a transition being replaced asks whether
    // its incoming scene is the one taking over.
    Scene* incoming = next_;
    incoming->retain();  // becomes running_'s reference
    bool toTransition = dynamic_cast<TransitionScene*>(incoming) != nullptr;
    if (running_) {
        Scene* old = running_;
        running_ = nullptr;
        // A transition takes the outgoing scene over and ends it itself.
        if (!toTransition) {
            if (old->isRunning()) {
                old->onExitTransitionDidStart();
                old->onExit();
            }
            old->cleanup();
        }
        old->release();
    }
    // Unless the exit handlers already asked for yet another scene (it runs next frame).
    if (next_ == incoming) {
        next_->release();
        next_ = nullptr;
    }
    running_ = incoming;
    if (toTransition) touchDispatcher_.cancelAllTouches();
    // The incoming scene of a finished transition is already on the stage.
    if (!running_->isRunning()) running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

void Director::end() {
    ended_ = true;
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    if (running_) {
        Scene* old = running_;
        running_ = nullptr;
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        old->cleanup();
        old->release();
    }
    touchDispatcher_.cancelAllTouches();
    AutoreleasePool::instance().drain();
}

// --- the frame -------------------------------------------------------------------------------

void Director::mainLoopStep(float dt, Renderer* renderer) {
    if (dt < 0.f) dt = 0.f;
    lastDt_ = dt;
    if (next_) setNextScene();
    if (!paused_) {
        scheduler_->update(dt);
        totalTime_ += dt;
    }
    runQueuedWork();
    if (next_ && !running_) setNextScene();
    if (renderer) {
        // The renderer maps the design space the scene was laid out in: after the design
        // size changes, the scene on the stage is drawn as it was made until the next one.
        Size drawn = design_;
        if (running_ && running_->getContentSize().width > 0.f &&
            running_->getContentSize().height > 0.f)
            drawn = running_->getContentSize();
        if (!(renderer->getDesignSize() == drawn)) renderer->setDesignSize(drawn);
        renderer->beginFrame(clearColor_);
        if (running_) running_->visit(*renderer, AffineTransform::identity());
        renderer->endFrame();
    }
    AutoreleasePool::instance().drain();
    ++frames_;
}

void Director::performInMainThread(std::function<void()> work) {
    if (!work) return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(work));
}

void Director::runQueuedWork() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (queue_.empty()) return;
        running_queue_.swap(queue_);
    }
    // Work queued by this work waits for the next frame.
    for (auto& work : running_queue_) work();
    running_queue_.clear();
}

// --- input -----------------------------------------------------------------------------------

void Director::touchBegan(int id, float x, float y) {
    if (isInTransition()) return;
    touchDispatcher_.touchBegan(id, Vec2(x, y), convertToGL(Vec2(x, y)));
}

void Director::touchMoved(int id, float x, float y) {
    if (isInTransition()) return;
    touchDispatcher_.touchMoved(id, Vec2(x, y), convertToGL(Vec2(x, y)));
}

void Director::touchEnded(int id, float x, float y) {
    if (isInTransition()) return;
    touchDispatcher_.touchEnded(id, Vec2(x, y), convertToGL(Vec2(x, y)));
}

void Director::touchCancelled(int id, float x, float y) {
    touchDispatcher_.touchCancelled(id, Vec2(x, y), convertToGL(Vec2(x, y)));
}

void Director::keyDown(KeyCode key) {
    if (isInTransition()) return;
    if (touchDispatcher_.dispatchKey(key)) return;
    keypadDispatcher_.dispatch(key);
}

void Director::keyUp(KeyCode key) {
    keypadDispatcher_.dispatchRelease(key);
}

void Director::stickMoved(float x) {
    keypadDispatcher_.dispatchStick(x);
}

}  // namespace eng
