// ActionManager: runs the actions of its targets, one list per target. It retains each
// action and, while the target has actions, the target. A paused target keeps its actions
// without stepping them. Removing actions while they step (a callback that stops its own
// node's actions, removes the node, or starts new actions) is safe: removed actions never
// run again, not even later in the same frame, and the lists are compacted after the step.
//
// A node retains the manager it runs on, so a manager of one's own (a play layer's clock)
// is cleared with removeAllActions() by its owner when done, which lets the nodes go.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"

namespace eng {

class Action;
class Node;

class ActionManager : public Ref {
  public:
    static ActionManager* create();
    bool init() { return true; }
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, Node* target) const;
    unsigned getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every action of every unpaused target by dt.
    void update(float dt);

    // Targets with at least one action (tests and benchmarks).
    std::size_t targetCount() const;

  public:
    ActionManager();

  private:
    struct Element {
        Node* target;                  // retained while the element exists
        std::vector<Action*> actions;  // retained; null once removed
        bool paused = false;
        bool dead = false;
    };
    Element* find(const Node* target) const;
    void dropAction(Element& element, std::size_t index);
    void compact();

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> index_;
    std::vector<Node*> freed_;  // scratch of compact()
    bool updating_ = false;
    bool needsCompact_ = false;
};

}  // namespace eng
