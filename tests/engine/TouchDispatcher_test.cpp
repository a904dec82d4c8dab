// TouchDispatcher: asking order, claiming, swallowing, and changes during dispatch.
#include "engine/TouchDispatcher.h"

#include "engine/Ref.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace eng;

namespace {

// Drives a TouchDispatcher by hand and compares the calls its handlers receive with an expected
// list. The recorders of a test write to one shared log, so the order of its lines is the order in
// which the dispatcher asked them. What a recorder returns from onTouchBegan decides whether it
// claims the touch, and the flag given to addTargetedHandler decides whether a claim also hides
// the touch from handlers further down. Tests pass handlers as plain pointers to locals, and a
// touch is followed by its id from began to ended or cancelled.
struct Recorder : TouchHandler {
    Recorder(std::vector<std::string>* log, std::string name, bool claims = true)
        : log(log), name(std::move(name)), claims(claims) {}
    bool onTouchBegan(Touch*) override {
        log->push_back(name + " began");
        // Runs after the log entry and before the claim is returned, so a hook can change the
        // dispatcher while it is still walking its handlers.
        if (onBegan) onBegan();
        return claims;
    }
    void onTouchMoved(Touch*) override { log->push_back(name + " moved"); }
    void onTouchEnded(Touch*) override { log->push_back(name + " ended"); }
    void onTouchCancelled(Touch*) override { log->push_back(name + " cancelled"); }
    std::vector<std::string>* log;
    std::string name;
    bool claims;
    std::function<void()> onBegan;
};

// A location in the view and one in the design, passed side by side because the dispatcher is
// given both.
const Vec2 kView(10, 10), kDesign(5, 315);

// Touches are handed out autoreleased; nothing else drains the pool in these tests.
class TouchDispatcherTest : public ::testing::Test {
  protected:
    void TearDown() override { AutoreleasePool::instance().drain(); }
};

}  // namespace

// Lower numbers are asked first, whatever the order of registration. The handler at -1 does not
// claim, so its swallow flag has no effect and 0 is asked next; 0 claims and swallows, so 1 hears
// nothing.
TEST_F(TouchDispatcherTest, SwallowingHandlerAtZeroBlocksOneAtOneButNotOneAtMinusOne) {
    std::vector<std::string> log;
    TouchDispatcher d;
    Recorder zero(&log, "0"), one(&log, "1"), minus(&log, "-1", false);
    d.addTargetedHandler(&one, 1, true);
    d.addTargetedHandler(&zero, 0, true);
    d.addTargetedHandler(&minus, -1, true);
    d.touchBegan(1, kView, kDesign);
    EXPECT_EQ(log, (std::vector<std::string>{"-1 began", "0 began"}));
}

// None of the three claims, so all are asked even though each was registered as swallowing.
TEST_F(TouchDispatcherTest, EqualPrioritiesAskTheLastRegisteredFirst) {
    std::vector<std::string> log;
    TouchDispatcher d;
    Recorder first(&log, "first", false), second(&log, "second", false),
        third(&log, "third", false);
    d.addTargetedHandler(&first, 0, true);
    d.addTargetedHandler(&second, 0, true);
    d.addTargetedHandler(&third, 0, true);
    d.touchBegan(1, kView, kDesign);
    EXPECT_EQ(log, (std::vector<std::string>{"third began", "second began", "first began"}));
}

TEST_F(TouchDispatcherTest, MovesAndEndGoOnlyToTheClaimers) {
    std::vector<std::string> log;
    TouchDispatcher d;
    // The sharer's claim lets the touch travel on to the claimer at 3, so both follow it, in
    // asking order. The passer was asked but declined and hears nothing more.
    Recorder claimer(&log, "claimer"), passer(&log, "passer", false), sharer(&log, "sharer");
    d.addTargetedHandler(&passer, -5, true);
    d.addTargetedHandler(&sharer, 0, false);  // claims without swallowing
    d.addTargetedHandler(&claimer, 3, true);
    d.touchBegan(1, kView, kDesign);
    d.touchMoved(1, Vec2(20, 20), Vec2(10, 310));
    d.touchEnded(1, Vec2(20, 20), Vec2(10, 310));
    d.touchMoved(1, Vec2(20, 20), Vec2(10, 310));  // after the end: nobody
    EXPECT_EQ(log, (std::vector<std::string>{"passer began", "sharer began", "claimer began",
                                             "sharer moved", "claimer moved", "sharer ended",
                                             "claimer ended"}));
    EXPECT_EQ(d.activeTouchCount(), 0u);
}

