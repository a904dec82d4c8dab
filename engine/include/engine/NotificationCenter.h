// NotificationCenter: named broadcasts inside the game thread ("event_come_to_foreground").
// Observers are keyed by (target, name); removing observers while a notice is being posted
// is safe (a removed observer is not called).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace eng {

class NotificationCenter {
  public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();
    static void destroyInstance();

    // Adding the same (target, name) again is ignored.
    void addObserver(const void* target, const std::string& name, Callback callback);
    void removeObserver(const void* target, const std::string& name);
    void removeAllObservers(const void* target);
    void postNotification(const std::string& name, Ref* object = nullptr);
    std::size_t observerCount() const;

  private:
    struct Observer {
        const void* target;
        std::string name;
        std::shared_ptr<Callback> callback;  // shared: survives removal during its own call
        bool dead;
    };
    std::vector<Observer> observers_;
    int posting_ = 0;
};

}  // namespace eng
