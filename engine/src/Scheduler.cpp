// Scheduler: per-frame updates by priority and named timers, with a time scale. Entries are
// flagged dead when removed and compacted after the tick, so callbacks may schedule and
// unschedule freely; nothing is allocated on the per-frame path once entries exist.
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Log.h"

namespace eng {

// Each update() runs the per-target callbacks in priority order and then the keyed timers, all
// with the scaled time step. During that walk additions wait in pending lists and removals only
// mark entries dead, so the lists being walked keep their size; compact() afterwards drops the
// dead, merges the pending and lets go of schedulers no longer ticked. Lookups cover both lists
// and skip dead entries, so a target can be removed and added again within one tick. Targets serve
// as plain address keys and their entries do not retain them.
Scheduler* Scheduler::create() {
    return createAutoreleased<Scheduler>();
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

// --- per-frame updates -----------------------------------------------------------------------

Scheduler::UpdateEntry* Scheduler::findUpdate(const void* target) {
    // The result points into a vector, so it must not be kept across an insertion or a compaction.
    for (auto& e : updates_)
        if (e.target == target && !e.dead) return &e;
    for (auto& e : pendingUpdates_)
        if (e.target == target && !e.dead) return &e;
    return nullptr;
}

const Scheduler::UpdateEntry* Scheduler::findUpdate(const void* target) const {
    return const_cast<Scheduler*>(this)->findUpdate(target);
}

void Scheduler::insertUpdate(UpdateEntry entry) {
    auto pos = std::upper_bound(
        updates_.begin(), updates_.end(), entry, [](const UpdateEntry& a, const UpdateEntry& b) {
            // Lower priorities run first, and equal ones run in the order they were scheduled,
            // since order comes from a rising counter. This also holds for entries that waited in
            // the pending list.
            return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
        });
    updates_.insert(pos, std::move(entry));
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused,
                               UpdateCallback callback) {
    if (!target || !callback) return;
    // A second call for a target already scheduled changes nothing: the first callback and
    // priority stay.
    if (findUpdate(target)) return;
    // A target paused as a whole (its timers) stays paused for new entries too.
    if (isTargetPaused(target)) paused = true;
    UpdateEntry entry{target, priority, nextOrder_++, paused, false, std::move(callback)};
    if (ticking_)
        pendingUpdates_.push_back(std::move(entry));
    else
        insertUpdate(std::move(entry));
}

void Scheduler::scheduleScheduler(Scheduler* other, int priority) {
    if (!other || other == this || findUpdate(other)) return;
    // The callback captures a bare pointer, and this reference is what keeps the other scheduler
    // alive while it is ticked.
    ticked_.emplace_back(other);
    scheduleUpdate(other, priority, false, [other](float dt) { other->update(dt); });
}

void Scheduler::unscheduleScheduler(Scheduler* other) {
    unscheduleUpdate(other);
    // Keep the reference until the tick is over: the other may be mid-update right now.
    if (!ticking_)
        ticked_.erase(std::remove(ticked_.begin(), ticked_.end(), other), ticked_.end());
    else
        needsCompact_ = true;
}

void Scheduler::unscheduleUpdate(const void* target) {
    if (UpdateEntry* e = findUpdate(target)) {
        // During a tick the entry may be the one whose callback is running; erasing it now would
        // destroy that function in mid-call.
        e->dead = true;
        needsCompact_ = true;
        if (!ticking_) compact();
    }
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    return findUpdate(target) != nullptr;
}

// --- timers ----------------------------------------------------------------------------------

Scheduler::Timer* Scheduler::findTimer(const void* target, const std::string& key) {
    // Timers sit behind unique_ptr, so a Timer keeps its address when entries move within the
    // vector.
    for (auto& t : timers_)
        if (t->target == target && !t->dead && t->key == key) return t.get();
    for (auto& t : pendingTimers_)
        if (t->target == target && !t->dead && t->key == key) return t.get();
    return nullptr;
}

const Scheduler::Timer* Scheduler::findTimer(const void* target, const std::string& key) const {
    return const_cast<Scheduler*>(this)->findTimer(target, key);
}

void Scheduler::schedule(const void* target, const std::string& key, UpdateCallback callback,
                         float interval, unsigned repeat, float delay, bool paused) {
    if (!target || !callback) {
        ENG_ASSERT(false, "Scheduler::schedule: target and callback must be given");
        return;
    }
    // Scheduling an existing key changes only the interval; the callback, repeat count, delay,
    // pause state and elapsed time remain. A shorter interval that has already elapsed fires on
    // the next tick, once any delay is over.
    if (Timer* existing = findTimer(target, key)) {
        existing->interval = interval;
        return;
    }
    // Only a positive delay switches on the delay phase. Without one, the first call waits for a
    // whole interval.
    auto timer = std::make_unique<Timer>(Timer{target, key, std::move(callback), interval, repeat,
                                               delay, 0.f, 0, delay > 0.f, paused, false});
    if (isTargetPaused(target)) timer->paused = true;
    if (ticking_)
        pendingTimers_.push_back(std::move(timer));
    else
        timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    if (Timer* t = findTimer(target, key)) {
        t->dead = true;
        needsCompact_ = true;
        if (!ticking_) compact();
    }
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    return findTimer(target, key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    bool any = false;
    for (auto& t : timers_)
        if (t->target == target && !t->dead) t->dead = any = true;
    // Pending entries are marked too, or something added earlier in this tick would come to life
    // after it.
    for (auto& t : pendingTimers_)
        if (t->target == target && !t->dead) t->dead = any = true;
    for (auto& e : updates_)
        if (e.target == target && !e.dead) e.dead = any = true;
    for (auto& e : pendingUpdates_)
        if (e.target == target && !e.dead) e.dead = any = true;
    if (any) {
        needsCompact_ = true;
        if (!ticking_) compact();
    }
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) t->dead = true;
    for (auto& t : pendingTimers_) t->dead = true;
    for (auto& e : updates_) e.dead = true;
    for (auto& e : pendingUpdates_) e.dead = true;
    needsCompact_ = true;
    // In the middle of a tick the references stay, because one of those schedulers may be running;
    // the compaction at the end drops them.
    if (!ticking_) {
        compact();
        ticked_.clear();
    }
}

void Scheduler::pauseTarget(const void* target) {
    // A target has at most one live update entry, so one lookup is enough, while it may own many
    // timers.
    if (UpdateEntry* e = findUpdate(target)) e->paused = true;
    for (auto& t : timers_)
        if (t->target == target) t->paused = true;
    for (auto& t : pendingTimers_)
        if (t->target == target) t->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    if (UpdateEntry* e = findUpdate(target)) e->paused = false;
    for (auto& t : timers_)
        if (t->target == target) t->paused = false;
    for (auto& t : pendingTimers_)
        if (t->target == target) t->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    // One entry answers for the whole target: its update entry if it has one, otherwise its first
    // live timer.
    if (const UpdateEntry* e = findUpdate(target)) return e->paused;
    for (auto& t : timers_)
        if (t->target == target && !t->dead) return t->paused;
    for (auto& t : pendingTimers_)
        if (t->target == target && !t->dead) return t->paused;
    return false;
}

std::size_t Scheduler::updateCount() const {
    std::size_t n = 0;
    for (auto& e : updates_) n += e.dead ? 0 : 1;
    for (auto& e : pendingUpdates_) n += e.dead ? 0 : 1;
    return n;
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (auto& t : timers_) n += t->dead ? 0 : 1;
    for (auto& t : pendingTimers_) n += t->dead ? 0 : 1;
    return n;
}

// --- the tick --------------------------------------------------------------------------------

// A timer fires at most once per tick; after a long hitch it does not fire a burst to catch
// up (the backlog beyond one interval is dropped).
bool Scheduler::fire(Timer& t, float dt) {
    t.elapsed += dt;
    if (t.useDelay) {
        // Summed float steps can end just short of the due time, and without the tolerance the
        // call would slip to the next tick.
        if (t.elapsed + kTimeEpsilon < t.delay) return false;
        float since = t.elapsed;
        // The delay stands in for the first interval, and the excess counts toward the next. With
        // a delay of 1 and 1.1 elapsed, the callback receives 1.1 and 0.1 is carried over.
        t.elapsed -= t.delay;
        if (t.elapsed < 0.f) t.elapsed = 0.f;
        t.useDelay = false;
        t.callback(since);
    } else {
        if (t.elapsed + kTimeEpsilon < t.interval) return false;
        float since = t.elapsed;
        // With an interval of 0.5, 0.6 elapsed carries 0.1 over, but 1.3 would leave 0.8, more
        // than an interval, and is reset to 0. A zero interval fires on every tick.
        t.elapsed = t.interval > 0.f ? t.elapsed - t.interval : 0.f;
        if (t.elapsed < 0.f || t.elapsed >= t.interval) t.elapsed = 0.f;
        t.callback(since);
    }
    ++t.timesFired;
    // repeat counts the calls after the first: 0 fires once and is finished, 2 fires three times.
    return t.repeat != kRepeatForever && t.timesFired > t.repeat;
}

void Scheduler::update(float dt) {
    if (ticking_) return;  // a scheduler never ticks itself re-entrantly
    // A nested scheduler receives the scaled step and applies its own scale on top: two scales of
    // 0.5 turn 0.02 into 0.005.
    dt *= timeScale_;
    ticking_ = true;
    // Entries added during the tick wait in the pending lists, so these sizes are stable.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry& e = updates_[i];
        // Checked at each entry's turn, so a removal or pause made by an earlier callback takes
        // effect within the same tick.
        if (e.dead || e.paused) continue;
        e.callback(dt);
    }
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = *timers_[i];
        if (t.dead || t.paused) continue;
        // The callback may have unscheduled its own timer, which is then already marked.
        if (fire(t, dt) && !t.dead) {
            t.dead = true;
            needsCompact_ = true;
        }
    }
    ticking_ = false;
    if (needsCompact_ || !pendingUpdates_.empty() || !pendingTimers_.empty()) compact();
}

void Scheduler::compact() {
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                  [](const UpdateEntry& e) { return e.dead; }),
                   updates_.end());
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const std::unique_ptr<Timer>& t) { return t->dead; }),
                  timers_.end());
    if (!pendingUpdates_.empty()) {
        std::vector<UpdateEntry> pending;
        pending.swap(pendingUpdates_);
        // Entries added and removed within the same tick are dropped here without ever having run.
        for (auto& e : pending)
            if (!e.dead) insertUpdate(std::move(e));
    }
    for (auto& t : pendingTimers_)
        if (!t->dead) timers_.push_back(std::move(t));
    pendingTimers_.clear();
    // Drop the references to schedulers no longer ticked.
    ticked_.erase(std::remove_if(ticked_.begin(), ticked_.end(),
                                 [this](const RefPtr<Scheduler>& s) {
                                     // This runs after the pending entries are merged, so a
                                     // scheduler removed and added again during the tick keeps its
                                     // reference.
                                     return findUpdate(s.get()) == nullptr;
                                 }),
                  ticked_.end());
    needsCompact_ = false;
}

}  // namespace eng
