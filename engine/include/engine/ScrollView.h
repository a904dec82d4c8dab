// ScrollView: a window onto a larger container node. Only the view rectangle is drawn
// (clipped); a drag moves the container along the allowed direction, with an elastic edge
// when bouncing is on, and the view settles back inside its bounds (on a whole entry step, when
// it has one) when the finger lifts.
// The offset can also be set directly or animated. The delegate hears of every move.
//
// Touch: registers at its touch priority without swallowing, so the buttons inside the
// container (which register later, at the same or a lower value) are asked before it.
#pragma once

#include "engine/Layer.h"

namespace eng {

class ScrollView;

class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
    virtual void scrollViewDidZoom(ScrollView* view) = 0;
};

enum class ScrollViewDirection { None, Horizontal, Vertical, Both };

class ScrollView : public Layer {
  public:
    // Seconds of the animated setContentOffset(offset, true).
    static constexpr float kAnimationDuration = 0.15f;

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    static ScrollView* create();
    bool init(const Size& viewSize, Node* container);
    bool init() override;
    ~ScrollView() override;

    void setContainer(Node* container);
    Node* getContainer() const { return container_; }
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }
    // The scrolled content's size is the container's.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;

    void setDirection(ScrollViewDirection d) { direction_ = d; }
    ScrollViewDirection getDirection() const { return direction_; }
    void setBounceable(bool on) { bounceable_ = on; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool on) { clipping_ = on; }
    bool isClippingToBounds() const { return clipping_; }
    // Entries laid side by side this far apart (0: none): a view brought to an item by the
    // keys, or let go after a drag, rests on a whole number of steps, so no entry is left cut
    // at an edge.
    void setEntryStep(const Vec2& step) { entryStep_ = step; }
    const Vec2& getEntryStep() const { return entryStep_; }
    void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    // The container's position. Without bouncing the offset is kept within bounds.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }
    bool isAnimating() const { return animating_; }

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void onExit() override;

  public:
    ScrollView() = default;

  protected:
    // The view rectangle in design space.
    Rect viewRect() const;
    Vec2 clampOffset(const Vec2& offset) const;
    void relocateContainer(bool animated);
    void notifyScroll();
    void animationTick(float dt);
    void decelerationTick(float dt);
    void stopAnimation();

    Node* container_ = nullptr;  // child
    Size viewSize_;
    ScrollViewDirection direction_ = ScrollViewDirection::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    Vec2 entryStep_{0.f, 0.f};
    ScrollViewDelegate* delegate_ = nullptr;
    bool dragging_ = false;
    bool touchMoved_ = false;
    int trackedTouch_ = -1;
    Vec2 lastTouch_;
    Vec2 velocity_;
    // The offset animation: from -> to over duration.
    bool animating_ = false;
    Vec2 animFrom_, animTo_;
    float animDuration_ = 0.f, animElapsed_ = 0.f;
};

}  // namespace eng
