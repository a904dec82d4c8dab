// ScrollView: a clipped, draggable window onto a container node, with an animated offset.
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"

namespace eng {

namespace {
// Two keys, so the offset animation and the fling can each be unscheduled without touching the
// other.
const char* const kAnimationKey = "ScrollView::animation";
const char* const kDecelerationKey = "ScrollView::deceleration";
// Per-frame decay of the fling speed after the finger lifts.
constexpr float kDeceleration = 0.95f;
// Speeds here are distance per tick, not per second: a fling starting at 20 loses 5% a tick and
// drops under 1 after 59 ticks.
constexpr float kStopSpeed = 1.f;
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return createAutoreleased<ScrollView>(viewSize, container);
}

ScrollView* ScrollView::create() {
    return create(Size(200, 200), nullptr);
}

bool ScrollView::init() {
    return init(Size(200, 200), nullptr);
}

bool ScrollView::init(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    if (!container) {
        container = Layer::create();
        container->ignoreAnchorPointForPosition(false);
        container->setAnchorPoint(Vec2(0, 0));
    }
    // The base setter is reached through setViewSize, because setContentSize on this class resizes
    // the container instead.
    setViewSize(viewSize);
    setTouchEnabled(true);
    setContainer(container);
    return true;
}

ScrollView::~ScrollView() = default;

void ScrollView::setContainer(Node* container) {
    // Null leaves the present container in place, and setting the same one again keeps its offset.
    if (!container || container == container_) return;
    if (container_) removeChild(container_, true);
    container_ = container;
    container_->ignoreAnchorPointForPosition(false);
    container_->setAnchorPoint(Vec2(0, 0));
    addChild(container_);
    // With the anchor at its origin, the container's position is the scroll offset itself, so a
    // new container starts at offset zero.
    container_->setPosition(Vec2(0, 0));
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    Node::setContentSize(size);
}

void ScrollView::setContentSize(const Size& size) {
    if (container_) container_->setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
    return container_ ? container_->getContentSize() : contentSize_;
}

// The most negative offset allowed, reached when the content's far edge meets the view's. A view
// 200 wide over content 500 wide at scale 1 gives -300; content 150 wide gives 0, so it cannot
// scroll. Capping at 0 also keeps the low bound at or below the high one, which std::clamp
// requires.
Vec2 ScrollView::minContainerOffset() const {
    if (!container_) return {};
    const Size& c = container_->getContentSize();
    return {std::min(0.f, viewSize_.width - c.width * container_->getScaleX()),
            std::min(0.f, viewSize_.height - c.height * container_->getScaleY())};
}

Vec2 ScrollView::maxContainerOffset() const {
    return {0.f, 0.f};
}

Vec2 ScrollView::clampOffset(const Vec2& o) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
}

Vec2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vec2();
}

void ScrollView::notifyScroll() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    if (!container_) return;
    stopAnimation();  // the latest request wins
    // A bounceable view accepts an offset beyond the edges as given.
    container_->setPosition(bounceable_ ? offset : clampOffset(offset));
    notifyScroll();
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    if (!container_) return;
    stopAnimation();
    if (duration <= 0.f) {
        container_->setPosition(offset);
        notifyScroll();
        return;
    }
    animating_ = true;
    // Starts from where the container is now, so replacing a running animation causes no jump.
    animFrom_ = getContentOffset();
    animTo_ = offset;
    animDuration_ = duration;
    animElapsed_ = 0.f;
    schedule([this](float dt) { animationTick(dt); }, kAnimationKey);
}

void ScrollView::animationTick(float dt) {
    if (!container_) return;
    animElapsed_ += dt;
    // The tolerance absorbs rounding in the summed frame times, and the last tick places the
    // container exactly on animTo_ rather than on an interpolated value.
    bool done = animElapsed_ >= animDuration_ - kTimeEpsilon;
    float t = done ? 1.f : animElapsed_ / animDuration_;
    // Stopped before the delegate hears of it, so the delegate may start another.
    if (done) stopAnimation();
    container_->setPosition(done ? animTo_ : animFrom_ + (animTo_ - animFrom_) * t);
    notifyScroll();
}

void ScrollView::stopAnimation() {
    if (!animating_) return;
    animating_ = false;
    unschedule(kAnimationKey);
}

// Brings the content to rest inside its limits. With a step of 50, offset -130 rounds to -150; if
// the minimum is -140, the clamp then yields -140. A step of zero leaves that axis unrounded.
// Nothing is moved or notified when the content is already at rest.
void ScrollView::relocateContainer(bool animated) {
    const Vec2 now = getContentOffset();
    // A view of entries comes to rest on the nearest whole step, so no entry is left cut at
    // an edge (the far end, where the last step does not fit, is a rest too).
    auto onStep = [](float at, float step) {
        return step > 0.f ? std::round(at / step) * step : at;
    };
    const Vec2 rest = clampOffset(Vec2(onStep(now.x, entryStep_.x), onStep(now.y, entryStep_.y)));
    if (!(rest == now)) setContentOffset(rest, animated);
}

