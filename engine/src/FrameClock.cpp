// FrameClock: vsync believed from measured presents, else sleeping to fixed deadlines.
#include "engine/FrameClock.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/Log.h"

namespace eng {

namespace {
constexpr int64_t kSecond = 1'000'000'000;

int64_t steadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

FrameClock::FrameClock(int refreshHz, bool vsyncClaimed) : claimed_(vsyncClaimed) {
    setRefreshRate(refreshHz);
}

void FrameClock::setRefreshRate(int refreshHz) {
    period_ = kSecond / (refreshHz > 0 ? refreshHz : 60);
    state_ = claimed_ ? State::Probing : State::Sleeping;
    intervalCount_ = 0;
    lastPresent_ = 0;
    deadline_ = 0;
}

int64_t FrameClock::medianInterval() const {
    const int n = std::min(intervalCount_, kProbePresents);
    std::array<int64_t, kProbePresents> sorted = intervals_;
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.begin() + n);
    return sorted[std::size_t(n / 2)];
}

int64_t FrameClock::presented(int64_t now) {
    if (lastPresent_ != 0 && state_ != State::Sleeping) {
        intervals_[std::size_t(intervalCount_ % kProbePresents)] = now - lastPresent_;
        // A vsynced window times every present for as long as it runs: the count wraps
        // within the ring's second turn instead of growing to overflow months later.
        if (++intervalCount_ == 2 * kProbePresents) intervalCount_ = kProbePresents;
        // A present that waits for the display comes one period after the last (or a whole
        // number of periods, when a frame is missed); one that does not comes as soon as the
        // frame is drawn. Three quarters of a period tells them apart.
        if (intervalCount_ >= kProbePresents) {
            const bool waits = medianInterval() * 4 >= period_ * 3;
            if (state_ == State::Probing) {
                state_ = waits ? State::Vsynced : State::Sleeping;
                Log::print(waits ? "window: presents wait for the display; paced by vsync"
                                 : "window: presents do not wait for the display; paced by "
                                   "the frame clock at %.0f Hz",
                           refreshHz());
            } else if (!waits) {
                state_ = State::Sleeping;
                Log::print(
                    "window: presents stopped waiting for the display; paced by the "
                    "frame clock at %.0f Hz",
                    refreshHz());
            }
        }
    }
    lastPresent_ = now;
    if (state_ != State::Sleeping) return 0;
    // Deadlines one period apart keep the rate exact whatever each sleep's error; a loop
    // that fell more than a period behind (a stall, a dragged window) starts afresh instead
    // of racing to catch up.
    deadline_ = deadline_ == 0 ? now + period_ : deadline_ + period_;
    if (deadline_ <= now) {
        if (now - deadline_ > period_) deadline_ = now;
        return 0;
    }
    return deadline_;
}

void FrameClock::woke(int64_t wakeAt, int64_t now) {
    const int64_t late = std::max<int64_t>(0, now - wakeAt);
    const std::size_t bucket =
        std::size_t(std::min<int64_t>(late / kLateStepNs, int64_t(late_.size()) - 1));
    ++late_[bucket];
    ++sleeps_;
}

void FrameClock::holdAfterPresent() {
    const int64_t now = steadyNow();
    if (presents_++ == 0) firstPresent_ = now;
    latestPresent_ = now;
    if (const int64_t wakeAt = held_ ? presented(now) : 0) {
#ifdef __EMSCRIPTEN__
        // A page lives only while its loop gives the browser its turn: wait by yielding.
        emscripten_sleep(unsigned(std::max<int64_t>(0, (wakeAt - now) / 1000000)));
#else
        std::this_thread::sleep_until(
            std::chrono::steady_clock::time_point(std::chrono::nanoseconds(wakeAt)));
#endif
        woke(wakeAt, steadyNow());
    }
#ifdef __EMSCRIPTEN__
    else {
        emscripten_sleep(0);
    }
#endif
}

PresentFigures FrameClock::figures() const {
    PresentFigures f;
    f.presents = presents_;
    if (presents_ > 1)
        f.perSecond = double(presents_ - 1) * 1e9 / double(latestPresent_ - firstPresent_);
    f.refreshHz = refreshHz();
    f.vsync = vsyncBelieved();
    f.lateMedianMs = lateMedianMs();
    f.lateP99Ms = lateP99Ms();
    return f;
}

double FrameClock::latePercentileMs(double q) const {
    if (sleeps_ == 0) return 0.0;
    const uint64_t rank = uint64_t(q * double(sleeps_ - 1));
    uint64_t seen = 0;
    for (std::size_t i = 0; i < late_.size(); ++i) {
        seen += late_[i];
        if (seen > rank) return double((int64_t(i) + 1) * kLateStepNs) / 1e6;
    }
    return double(int64_t(late_.size()) * kLateStepNs) / 1e6;
}

}  // namespace eng
