// Timed scene changes: both scenes on the stage for the duration, then the incoming one
// alone. The effects draw the two scenes themselves (clip rectangles, a black veil, a slide).
#include "engine/TransitionScene.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace eng {

namespace {
// Runs a scene change as a scene of its own that holds both the outgoing and the incoming one.
// initWithDuration retains the two, onEnter starts the incoming scene, and update turns elapsed
// time into progress_ from 0 to 1. At the end finish asks the Director to put the incoming scene
// in its place, and onExit then lets the outgoing one go. The effects differ in how drawScenes
// shows the pair for the current progress_, or, for the slide, in what applyProgress does to the
// incoming scene's position.
template <class T>
T* makeTransition(float duration, Scene* scene) {
    return createAutoreleasedWith<T>([&](T& t) { return t.initWithDuration(duration, scene); });
}

void drawVeil(Renderer& renderer, const Size& s, uint8_t alpha) {
    if (alpha == 0) return;
    Color4B c{0, 0, 0, alpha};
    Vertex q[4] = {{Vec2(0, 0), c, Vec2(0, 0)},
                   {Vec2(s.width, 0), c, Vec2(1, 0)},
                   {Vec2(0, s.height), c, Vec2(0, 1)},
                   {Vec2(s.width, s.height), c, Vec2(1, 1)}};
    renderer.drawQuad(nullptr, q);
}

// A fraction of 0.5 in an 800 by 600 window gives a 400 by 300 rectangle at (200, 150).
Rect centred(const Size& s, float fraction) {
    float w = s.width * fraction, h = s.height * fraction;
    return Rect((s.width - w) * 0.5f, (s.height - h) * 0.5f, w, h);
}
}  // namespace

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!inScene) {
        ENG_ASSERT(false, "a transition needs the incoming scene");
        return false;
    }
    if (!Scene::init()) return false;
    // A negative duration becomes zero, which update finishes on its first call.
    duration_ = std::max(0.f, duration);
    in_ = inScene;
    in_->retain();
    // The outgoing scene is whichever runs now, not when the transition enters, so create the
    // transition while that scene is running. It may be null, and the drawing code allows for
    // that.
    out_ = Director::getInstance()->getRunningScene();
    if (out_ == in_) {
        ENG_ASSERT(false, "incoming scene must be different from the outgoing scene");
        // Cleared before the retain below, so that the destructor releases this scene once, as
        // in_.
        out_ = nullptr;
    }
    if (out_) out_->retain();
    return true;
}

TransitionScene::~TransitionScene() {
    if (in_) in_->release();
    // Still set only if onExit has not run, since that releases it and sets it to null.
    if (out_) out_->release();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (out_) out_->onExitTransitionDidStart();
    // The incoming scene runs during the whole transition; the check keeps one that is already
    // running from entering twice.
    if (!in_->isRunning()) in_->onEnter();
    progress_ = 0.f;
    // Sets the starting state before the first update; a sliding scene would otherwise be drawn at
    // its final place first.
    applyProgress(0.f);
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // After 0.2 s of a 0.5 s transition this gives 0.4; a zero duration gives 1 without dividing.
    progress_ = duration_ > 0.f ? std::min(1.f, elapsed_ / duration_) : 1.f;
    // The tolerance lets a sum of frame times that rounds to just under the full duration finish
    // now.
    if (progress_ >= 1.f - kTimeEpsilon)
        finish();
    else
        applyProgress(progress_);
}