// The frame time is ignored: each call moves by the whole velocity_, then decays it.
void ScrollView::decelerationTick(float) {
    if (!container_ || dragging_) {
        unschedule(kDecelerationKey);
        return;
    }
    Vec2 next = getContentOffset() + velocity_;
    velocity_ = velocity_ * kDeceleration;
    Vec2 inside = clampOffset(next);
    if (!bounceable_) next = inside;
    container_->setPosition(next);
    notifyScroll();
    // Only a bounceable view can be outside here, which ends the fling at once and animates back.
    // Otherwise next was already clamped, and the fling runs until its speed decays.
    bool outside = !(inside == next);
    if (velocity_.length() < kStopSpeed || outside) {
        unschedule(kDecelerationKey);
        relocateContainer(true);
    }
}

Rect ScrollView::viewRect() const {
    return rectApplyTransform(Rect(0, 0, viewSize_.width, viewSize_.height),
                              nodeToWorldTransform());
}

void ScrollView::registerWithTouchDispatcher() {
    // Not swallowing: what lies under the view may still want the touch.
    Director::getInstance()->getTouchDispatcher()->addTargetedHandler(this, touchPriority_, false);
    touchRegistered_ = true;
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // A non-negative trackedTouch_ means a finger already holds the view, so further touches are
    // refused until it is released.
    if (!isVisible() || !running_ || trackedTouch_ >= 0 || !container_) return false;
    if (!viewRect().containsPoint(touch->getLocation())) return false;
    trackedTouch_ = touch->getID();
    lastTouch_ = touch->getLocation();
    dragging_ = true;
    touchMoved_ = false;
    velocity_ = Vec2();
    // Catching the content halts both kinds of motion, or they would keep moving it under the
    // finger.
    stopAnimation();
    unschedule(kDecelerationKey);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch->getID() != trackedTouch_ || !container_) return;
    Vec2 loc = touch->getLocation();
    Vec2 delta = loc - lastTouch_;
    lastTouch_ = loc;
    switch (direction_) {
        case ScrollViewDirection::None:
            return;
        case ScrollViewDirection::Horizontal:
            delta.y = 0.f;
            break;
        case ScrollViewDirection::Vertical:
            delta.x = 0.f;
            break;
        case ScrollViewDirection::Both:
            break;
    }
    // Movement across the allowed axis ends here, so it neither counts as a drag nor replaces the
    // fling speed.
    if (delta.x == 0.f && delta.y == 0.f) return;
    touchMoved_ = true;
    Vec2 next = getContentOffset() + delta;
    Vec2 inside = clampOffset(next);
    if (!bounceable_) {
        next = inside;
    } else if (!(inside == next)) {
        // Past the edge the content follows the finger at half speed: the elastic edge.
        next = getContentOffset() + delta * 0.5f;
    }
    // The last move's full delta becomes the fling speed, even where the content moved only half
    // of it.
    velocity_ = delta;
    container_->setPosition(next);
    notifyScroll();
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch->getID() != trackedTouch_) return;
    trackedTouch_ = -1;
    dragging_ = false;
    if (touchMoved_ && velocity_.length() >= kStopSpeed)
        schedule([this](float dt) { decelerationTick(dt); }, kDecelerationKey);
    else
        relocateContainer(true);
}

// Unlike a lifted finger, a cancelled touch never flings, and the content settles without
// animation.
void ScrollView::onTouchCancelled(Touch* touch) {
    if (touch->getID() != trackedTouch_) return;
    trackedTouch_ = -1;
    dragging_ = false;
    relocateContainer(false);
}

void ScrollView::onExit() {
    // Forgets the finger, since a stale ID would make onTouchBegan refuse every touch after the
    // view returns.
    trackedTouch_ = -1;
    dragging_ = false;
    Layer::onExit();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    if (!clipping_) {
        Layer::visit(renderer, parentTransform);
        return;
    }
    // Worked out only for the clip rectangle; Layer::visit is still given the parent's transform.
    // The clip is popped after that call, so it covers this view and its children but not what is
    // drawn next.
    AffineTransform world = parentTransform.concat(nodeToParentTransform());
    renderer.pushClip(rectApplyTransform(Rect(0, 0, viewSize_.width, viewSize_.height), world));
    Layer::visit(renderer, parentTransform);
    renderer.popClip();
}

}  // namespace eng
