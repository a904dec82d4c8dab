// ActionManager: per-target action lists stepped once a tick. Removal only clears a slot
// (and cancels the action), so a step that stops actions — its own included — never pulls
// the list out from under the loop; the lists are compacted when the step is over.
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace eng {

ActionManager* ActionManager::create() {
    return createAutoreleased<ActionManager>();
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        ENG_ASSERT(false, "ActionManager::addAction: action and target must be given");
        return;
    }
    Element* e = find(target);
    if (!e) {
        auto owned = std::make_unique<Element>();
        e = owned.get();
        e->target = target;
        e->paused = paused;
        target->retain();
        elements_.push_back(std::move(owned));
        index_[target] = e;
    }
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) {
        ENG_ASSERT(false, "runAction: the action is already running");
        return;
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::dropAction(Element& e, std::size_t i) {
    Action* a = e.actions[i];
    if (!a) return;
    e.actions[i] = nullptr;
    a->cancel();
    needsCompact_ = true;
    a->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] == action) {
            dropAction(*e, i);
            break;
        }
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            dropAction(*e, i);
            break;
        }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) dropAction(*e, i);
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    for (auto& e : elements_)
        for (std::size_t i = 0; i < e->actions.size(); ++i) dropAction(*e, i);
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

unsigned ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    unsigned n = 0;
    for (Action* a : e->actions) n += a ? 1 : 0;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

std::size_t ActionManager::targetCount() const {
    return index_.size();
}

void ActionManager::update(float dt) {
    if (updating_) return;
    updating_ = true;
    // Targets and actions added during the step start with the next one.
    const std::size_t targets = elements_.size();
    for (std::size_t ti = 0; ti < targets; ++ti) {
        Element* e = elements_[ti].get();
        if (e->paused) continue;
        const std::size_t count = e->actions.size();
        for (std::size_t ai = 0; ai < count; ++ai) {
            Action* a = e->actions[ai];
            if (!a) continue;
            // Held for the step: a callback inside it may stop it.
            a->retain();
            a->step(dt);
            if (!a->isCancelled() && a->isDone()) {
                a->stop();
                // The stop may have run game code too; the slot is still ours unless removed.
                if (e->actions[ai] == a) dropAction(*e, ai);
            }
            a->release();
            if (e->paused) break;  // a callback paused this target
        }
    }
    updating_ = false;
    if (needsCompact_) compact();
}

void ActionManager::compact() {
    std::vector<Node*> freed;
    freed.swap(freed_);  // reuses the buffer: no allocation per finished action
    for (auto& e : elements_) {
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr),
                         e->actions.end());
        if (e->actions.empty()) {
            e->dead = true;
            index_.erase(e->target);
            freed.push_back(e->target);
        }
    }
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                   [](const std::unique_ptr<Element>& e) { return e->dead; }),
                    elements_.end());
    needsCompact_ = false;
    // Last: releasing a target may destroy it, and its destructor calls back into us.
    for (Node* n : freed) n->release();
    freed.clear();
    if (freed_.empty()) freed_.swap(freed);
}

}  // namespace eng
