// TouchDispatcher: ordered single-touch handlers with claiming and swallowing.
#include "engine/TouchDispatcher.h"

#include <algorithm>

#include "engine/Log.h"

namespace eng {

// Offers each new touch to the registered handlers in asking order and sends the rest of that
// touch only to those that claimed it. touchBegan records the claimers in touches_, and deliver
// passes them every move, end and cancel; keys go through dispatchKey to the first handler that
// takes them. While dispatching_ is above zero handlers_ keeps its size and order: removals only
// mark entries dead, and additions wait in pendingAdds_. endDispatch applies both once the
// outermost dispatch is over.
TouchDispatcher::~TouchDispatcher() = default;

namespace {
// Lower priority first; among equals the later registration first.
bool asksBefore(int pa, uint64_t oa, int pb, uint64_t ob) {
    return pa != pb ? pa < pb : oa > ob;
}
}  // namespace

// Dead entries are skipped, so a handler removed during a dispatch can register again before its
// old entry is swept. The pointer leads into a vector and holds only until the next insertion or
// sweep.
TouchDispatcher::Entry* TouchDispatcher::find(const TouchHandler* handler) {
    for (auto& e : handlers_)
        if (e.handler == handler && !e.dead) return &e;
    for (auto& e : pendingAdds_)
        if (e.handler == handler && !e.dead) return &e;
    return nullptr;
}

const TouchDispatcher::Entry* TouchDispatcher::find(const TouchHandler* handler) const {
    return const_cast<TouchDispatcher*>(this)->find(handler);
}

// Answers from handlers_ alone: a handler whose live entry still waits in pendingAdds_ counts as
// absent until the dispatch ends.
bool TouchDispatcher::alive(const TouchHandler* handler) const {
    for (auto& e : handlers_)
        if (e.handler == handler) return !e.dead;
    return false;
}

void TouchDispatcher::insert(const Entry& e) {
    // The entry's order number decides among equals: one with order 2 moved to priority 0, where
    // order 7 already sits, goes behind it.
    auto pos = std::find_if(handlers_.begin(), handlers_.end(), [&](const Entry& other) {
        return asksBefore(e.priority, e.order, other.priority, other.order);
    });
    handlers_.insert(pos, e);
}

void TouchDispatcher::addTargetedHandler(TouchHandler* handler, int priority, bool swallows) {
    if (!handler) return;
    // A second registration changes nothing, neither priority nor swallowing.
    if (find(handler)) return;
    Entry e{handler, priority, swallows, nextOrder_++, false};
    // An insertion now would shift entries under the index loop of touchBegan, and a handler could
    // be asked twice.
    if (dispatching_ > 0)
        pendingAdds_.push_back(e);
    else
        insert(e);
}

void TouchDispatcher::removeHandler(TouchHandler* handler) {
    for (auto& e : pendingAdds_)
        if (e.handler == handler) e.dead = true;
    for (auto& e : handlers_)
        if (e.handler == handler) e.dead = true;
    // Its claims go with it: no more events for a handler that left.
    for (auto& [id, t] : touches_)
        std::replace(t.claimers.begin(), t.claimers.end(), handler,
                     static_cast<TouchHandler*>(nullptr));
    if (dispatching_ == 0) endDispatch();
}

void TouchDispatcher::removeAllHandlers() {
    for (auto& e : pendingAdds_) e.dead = true;
    for (auto& e : handlers_) e.dead = true;
    for (auto& [id, t] : touches_) std::fill(t.claimers.begin(), t.claimers.end(), nullptr);
    if (dispatching_ == 0) endDispatch();
}

void TouchDispatcher::setPriority(TouchHandler* handler, int priority) {
    Entry* e = find(handler);
    if (!e || e->priority == priority) return;
    // Copied before the old entry is marked: the copy stays live and keeps its order number, and
    // the push or sweep below may invalidate e.
    Entry copy = *e;
    copy.priority = priority;
    e->dead = true;
    if (dispatching_ > 0) {
        pendingAdds_.push_back(copy);
    } else {
        endDispatch();
        insert(copy);
    }
}

bool TouchDispatcher::isRegistered(const TouchHandler* handler) const {
    return find(handler);
}

std::size_t TouchDispatcher::handlerCount() const {
    std::size_t n = 0;
    for (auto& e : handlers_) n += e.dead ? 0 : 1;
    for (auto& e : pendingAdds_) n += e.dead ? 0 : 1;
    return n;
}

void TouchDispatcher::endDispatch() {
    handlers_.erase(
        std::remove_if(handlers_.begin(), handlers_.end(), [](const Entry& e) { return e.dead; }),
        handlers_.end());
    // Dead entries are gone by now, so the queued ones are placed among live handlers only; one
    // added and removed within the same dispatch never gets in.
    std::vector<Entry> adds;
    adds.swap(pendingAdds_);
    for (auto& e : adds)
        if (!e.dead) insert(e);
}

// Pass hands the question on, while Block ends it with no holder: Pass, Take gives the second
// handler, Block, Take gives null. The loop runs over handlers_ itself, so keyAnswer must not
// register or remove handlers.
TouchHandler* TouchDispatcher::keyHolder() const {
    for (const Entry& e : handlers_) {
        if (e.dead) continue;
        switch (e.handler->keyAnswer()) {
            case TouchHandler::KeyAnswer::Take:
                return e.handler;
            case TouchHandler::KeyAnswer::Block:
                return nullptr;
            case TouchHandler::KeyAnswer::Pass:
                break;
        }
    }
    return nullptr;
}

std::vector<TouchHandler*> TouchDispatcher::keyTakers() const {
    std::vector<TouchHandler*> out;
    for (const Entry& e : handlers_) {
        if (e.dead) continue;
        const TouchHandler::KeyAnswer answer = e.handler->keyAnswer();
        if (answer == TouchHandler::KeyAnswer::Block) break;
        if (answer == TouchHandler::KeyAnswer::Take) out.push_back(e.handler);
    }
    return out;
}

bool TouchDispatcher::dispatchKey(KeyCode key) {
    keyFocusShown_ = true;
    TouchHandler* holder = keyHolder();
    if (!holder) return false;
    // The holder may add or remove handlers (a pressed button closes its overlay).
    ++dispatching_;
    const bool used = holder->onKey(key);
    --dispatching_;
    // Dispatches can nest, and a sweep by an inner one would move entries under the outer loop.
    if (dispatching_ == 0) endDispatch();
    return used;
}

void TouchDispatcher::touchBegan(int id, const Vec2& view, const Vec2& design) {
    if (!dispatchEvents_) return;
    keyFocusShown_ = false;
    // A begin for a finger we still track means we missed its end: cancel the old one.
    if (touches_.count(id)) deliver(id, Phase::Cancelled, view, design);
    Touch* touch = Touch::create(id);
    touch->setTouchInfo(view, design);
    ActiveTouch& active = touches_[id];
    active.touch = touch;
    active.claimers.clear();
    ++dispatching_;
    // Handlers registered during this loop do not see this begin, and one removed by an earlier
    // handler is found dead when its turn comes.
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        Entry e = handlers_[i];  // copy: the handler may register others
        if (e.dead) continue;
        if (e.handler->onTouchBegan(touch)) {
            // The handler may have unregistered itself inside onTouchBegan.
            auto it = touches_.find(id);
            // The touch was ended or cancelled from inside the handler, so nobody else is asked.
            if (it == touches_.end()) break;
            if (alive(e.handler)) it->second.claimers.push_back(e.handler);
            // Swallowing counts only together with a claim. If A claims, B claims and swallows,
            // then C is not asked, and A and B share the later events.
            if (e.swallows) break;
        }
    }
    --dispatching_;
    if (dispatching_ == 0) endDispatch();
    auto it = touches_.find(id);
    // Without a claimer the finger is forgotten, and deliver ignores its later moves and end.
    if (it != touches_.end() && it->second.claimers.empty()) touches_.erase(it);
}

