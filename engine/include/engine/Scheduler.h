// Scheduler: the game thread's clock. Each tick it runs the per-frame updates (lowest
// priority value first), then the named timers, with the tick's dt multiplied by its time
// scale. A scheduler can tick another one, so a layer can own a clock of its own whose time
// scale slows only the nodes that run on it.
//
// Changes made from inside a callback (scheduling, unscheduling, pausing) are safe: removed
// entries are skipped at once and compacted after the tick, added ones start next tick.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace eng {

// Priority of the engine's own per-frame work (action managers, other schedulers): before
// every game update.
constexpr int kPrioritySystem = -0x7fffffff - 1;

class Scheduler : public Ref {
  public:
    static Scheduler* create();
    bool init() { return true; }
    ~Scheduler() override;

    // Seconds of game time per second of frame time (1 = normal; 0.8 = slow motion).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Advances everything scheduled here by dt * time scale.
    void update(float dt);

    // --- per-frame updates: one per target -----------------------------------------------
    // Calling again for the same target changes nothing (the first registration stays).
    void scheduleUpdate(const void* target, int priority, bool paused, UpdateCallback callback);
    // Convenience: this scheduler ticks `other` every frame (the other is retained).
    void scheduleScheduler(Scheduler* other, int priority = kPrioritySystem);
    void unscheduleScheduler(Scheduler* other);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // --- named timers ----------------------------------------------------------------------
    // Fires every `interval` seconds (0: every tick), `repeat` extra times (kRepeatForever:
    // until unscheduled), the first time after `delay`. The callback receives the time since
    // it last fired. Scheduling an existing key again only updates its interval.
    void schedule(const void* target, const std::string& key, UpdateCallback callback,
                  float interval, unsigned repeat, float delay, bool paused);
    void unschedule(const void* target, const std::string& key);
    bool isScheduled(const void* target, const std::string& key) const;
    // Timers and the update of the target.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Entries alive (tests of leaks and of unscheduling).
    std::size_t updateCount() const;
    std::size_t timerCount() const;

  public:
    Scheduler();

  private:
    struct UpdateEntry {
        const void* target;
        int priority;
        uint64_t order;
        bool paused;
        bool dead;
        UpdateCallback callback;
    };
    struct Timer {
        const void* target;
        std::string key;
        UpdateCallback callback;
        float interval;
        unsigned repeat;
        float delay;
        float elapsed;
        unsigned timesFired;
        bool useDelay;
        bool paused;
        bool dead;
    };
    UpdateEntry* findUpdate(const void* target);
    const UpdateEntry* findUpdate(const void* target) const;
    Timer* findTimer(const void* target, const std::string& key);
    const Timer* findTimer(const void* target, const std::string& key) const;
    void insertUpdate(UpdateEntry entry);
    void compact();
    bool fire(Timer& timer, float dt);  // true when the timer is used up

    // Sorted by priority, then registration order.
    std::vector<UpdateEntry> updates_;
    std::vector<UpdateEntry> pendingUpdates_;
    // unique_ptr so that a timer stays put while callbacks add others.
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<Timer>> pendingTimers_;
    std::vector<RefPtr<Scheduler>> ticked_;  // schedulers this one ticks
    float timeScale_ = 1.f;
    uint64_t nextOrder_ = 0;
    bool ticking_ = false;
    bool needsCompact_ = false;
};

}  // namespace eng
