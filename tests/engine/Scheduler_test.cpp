// Scheduler: update priorities, timers, pausing, changes during a tick, time scale, and a
// clock of its own ticked by the main one.
#include "engine/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

using namespace eng;
using engtest::EngineFixture;
using engtest::kDt;

namespace {
// Only the addresses matter: they stand in for the objects that own callbacks, and no test reads
// or writes the ints.
int tagA, tagB, tagC;  // addresses used as targets
}

class SchedulerTest : public EngineFixture {
  protected:
    // Each test gets a fresh scheduler and steps it by hand with update(), so counts start at zero
    // and time moves only by the kDt steps given.
    RefPtr<Scheduler> s = Scheduler::create();
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenRegistrationOrder) {
    std::vector<std::string> order;
    // A5 and C5 share a priority with B-1 registered between them, so the expected order shows
    // both rules: lower numbers run first, and ties keep registration order.
    s->scheduleUpdate(&tagA, 5, false, [&](float) { order.push_back("A5"); });
    s->scheduleUpdate(&tagB, -1, false, [&](float) { order.push_back("B-1"); });
    s->scheduleUpdate(&tagC, 5, false, [&](float) { order.push_back("C5"); });
    s->update(kDt);
    EXPECT_EQ(order, (std::vector<std::string>{"B-1", "A5", "C5"}));
}

TEST_F(SchedulerTest, TimerFiresEveryIntervalAndPassesTheTimeSinceItLastFired) {
    std::vector<float> got;
    s->schedule(
        &tagA, "t", [&](float dt) { got.push_back(dt); }, 0.05f, kRepeatForever, 0.f, false);
    for (int i = 0; i < 30; ++i) s->update(kDt);  // half a second
    // 0.05 s is three frames at 60 Hz: ten firings, each after three frames.
    ASSERT_EQ(got.size(), 10u);
    // The callback receives the time gathered over three frames, not the last frame's kDt.
    for (float dt : got) EXPECT_NEAR(dt, 3 * kDt, 1e-4);
}

TEST_F(SchedulerTest, RepeatCountAndDelayLimitFirings) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        // The repeat count is of extra firings, so a timer fires repeat + 1 times: 2 gives 3, and
        // 1 gives 2. An interval of 0 means every tick. 29 frames are about 0.483 s, just short of
        // the 0.5 s delay.
        int expected;
    } cases[] = {
        {0.f, 0, 0.5f, 60, 1},   // once after half a second
        {0.f, 0, 0.5f, 29, 0},   // not yet
        {0.f, 2, 0.f, 60, 3},    // every frame, two extra times
        {0.1f, 1, 0.2f, 60, 2},  // after 0.2 s, then once 0.1 s later
        {0.f, kRepeatForever, 0.f, 17, 17},
    };
    for (const Case& c : cases) {
        // A shared scheduler would still hold the second row's unfired timer under the same target
        // and key, and the next schedule() would meet it.
        RefPtr<Scheduler> sch = Scheduler::create();
        int fired = 0;
        sch->schedule(
            &tagA, "t", [&](float) { ++fired; }, c.interval, c.repeat, c.delay, false);
        for (int i = 0; i < c.frames; ++i) sch->update(kDt);
        EXPECT_EQ(fired, c.expected)
            << "interval " << c.interval << " repeat " << c.repeat << " delay " << c.delay;
    }
}

TEST_F(SchedulerTest, OnceTimerIsGoneAfterFiring) {
    int fired = 0;
    s->schedule(
        &tagA, "once", [&](float) { ++fired; }, 0.f, 0, 0.1f, false);
    EXPECT_TRUE(s->isScheduled(&tagA, "once"));
    // 20 frames are about 0.33 s, well past the 0.1 s delay, so a second firing would show.
    for (int i = 0; i < 20; ++i) s->update(kDt);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(s->isScheduled(&tagA, "once"));
    EXPECT_EQ(s->timerCount(), 0u);
}

TEST_F(SchedulerTest, UnschedulingDuringATickIsSafeAndImmediate) {
    int a = 0, b = 0, self = 0;
    // "a" must be registered before "b": it then runs first in the tick and removes "b" before its
    // turn, which is why b stays 0.
    s->schedule(
        &tagA, "a",
        [&](float) {
            ++a;
            s->unschedule(&tagB, "b");         // later in this very tick
            s->unscheduleAllForTarget(&tagA);  // itself
        },
        0.f, kRepeatForever, 0.f, false);
    s->schedule(
        &tagB, "b", [&](float) { ++b; }, 0.f, kRepeatForever, 0.f, false);
    s->scheduleUpdate(&tagC, 0, false, [&](float) {
        ++self;
        s->unscheduleUpdate(&tagC);
    });
    s->update(kDt);
    // The second tick would raise a or self if either removal from inside its own callback had not
    // held.
    s->update(kDt);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(s->updateCount(), 0u);
    EXPECT_EQ(s->timerCount(), 0u);
}

