// FrameClock: holds a window's frame loop to the display's refresh rate. A renderer that says
// it waits for vsync is believed only once its presents are seen to wait: SDL's software
// renderer, and OpenGL on a virtual X server, report vsync and return at once, and a loop
// that trusts them spins at hundreds of frames a second. Until presents are seen to wait
// (and as soon as they stop waiting), the clock sleeps to fixed deadlines one refresh period
// apart, so the loop neither spins nor drifts. Times are nanoseconds of a steady clock,
// given by the caller, so the rule is the same under test as in the window. A paced headless
// run holds its rate with the same clock, so its cost can be set beside a window's.
#pragma once

#include <array>
#include <cstdint>

namespace eng {

// How a loop's frames were presented (a backend that does not pace leaves it empty).
struct PresentFigures {
    uint64_t presents = 0;
    double perSecond = 0.0;  // presents a second, first to last
    double refreshHz = 0.0;  // the rate the loop is held to
    bool vsync = false;      // presents were seen to wait for the display
    // How late the frame clock's sleeps woke, in milliseconds.
    double lateMedianMs = 0.0, lateP99Ms = 0.0;
};

class FrameClock {
  public:
    // Presents timed before the renderer's vsync is believed or refused.
    static constexpr int kProbePresents = 12;

    // `refreshHz` <= 0: the display cannot tell, 60 is assumed. `vsyncClaimed`: the renderer
    // says its presents wait for the display.
    FrameClock(int refreshHz, bool vsyncClaimed);

    // A new display (the window moved): its rate, and presents are judged afresh.
    void setRefreshRate(int refreshHz);
    int64_t periodNs() const { return period_; }
    double refreshHz() const { return 1e9 / double(period_); }

    // After a present returned at `now`: the time to sleep until before the next frame, or 0
    // when the present itself waits (believed vsync) or the loop is late.
    int64_t presented(int64_t now);
    // The loop woke at `now` from the sleep until `wakeAt`: counts how late.
    void woke(int64_t wakeAt, int64_t now);
    // After a present: counts it and sleeps on the steady clock until the time presented()
    // gives (in a browser, yields to the page for as long).
    void holdAfterPresent();
    // An unheld clock only counts presents (a browser still gets its turn): the loop runs
    // as fast as it can, to time a frame.
    void setHeld(bool held) { held_ = held; }
    // The presents counted by holdAfterPresent, their rate and the clock's own figures.
    PresentFigures figures() const;

    bool vsyncBelieved() const { return state_ == State::Vsynced; }
    // Whether presents are still being timed.
    bool probing() const { return state_ == State::Probing; }
    // Lateness of the sleeps so far: median and 99th percentile in milliseconds (0 before any
    // sleep), and how many there were.
    double lateMedianMs() const { return latePercentileMs(0.5); }
    double lateP99Ms() const { return latePercentileMs(0.99); }
    uint64_t sleeps() const { return sleeps_; }

  private:
    enum class State { Probing, Vsynced, Sleeping };
    int64_t medianInterval() const;
    double latePercentileMs(double q) const;

    int64_t period_ = 0;
    bool claimed_ = false;
    bool held_ = true;
    State state_ = State::Sleeping;
    int64_t lastPresent_ = 0;  // 0: none yet
    int64_t deadline_ = 0;     // of the next frame while sleeping; 0: not set
    // The last intervals between presents, oldest overwritten first.
    std::array<int64_t, kProbePresents> intervals_{};
    int intervalCount_ = 0;
    // Sleep lateness in steps of 20 microseconds; the last bucket takes the rest.
    static constexpr int kLateStepNs = 20'000;
    std::array<uint32_t, 500> late_{};
    uint64_t sleeps_ = 0;
    uint64_t presents_ = 0;
    int64_t firstPresent_ = 0, latestPresent_ = 0;
};

}  // namespace eng
