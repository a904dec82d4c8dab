// NotificationCenter: (target, name) observers called in the order they were added.
#include "engine/NotificationCenter.h"

#include <algorithm>

namespace eng {

namespace {
// Keeps one flat list of observers and calls those whose name matches a posted notice. While a
// post is running, removal only flags entries as dead, and the outermost post sweeps them out at
// its end, so the indices of running loops stay valid. posting_ counts nested posts and tells the
// removal methods whether they may erase at once. The single instance is built on first use, and
// again if asked for after destroyInstance.
NotificationCenter* gCenter = nullptr;
}

NotificationCenter* NotificationCenter::getInstance() {
    if (!gCenter) gCenter = new NotificationCenter();
    return gCenter;
}

void NotificationCenter::destroyInstance() {
    delete gCenter;
    gCenter = nullptr;
}

void NotificationCenter::addObserver(const void* target, const std::string& name,
                                     Callback callback) {
    // A second add of the same target and name is ignored and the first callback stays. Dead
    // entries do not count, so an observer removed and added again during a post gets a fresh
    // entry.
    for (auto& o : observers_)
        if (!o.dead && o.target == target && o.name == name) return;
    observers_.push_back({target, name, std::make_shared<Callback>(std::move(callback)), false});
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (auto& o : observers_)
        if (o.target == target && o.name == name) o.dead = true;
    if (posting_ == 0)
        observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                        [](const Observer& o) { return o.dead; }),
                         observers_.end());
}

void NotificationCenter::removeAllObservers(const void* target) {
    for (auto& o : observers_)
        if (o.target == target) o.dead = true;
    if (posting_ == 0)
        observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                        [](const Observer& o) { return o.dead; }),
                         observers_.end());
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++posting_;
    // Observers added while posting are not called for this notice.
    const std::size_t count = observers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (observers_[i].dead || observers_[i].name != name) continue;
        // The callback may add observers and so move the vector's storage; this copy of the
        // pointer keeps the callable alive while it runs.
        std::shared_ptr<Callback> cb = observers_[i].callback;
        if (*cb) (*cb)(object);
    }
    if (--posting_ == 0)
        observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                        [](const Observer& o) { return o.dead; }),
                         observers_.end());
}

std::size_t NotificationCenter::observerCount() const {
    std::size_t n = 0;
    for (auto& o : observers_) n += o.dead ? 0 : 1;
    return n;
}

}  // namespace eng