TEST_F(TouchDispatcherTest, TouchCarriesItsLocations) {
    struct Where : TouchHandler {
        bool onTouchBegan(Touch* t) override {
            start = t->getLocation();
            return true;
        }
        void onTouchMoved(Touch* t) override {
            now = t->getLocation();
            previous = t->getPreviousLocation();
            begin = t->getStartLocation();
            view = t->getLocationInView();
        }
        Vec2 start, now, previous, begin, view;
    } h;
    TouchDispatcher d;
    d.addTargetedHandler(&h, 0, true);
    d.touchBegan(3, Vec2(1, 2), Vec2(10, 20));
    d.touchMoved(3, Vec2(3, 4), Vec2(30, 40));
    // A second move is needed to tell the previous location from the start: after it, previous is
    // (30, 40) while the start remains (10, 20).
    d.touchMoved(3, Vec2(5, 6), Vec2(50, 60));
    EXPECT_EQ(h.start, Vec2(10, 20));
    EXPECT_EQ(h.now, Vec2(50, 60));
    EXPECT_EQ(h.previous, Vec2(30, 40));
    EXPECT_EQ(h.begin, Vec2(10, 20));
    EXPECT_EQ(h.view, Vec2(5, 6));
}

TEST_F(TouchDispatcherTest, HandlersAddedOrRemovedDuringDispatchTakeEffectAfterIt) {
    std::vector<std::string> log;
    TouchDispatcher d;
    Recorder a(&log, "a", false), b(&log, "b", false), added(&log, "added", false);
    d.addTargetedHandler(&b, 1, true);
    d.addTargetedHandler(&a, 0, true);
    // The handler at 0 runs before the one at 1, so the removal comes before b's turn and must
    // take effect within the same dispatch.
    a.onBegan = [&] {
        d.removeHandler(&b);
        d.addTargetedHandler(&added, -10, true);
    };
    d.touchBegan(1, kView, kDesign);
    EXPECT_EQ(log, std::vector<std::string>{"a began"});  // b gone at once, added not yet
    log.clear();
    // Without this the second touch would run the hook again and register the added handler twice.
    a.onBegan = nullptr;
    d.touchBegan(2, kView, kDesign);
    EXPECT_EQ(log, (std::vector<std::string>{"added began", "a began"}));
    EXPECT_EQ(d.handlerCount(), 2u);
}

TEST_F(TouchDispatcherTest, RemovedClaimerHearsNoMoreOfItsTouch) {
    std::vector<std::string> log;
    TouchDispatcher d;
    Recorder h(&log, "h");
    d.addTargetedHandler(&h, 0, true);
    d.touchBegan(1, kView, kDesign);
    // The claim was already made, so removal has to drop the handler from the touch in progress as
    // well as from the list. Otherwise later events would go to a handler its owner may have
    // destroyed.
    d.removeHandler(&h);
    d.touchMoved(1, kView, kDesign);
    d.touchEnded(1, kView, kDesign);
    EXPECT_EQ(log, std::vector<std::string>{"h began"});
}

TEST_F(TouchDispatcherTest, CancelAllSendsCancelToClaimers) {
    std::vector<std::string> log;
    TouchDispatcher d;
    Recorder h(&log, "h");
    d.addTargetedHandler(&h, 0, true);
    d.touchBegan(1, kView, kDesign);
    // Claimers get a cancel in place of an end, and the touch is forgotten.
    d.cancelAllTouches();
    EXPECT_EQ(log, (std::vector<std::string>{"h began", "h cancelled"}));
    EXPECT_EQ(d.activeTouchCount(), 0u);
}

TEST_F(TouchDispatcherTest, ChangingPriorityReordersTheHandler) {
    std::vector<std::string> log;
    TouchDispatcher d;
    Recorder a(&log, "a", false), b(&log, "b", false);
    d.addTargetedHandler(&a, 0, true);
    d.addTargetedHandler(&b, 5, true);
    // Moves b from behind a, at 5, to ahead of it. The single "b began" shows the old entry did
    // not stay in the list.
    d.setPriority(&b, -5);
    d.touchBegan(1, kView, kDesign);
    EXPECT_EQ(log, (std::vector<std::string>{"b began", "a began"}));
}
