// ScrollView: animated offsets, dragging along its direction, settling inside its bounds,
// and the touches it leaves alone.
#include "engine/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "engine/Scene.h"

using namespace eng;
using engtest::EngineFixture;

namespace {
// Steps a horizontally scrolling view through a running director: frames() advances time, and
// touch() gives pointer events to the director rather than to the view. The fixture builds a new
// scene and view for each test, 240 wide over 1440 of content, with a counting delegate. Offsets
// run from 0 at the first page down to -1200 at the last, because the content moves left.
struct Listener : ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override {}
    int scrolls = 0;
};
}  // namespace

class ScrollViewTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Scene* scene = Scene::create();
        director()->runWithScene(scene);
        frames(1);
        view = ScrollView::create(Size(240, 320));
        view->setContentSize(Size(1440, 320));  // six pages of 240
        view->setDirection(ScrollViewDirection::Horizontal);
        view->setPosition(Vec2(120, 0));
        view->setDelegate(&listener);
        scene->addChild(view);
    }
    // Takes a point in design units with y up and gives the director pixels with y down at twice
    // the scale, for a design height of 320: (200, 100) becomes (400, 440). An unknown phase sends
    // nothing.
    static void touch(const char* phase, Vec2 p) {
        float x = p.x * 2.f, y = (320.f - p.y) * 2.f;
        std::string ph = phase;
        if (ph == "began") director()->touchBegan(1, x, y);
        if (ph == "moved") director()->touchMoved(1, x, y);
        if (ph == "ended") director()->touchEnded(1, x, y);
    }
    ScrollView* view = nullptr;
    Listener listener;
};

TEST_F(ScrollViewTest, AnimatedOffsetArrivesExactlyAndReportsEachStep) {
    view->setContentOffset(Vec2(-480, 0), true);
    EXPECT_TRUE(view->isAnimating());
    frames(4);
    // Both limits are strict, so a view that never moved and one that jumped straight to the
    // target fail alike.
    EXPECT_LT(view->getContentOffset().x, 0.f);
    EXPECT_GT(view->getContentOffset().x, -480.f);
    frames(10);
    EXPECT_EQ(view->getContentOffset(), Vec2(-480, 0));
    EXPECT_FALSE(view->isAnimating());
    EXPECT_GE(listener.scrolls, 9);
}

TEST_F(ScrollViewTest, OffsetInDurationTakesThatLong) {
    view->setContentOffsetInDuration(Vec2(-240, 0), 0.5f);
    // Thirty frames fill the 0.5 seconds, so 15 are half way, at -120.
    frames(15);
    EXPECT_NEAR(view->getContentOffset().x, -120.f, 0.5f);
    frames(15);
    EXPECT_EQ(view->getContentOffset().x, -240.f);
}

TEST_F(ScrollViewTest, DragMovesTheContainerAlongItsDirectionOnly) {
    touch("began", Vec2(200, 100));
    // The finger goes 50 left and 40 up; the 40 must be dropped.
    touch("moved", Vec2(150, 140));
    EXPECT_EQ(view->getContentOffset(), Vec2(-50, 0));
    EXPECT_TRUE(view->isDragging());
    touch("ended", Vec2(150, 140));
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, DraggedPastTheEdgeItSettlesBackInside) {
    touch("began", Vec2(200, 100));
    touch("moved", Vec2(300, 100));  // pulling the first page right: past the edge
    EXPECT_GT(view->getContentOffset().x, 0.f);
    EXPECT_LT(view->getContentOffset().x, 100.f);  // elastic: less than the finger
    touch("ended", Vec2(300, 100));
    frames(120);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

// A view of entries a step apart comes to rest on a whole step after a drag, slow or flung,
// the nearest one where it stopped (the far end where the last step does not fit).
TEST_F(ScrollViewTest, AfterADragAViewOfEntriesRestsOnAWholeStep) {
    view->setEntryStep(Vec2(100, 0));
    struct Drag {
        float by;       // the finger's way, in steps of 10 points a frame
        float restsAt;  // the offset it settles at
    };
    for (const Drag d : {Drag{-130, -100}, Drag{-170, -200}, Drag{-40, 0}, Drag{-1180, -1200}}) {
        SCOPED_TRACE(d.by);
        view->setContentOffset(Vec2(0, 0));
        touch("began", Vec2(300, 100));
        const int steps = static_cast<int>(std::abs(d.by) / 10.f);
        for (int i = 1; i <= steps; ++i) {
            touch("moved",
                  Vec2(300 + d.by * static_cast<float>(i) / static_cast<float>(steps), 100));
            frames(1);
        }
        // Slowed to a crawl before letting go: no fling.
        const float last = 300 + d.by + (d.by < 0 ? -0.5f : 0.5f);
        touch("moved", Vec2(last, 100));
        touch("ended", Vec2(last, 100));
        frames(120);
        EXPECT_EQ(view->getContentOffset(), Vec2(d.restsAt, 0));
    }
    // Flung: it glides on, then settles on a step all the same.
    view->setContentOffset(Vec2(0, 0));
    touch("began", Vec2(300, 100));
    touch("moved", Vec2(280, 100));
    touch("moved", Vec2(250, 100));
    touch("ended", Vec2(250, 100));
    frames(240);
    const float x = view->getContentOffset().x;
    EXPECT_LT(x, -50.f);
    EXPECT_FLOAT_EQ(x / 100.f, std::round(x / 100.f));
}

TEST_F(ScrollViewTest, WithoutBouncingTheOffsetStaysWithinBounds) {
    view->setBounceable(false);
    // The lowest offset is view width minus content width: 240 - 1440 = -1200.
    view->setContentOffset(Vec2(-5000, 0));
    EXPECT_EQ(view->getContentOffset(), Vec2(-1200, 0));
    view->setContentOffset(Vec2(50, 0));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewOrWithTouchOffAreLeftAlone) {
    touch("began", Vec2(50, 100));  // left of the view (it starts at x = 120)
    touch("moved", Vec2(10, 100));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    touch("ended", Vec2(10, 100));
    view->setTouchEnabled(false);
    // This point is inside the view, which spans x 120 to 360, so only the switched-off touch can
    // hold the offset at 0.
    touch("began", Vec2(200, 100));
    touch("moved", Vec2(150, 100));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    touch("ended", Vec2(150, 100));
}

TEST_F(ScrollViewTest, ALaterOffsetOverridesARunningAnimation) {
    view->setContentOffset(Vec2(-480, 0), true);
    frames(2);
    view->setContentOffset(Vec2(-240, 0));
    // Long enough for the first animation to have run out, so any step it still wrote would show.
    frames(20);
    EXPECT_EQ(view->getContentOffset(), Vec2(-240, 0));
    // A delegate that chains a second page turn when the first one ends.
    struct Chainer : ScrollViewDelegate {
        void scrollViewDidScroll(ScrollView* v) override {
            // Relies on the last step being reported with isAnimating() already false. The flag is
            // set before the new offset, so a report made from inside that call cannot chain
            // again.
            if (!chained && !v->isAnimating() && v->getContentOffset().x == -480.f) {
                chained = true;
                v->setContentOffset(Vec2(-720, 0), true);
            }
        }
        void scrollViewDidZoom(ScrollView*) override {}
        bool chained = false;
    } chainer;
    view->setDelegate(&chainer);
    view->setContentOffset(Vec2(-480, 0), true);
    frames(30);
    EXPECT_TRUE(chainer.chained);
    EXPECT_EQ(view->getContentOffset(), Vec2(-720, 0));
    // chainer is local to this test, so the view must let go of its address before the test
    // returns.
    view->setDelegate(nullptr);
}
