// TouchDispatcher: hands each touch to single-touch handlers in a fixed order. Lower
// priority values are asked first; among equal values the handler registered last is asked
// first. A handler that claims a touch (onTouchBegan returns true) gets that touch's moves,
// end and cancellation; if it swallows, handlers after it never see the touch. Handlers
// added or removed while a touch is being dispatched take effect after that dispatch (a
// removed one is not called again even within it). Handlers are not retained: layers
// unregister when they leave the stage.
//
// Keys follow touches. The handler that holds the keys is the first one, in the order
// touches are asked, whose keyAnswer() is Take (a menu with something to press); a handler
// answering Block before it (a modal layer with no menu of its own) keeps the keys from
// everything below; keyTakers() lists every handler that would take keys before such a
// Block, in that order (the menus of one screen share the keys, see Menu.h). dispatchKey()
// offers a key to the holder; a key it does not use goes on to the keypad handlers. The last input
// decides whether the focus marker shows: a key shows it, a touch hides it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/KeypadDispatcher.h"
#include "engine/Ref.h"
#include "engine/Touch.h"

namespace eng {

class TouchHandler {
  public:
    virtual ~TouchHandler() = default;
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}

    enum class KeyAnswer { Pass, Take, Block };
    // Whether this handler would hold the keys now (see the dispatcher).
    virtual KeyAnswer keyAnswer() const { return KeyAnswer::Pass; }
    // A key for the holder; false when it did not use it.
    virtual bool onKey(KeyCode) { return false; }
};

class TouchDispatcher {
  public:
    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // A handler already registered keeps its first registration.
    void addTargetedHandler(TouchHandler* handler, int priority, bool swallows);
    void removeHandler(TouchHandler* handler);
    void removeAllHandlers();
    void setPriority(TouchHandler* handler, int priority);
    bool isRegistered(const TouchHandler* handler) const;
    std::size_t handlerCount() const;

    // When off, touches are dropped (scene transitions).
    void setDispatchEvents(bool on) { dispatchEvents_ = on; }
    bool isDispatchingEvents() const { return dispatchEvents_; }

    // Entry points, locations already converted: window pixels (y down) and design points.
    void touchBegan(int id, const Vec2& viewPixels, const Vec2& designPoint);
    void touchMoved(int id, const Vec2& viewPixels, const Vec2& designPoint);
    void touchEnded(int id, const Vec2& viewPixels, const Vec2& designPoint);
    void touchCancelled(int id, const Vec2& viewPixels, const Vec2& designPoint);
    // Cancels every touch in progress (its claimers get onTouchCancelled).
    void cancelAllTouches();
    std::size_t activeTouchCount() const { return touches_.size(); }

    // The handler that holds the keys now, or nullptr.
    TouchHandler* keyHolder() const;
    std::vector<TouchHandler*> keyTakers() const;
    // Offers the key to the holder; false when there is none or it did not use the key.
    bool dispatchKey(KeyCode key);
    // True after a key, false after a touch: a focus marker shows only for key players.
    bool isKeyFocusShown() const { return keyFocusShown_; }

  private:
    struct Entry {
        TouchHandler* handler;
        int priority;
        bool swallows;
        uint64_t order;  // registration counter; higher is asked first among equals
        bool dead;
    };
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<TouchHandler*> claimers;  // in asking order
    };
    enum class Phase { Moved, Ended, Cancelled };
    void deliver(int id, Phase phase, const Vec2& view, const Vec2& design);
    void insert(const Entry& e);
    Entry* find(const TouchHandler* handler);
    const Entry* find(const TouchHandler* handler) const;
    bool alive(const TouchHandler* handler) const;
    void endDispatch();

    std::vector<Entry> handlers_;  // in asking order
    std::vector<Entry> pendingAdds_;
    std::unordered_map<int, ActiveTouch> touches_;
    uint64_t nextOrder_ = 0;
    int dispatching_ = 0;
    bool dispatchEvents_ = true;
    bool keyFocusShown_ = false;
};

}  // namespace eng
