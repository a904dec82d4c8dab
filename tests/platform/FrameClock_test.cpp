// The window's frame clock: vsync believed only from presents seen to wait, else sleeps to
// deadlines one refresh period apart that neither drift nor race after a stall.
#include "engine/FrameClock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using eng::FrameClock;
constexpr int64_t kMs = 1'000'000;

// Presents `n` frames `interval` apart from `start`, as a loop that does not sleep would;
// returns the time after the last.
int64_t presentEvery(FrameClock& clock, int64_t start, int64_t interval, int n) {
    int64_t t = start;
    for (int i = 0; i < n; ++i, t += interval) clock.presented(t);
    return t;
}

TEST(FrameClockTest, VsyncIsBelievedOnlyWhenPresentsWait) {
    struct Case {
        const char* what;
        bool claimed;
        int64_t interval;
        bool believed;
    } cases[] = {
        {"claimed, presents one period apart", true, 16'667'000, true},
        {"claimed, every other vblank (a slow frame rate)", true, 33'333'000, true},
        {"claimed, presents return at once", true, 2 * kMs, false},
        {"claimed, presents at two thirds of a period", true, 11 * kMs, false},
        {"not claimed, presents one period apart", false, 16'667'000, false},
    };
    for (const Case& c : cases) {
        FrameClock clock(60, c.claimed);
        presentEvery(clock, kMs, c.interval, FrameClock::kProbePresents + 1);
        EXPECT_FALSE(clock.probing()) << c.what;
        EXPECT_EQ(clock.vsyncBelieved(), c.believed) << c.what;
    }
}

TEST(FrameClockTest, WhileVsyncIsJudgedOrBelievedTheClockNeverSleeps) {
    FrameClock clock(60, true);
    int64_t t = kMs;
    for (int i = 0; i < FrameClock::kProbePresents + 20; ++i, t += 16'667'000)
        EXPECT_EQ(clock.presented(t), 0) << "present " << i;
    EXPECT_TRUE(clock.vsyncBelieved());
}

TEST(FrameClockTest, BelievedVsyncThatStopsWaitingIsDropped) {
    FrameClock clock(60, true);
    int64_t t = presentEvery(clock, kMs, 16'667'000, FrameClock::kProbePresents + 1);
    ASSERT_TRUE(clock.vsyncBelieved());
    // The window went to a display (or a compositor) whose presents return at once.
    t = presentEvery(clock, t, kMs, FrameClock::kProbePresents);
    EXPECT_FALSE(clock.vsyncBelieved());
    EXPECT_GT(clock.presented(t), t);
}

TEST(FrameClockTest, SleepsToDeadlinesOnePeriodApart) {
    struct Case {
        int hz;
        int64_t period;
    } cases[] = {{60, 16'666'666}, {0, 16'666'666}, {-5, 16'666'666}, {144, 6'944'444}};
    for (const Case& c : cases) {
        FrameClock clock(c.hz, false);
        EXPECT_EQ(clock.periodNs(), c.period) << c.hz;
        int64_t t = 100 * kMs;
        int64_t first = clock.presented(t);
        EXPECT_EQ(first, t + c.period) << c.hz;
        // Each frame wakes a little late and works a while; the deadlines do not move with it.
        int64_t wake = first;
        for (int i = 1; i <= 100; ++i) {
            const int64_t woke = wake + 300'000;
            clock.woke(wake, woke);
            wake = clock.presented(woke + 2 * kMs);
            EXPECT_EQ(wake, first + i * c.period) << c.hz << " frame " << i;
        }
    }
}

TEST(FrameClockTest, ALateFrameDoesNotSleepAndALongStallStartsAfresh) {
    FrameClock clock(60, false);
    const int64_t p = clock.periodNs();
    const int64_t first = clock.presented(0);
    ASSERT_EQ(first, p);
    // Half a period late: no sleep, and the next deadline keeps the cadence.
    EXPECT_EQ(clock.presented(2 * p + p / 2), 0);
    EXPECT_EQ(clock.presented(2 * p + p / 2 + kMs), 3 * p);
    // A stall of a second: the loop does not race through sixty frames to catch up.
    const int64_t late = 3 * p + 1000 * kMs;
    EXPECT_EQ(clock.presented(late), 0);
    EXPECT_EQ(clock.presented(late + kMs), late + p);
}

TEST(FrameClockTest, ANewDisplayIsJudgedAfresh) {
    FrameClock clock(60, true);
    presentEvery(clock, kMs, 2 * kMs, FrameClock::kProbePresents + 1);
    ASSERT_FALSE(clock.vsyncBelieved());
    clock.setRefreshRate(120);
    EXPECT_TRUE(clock.probing());
    presentEvery(clock, kMs, 8'333'333, FrameClock::kProbePresents + 1);
    EXPECT_TRUE(clock.vsyncBelieved());
    EXPECT_NEAR(clock.refreshHz(), 120.0, 0.01);
}

TEST(FrameClockTest, ReportsHowLateTheSleepsWoke) {
    FrameClock clock(60, false);
    EXPECT_EQ(clock.lateP99Ms(), 0.0);
    for (int i = 0; i < 98; ++i) clock.woke(0, 100'000);  // 0.1 ms late
    clock.woke(0, 3 * kMs);
    clock.woke(0, 3 * kMs);
    clock.woke(10, 5);  // woke early: counts as on time
    EXPECT_EQ(clock.sleeps(), 101u);
    EXPECT_NEAR(clock.lateMedianMs(), 0.12, 0.021);
    EXPECT_NEAR(clock.lateP99Ms(), 3.02, 0.021);
}

// Held, the loop sleeps to a deadline after the presents; unheld (a frame being
// timed), it only counts the presents and never sleeps.
TEST(FrameClockTest, AnUnheldClockCountsPresentsWithoutSleeping) {
    for (bool held : {true, false}) {
        FrameClock clock(240, false);
        clock.setHeld(held);
        for (int i = 0; i < 4; ++i) clock.holdAfterPresent();
        EXPECT_EQ(clock.figures().presents, 4u) << held;
        // Held, every present sets a deadline; one that a slow machine has already passed
        // is not slept to, so only the first sleep is sure.
        if (held)
            EXPECT_GE(clock.sleeps(), 1u);
        else
            EXPECT_EQ(clock.sleeps(), 0u);
    }
}

}  // namespace
