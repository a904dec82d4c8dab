// Selector: turns a (target, member function) pair into the callback the engine's menu items
// and actions call. The game's buttons name their handlers this way; the callback holds the
// target by plain pointer because every target owns (directly or through its scene) the
// node that calls it, so it always outlives the call.
#pragma once

#include <functional>

#include "engine/MenuItem.h"
#include "engine/Node.h"

// A button handler: receives the pressed item as sender.
template <class T>
eng::MenuCallback menu_selector(T* target, void (T::*handler)(eng::Ref*)) {
    if (!target || !handler) return {};
    return [target, handler](eng::Ref* sender) { (target->*handler)(sender); };
}

// An action callback: receives the node the finished action ran on.
using NodeCallback = std::function<void(eng::Node*)>;

template <class T>
NodeCallback callfuncN_selector(T* target, void (T::*handler)(eng::Node*)) {
    if (!target || !handler) return {};
    return [target, handler](eng::Node* node) { (target->*handler)(node); };
}