TEST_F(SchedulerTest, ScheduledDuringATickStartsNextTick) {
    int inner = 0;
    s->schedule(
        &tagA, "outer",
        [&](float) {
            // The outer timer has a repeat count of 0, so it adds the inner one only once and the
            // second tick counts that one alone.
            s->schedule(
                &tagB, "inner", [&](float) { ++inner; }, 0.f, kRepeatForever, 0.f, false);
        },
        0.f, 0, 0.f, false);
    s->update(kDt);
    EXPECT_EQ(inner, 0);
    s->update(kDt);
    EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, RescheduleUpdatesTheIntervalOnly) {
    int fired = 0;
    auto cb = [&](float) { ++fired; };
    s->schedule(&tagA, "t", cb, 1.f, kRepeatForever, 0.f, false);
    // The same target and key change the existing timer instead of adding another. One tick is far
    // short of the first interval of 1 s, so the firing below proves that 0 took over.
    s->schedule(&tagA, "t", cb, 0.f, kRepeatForever, 0.f, false);
    EXPECT_EQ(s->timerCount(), 1u);
    s->update(kDt);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, PausedTargetsStandStill) {
    int ticks = 0, timer = 0;
    s->scheduleUpdate(&tagA, 0, false, [&](float) { ++ticks; });
    s->schedule(
        &tagA, "t", [&](float) { ++timer; }, 0.f, kRepeatForever, 0.f, false);
    // Pausing goes by target, so it holds the update callback and the keyed timer together.
    s->pauseTarget(&tagA);
    EXPECT_TRUE(s->isTargetPaused(&tagA));
    s->update(kDt);
    EXPECT_EQ(ticks + timer, 0);
    // Scheduled while its target is paused: paused too.
    int late = 0;
    s->schedule(&tagA, "late", [&](float) { ++late; }, 0.f, kRepeatForever, 0.f, false);
    s->update(kDt);
    EXPECT_EQ(late, 0);
    s->resumeTarget(&tagA);
    // Each counter reaches 1, not more: ticks missed while paused are not made up on resuming.
    s->update(kDt);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timer, 1);
    EXPECT_EQ(late, 1);
}

TEST_F(SchedulerTest, TimeScaleStretchesTheTime) {
    float total = 0.f;
    s->scheduleUpdate(&tagA, 0, false, [&](float dt) { total += dt; });
    s->setTimeScale(0.5f);
    // 60 frames make 1 s, which the callback sees as 0.5 s because its dt is already scaled.
    for (int i = 0; i < 60; ++i) s->update(kDt);
    EXPECT_NEAR(total, 0.5f, 1e-4);
}

// The play layer's arrangement: the main scheduler ticks a clock of its own, which ticks an
// action manager of its own. Slowing that clock slows only the nodes on that manager.
TEST_F(SchedulerTest, ASecondClockAtPointEightSlowsOnlyItsOwnNodes) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    RefPtr<Scheduler> playClock = Scheduler::create();
    RefPtr<ActionManager> vegetableClock = ActionManager::create();
    director()->getScheduler()->scheduleScheduler(playClock.get());
    ActionManager* vc = vegetableClock.get();
    // The time passes from the main scheduler to playClock, which scales it, and then to this
    // manager. The lambda holds a plain pointer, so vegetableClock must live as long as playClock
    // can tick it.
    playClock->scheduleUpdate(vc, kPrioritySystem, false, [vc](float dt) { vc->update(dt); });
    playClock->setTimeScale(0.8f);

    Node* slow = Node::create();
    // Set before runAction(), so that the move is registered with the slowed manager and not the
    // default one.
    slow->setActionManager(vegetableClock.get());
    Node* normal = Node::create();
    scene->addChild(slow);
    scene->addChild(normal);
    slow->runAction(MoveBy::create(10.f, Vec2(1000, 0)));
    normal->runAction(MoveBy::create(10.f, Vec2(1000, 0)));
    // One second of a 10 s move over 1000 units covers 100; at a scale of 0.8 it covers 80.
    frames(60);
    EXPECT_NEAR(normal->getPositionX(), 100.f, 0.01f);
    EXPECT_NEAR(slow->getPositionX(), 80.f, 0.01f);

    // Unhooking playClock cuts the whole chain below it, so the slow node must stand exactly
    // still, hence the comparison without tolerance.
    director()->getScheduler()->unscheduleScheduler(playClock.get());
    float x = slow->getPositionX();
    frames(5);
    EXPECT_EQ(slow->getPositionX(), x);
}