void TouchDispatcher::touchMoved(int id, const Vec2& view, const Vec2& design) {
    if (!dispatchEvents_) return;
    deliver(id, Phase::Moved, view, design);
}

void TouchDispatcher::touchEnded(int id, const Vec2& view, const Vec2& design) {
    if (!dispatchEvents_) {
        // The claimers are not told, but the entry must go, or the next begin with this id would
        // be taken for a missed end.
        touches_.erase(id);
        return;
    }
    deliver(id, Phase::Ended, view, design);
}

void TouchDispatcher::touchCancelled(int id, const Vec2& view, const Vec2& design) {
    // Cancels pass even while dispatchEvents_ is off.
    deliver(id, Phase::Cancelled, view, design);
}

void TouchDispatcher::cancelAllTouches() {
    // The ids are collected first because deliver erases from touches_, and a handler may end
    // other touches too, hence the second look-up.
    std::vector<int> ids;
    for (auto& [id, t] : touches_) ids.push_back(id);
    for (int id : ids) {
        auto it = touches_.find(id);
        if (it == touches_.end()) continue;
        Touch* touch = it->second.touch.get();
        deliver(id, Phase::Cancelled, touch->getLocationInView(), touch->getLocation());
    }
}

void TouchDispatcher::deliver(int id, Phase phase, const Vec2& view, const Vec2& design) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    RefPtr<Touch> touch = it->second.touch;  // held: a handler may end the touch's life
    touch->setTouchInfo(view, design);
    std::vector<TouchHandler*> claimers = it->second.claimers;
    // Erased before the handlers run, so a cancelAllTouches from one of them cannot deliver this
    // touch a second time.
    if (phase != Phase::Moved) touches_.erase(it);
    ++dispatching_;
    for (TouchHandler* h : claimers) {
        // Null marks a claim withdrawn before the copy was made; alive catches a handler removed
        // by an earlier callback of this loop.
        if (!h || !alive(h)) continue;
        switch (phase) {
            case Phase::Moved:
                h->onTouchMoved(touch.get());
                break;
            case Phase::Ended:
                h->onTouchEnded(touch.get());
                break;
            case Phase::Cancelled:
                h->onTouchCancelled(touch.get());
                break;
        }
    }
    --dispatching_;
    if (dispatching_ == 0) endDispatch();
}

}  // namespace eng