void TransitionScene::finish() {
    finished_ = true;
    progress_ = 1.f;
    // The incoming scene lives on after the transition, so it must be left in its final state.
    applyProgress(1.f);
    unscheduleUpdate();
    // Only while this transition is what runs: one overtaken by a newer scene change
    // must not pull its incoming scene back in.
    Director* director = Director::getInstance();
    if (director->getRunningScene() == this && !director->getNextScene())
        director->replaceScene(in_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (out_) {
        // The outgoing scene has stayed running until now; it exits before its cleanup, and the
        // null afterwards prevents a second release.
        if (out_->isRunning()) out_->onExit();
        out_->cleanup();
        out_->release();
        out_ = nullptr;
    }
    // Replaced by something else before it finished: the incoming scene leaves too.
    if (in_ && Director::getInstance()->getNextScene() != in_ &&
        Director::getInstance()->getRunningScene() != in_ && in_->isRunning()) {
        in_->onExit();
        in_->cleanup();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    drawScenes(renderer, parentTransform);
}

void TransitionScene::drawScenes(Renderer& renderer, const AffineTransform& parentTransform) {
    if (out_) out_->visit(renderer, parentTransform);
    // Drawn second, so the incoming scene lies over the outgoing one.
    in_->visit(renderer, parentTransform);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return makeTransition<TransitionFade>(duration, scene);
}

void TransitionFade::drawScenes(Renderer& renderer, const AffineTransform& parentTransform) {
    Size s = Director::getInstance()->getWinSize();
    // One scene is drawn at a time, and they swap at 0.5 under a fully black veil. At 0.25 and at
    // 0.75 the alpha is 127 (127.5 cut down); the clamps keep the value within a byte.
    if (progress_ < 0.5f) {
        if (out_) out_->visit(renderer, parentTransform);
        drawVeil(renderer, s, static_cast<uint8_t>(std::min(255.f, progress_ * 2.f * 255.f)));
    } else {
        in_->visit(renderer, parentTransform);
        drawVeil(renderer, s, static_cast<uint8_t>(std::max(0.f, (1.f - progress_) * 2.f * 255.f)));
    }
}

TransitionFadeUp* TransitionFadeUp::create(float duration, Scene* scene) {
    return makeTransition<TransitionFadeUp>(duration, scene);
}

void TransitionFadeUp::drawScenes(Renderer& renderer, const AffineTransform& parentTransform) {
    in_->visit(renderer, parentTransform);
    if (!out_ || progress_ >= 1.f) return;
    Size s = Director::getInstance()->getWinSize();
    // With a height of 600 and progress 0.25, the outgoing scene keeps y from 150 to 600 and the
    // incoming one shows through below 150.
    float gone = s.height * progress_;
    renderer.pushClip(Rect(0, gone, s.width, s.height - gone));
    out_->visit(renderer, parentTransform);
    renderer.popClip();
}

TransitionFadeDown* TransitionFadeDown::create(float duration, Scene* scene) {
    return makeTransition<TransitionFadeDown>(duration, scene);
}

void TransitionFadeDown::drawScenes(Renderer& renderer, const AffineTransform& parentTransform) {
    in_->visit(renderer, parentTransform);
    if (!out_ || progress_ >= 1.f) return;
    Size s = Director::getInstance()->getWinSize();
    // The kept part starts at y 0 here: at 0.25 of a 600 high window it reaches 450, and the
    // incoming scene shows beyond that.
    renderer.pushClip(Rect(0, 0, s.width, s.height * (1.f - progress_)));
    out_->visit(renderer, parentTransform);
    renderer.popClip();
}

TransitionProgressInOut* TransitionProgressInOut::create(float duration, Scene* scene) {
    return makeTransition<TransitionProgressInOut>(duration, scene);
}

void TransitionProgressInOut::drawScenes(Renderer& renderer,
                                         const AffineTransform& parentTransform) {
    if (out_) out_->visit(renderer, parentTransform);
    if (progress_ <= 0.f) return;
    // The incoming scene appears in a window growing from the centre, with both sides scaled by
    // progress_, until it covers everything at 1.
    renderer.pushClip(centred(Director::getInstance()->getWinSize(), progress_));
    in_->visit(renderer, parentTransform);
    renderer.popClip();
}

TransitionProgressOutIn* TransitionProgressOutIn::create(float duration, Scene* scene) {
    return makeTransition<TransitionProgressOutIn>(duration, scene);
}

void TransitionProgressOutIn::drawScenes(Renderer& renderer,
                                         const AffineTransform& parentTransform) {
    in_->visit(renderer, parentTransform);
    if (!out_ || progress_ >= 1.f) return;
    // The reverse: the outgoing scene lies on top and shrinks towards the centre, to 0.75 of each
    // side at progress 0.25.
    renderer.pushClip(centred(Director::getInstance()->getWinSize(), 1.f - progress_));
    out_->visit(renderer, parentTransform);
    renderer.popClip();
}

TransitionMoveInT* TransitionMoveInT::create(float duration, Scene* scene) {
    return makeTransition<TransitionMoveInT>(duration, scene);
}

void TransitionMoveInT::applyProgress(float t) {
    float h = Director::getInstance()->getWinSize().height;
    // With a height of 600, t = 0.25 puts the scene at y 450, and finish brings it to exactly 0.
    // The outgoing scene does not move; the inherited drawScenes draws this one over it.
    in_->setPosition(Vec2(0.f, t >= 1.f ? 0.f : h * (1.f - t)));
}

}  // namespace eng
