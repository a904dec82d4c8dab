// KeypadDispatcher: key presses, releases and the stick to every registered handler, in
// registration order.
#include "engine/KeypadDispatcher.h"

#include <algorithm>

namespace eng {

// A handler added during a dispatch waits in pendingAdds_, so it first hears the next event rather
// than the current one. Null and already registered handlers are ignored. One removed earlier in
// the same dispatch no longer counts as registered, so it can be added again and then moves to the
// end of the order.
void KeypadDispatcher::addHandler(KeypadHandler* handler) {
    if (!handler || isRegistered(handler)) return;
    if (dispatching_ > 0)
        pendingAdds_.push_back(handler);
    else
        handlers_.push_back({handler, false});
}

void KeypadDispatcher::removeHandler(KeypadHandler* handler) {
    pendingAdds_.erase(std::remove(pendingAdds_.begin(), pendingAdds_.end(), handler),
                       pendingAdds_.end());
    // While a dispatch runs, the entry is only marked dead: erasing it would shift later entries
    // under the index in forEach and skip one. A dead handler gets no further calls, even in the
    // current event.
    for (auto& e : handlers_)
        if (e.handler == handler) e.dead = true;
    if (dispatching_ == 0)
        handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                       [](const Entry& e) { return e.dead; }),
                        handlers_.end());
}

bool KeypadDispatcher::isRegistered(const KeypadHandler* handler) const {
    for (auto& e : handlers_)
        if (e.handler == handler && !e.dead) return true;
    return std::find(pendingAdds_.begin(), pendingAdds_.end(), handler) != pendingAdds_.end();
}

std::size_t KeypadDispatcher::handlerCount() const {
    std::size_t n = pendingAdds_.size();
    for (auto& e : handlers_) n += e.dead ? 0 : 1;
    return n;
}

template <class F>
void KeypadDispatcher::forEach(F&& call) {
    // This is a depth, not a flag, because a handler may dispatch again from inside its call. Only
    // the outermost level, back at zero, may compact the list and append the waiting handlers.
    ++dispatching_;
    for (std::size_t i = 0; i < handlers_.size(); ++i)
        if (!handlers_[i].dead) call(handlers_[i].handler);
    if (--dispatching_ == 0) {
        handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                       [](const Entry& e) { return e.dead; }),
                        handlers_.end());
        for (KeypadHandler* h : pendingAdds_) handlers_.push_back({h, false});
        pendingAdds_.clear();
    }
}

void KeypadDispatcher::dispatch(KeyCode key) {
    forEach([key](KeypadHandler* h) {
        switch (key) {
            case KeyCode::Back:
                h->keyBackClicked();
                break;
            case KeyCode::Menu:
                h->keyMenuClicked();
                break;
            default:
                h->keyPressed(key);
                break;
        }
    });
}

void KeypadDispatcher::dispatchRelease(KeyCode key) {
    forEach([key](KeypadHandler* h) { h->keyReleased(key); });
}

void KeypadDispatcher::dispatchStick(float x) {
    forEach([x](KeypadHandler* h) { h->stickMoved(x); });
}

}  // namespace eng
