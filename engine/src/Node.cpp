// Node: the scene tree, its geometry, colour cascade, lifecycle, and the bridge to the
// action manager and scheduler a node runs on.
#include "engine/Node.h"

#include <unordered_set>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace eng {

namespace {
// Keeps a tree of nodes and carries position, tint, running state and drawing down it. A parent
// holds one reference per child: addChild takes it and detachChild hands it to the autorelease
// pool. children_ may contain null holes left by removals, so code reading it directly must check
// for null or compact first, and each child's slot_ must match its index. Entering the stage
// resumes a node's actions and timers, leaving pauses them, and cleanup() drops them. visit()
// sorts the children, then draws them round the node's own content, using cached local matrices.
std::atomic<std::size_t> gLiveNodes{0};
// Arrival counter shared by all nodes: equal z-orders draw in the order they were added.
unsigned gArrival = 0;

// The children as they are now; walks that call out to game code (lifecycle) use it so a
// child that removes a sibling does not make the walk skip or repeat anyone.
std::vector<Node*> snapshot(const std::vector<Node*>& children) {
    // Holes are dropped. The pointers outlive a removal during the walk because detachChild
    // releases through the pool; the walks still check parent_ to pass over children that have
    // left.
    std::vector<Node*> out;
    out.reserve(children.size());
    for (Node* child : children)
        if (child) out.push_back(child);
    return out;
}
}  // namespace

Node* Node::create() {
    return createAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

Node::Node() {
    ++gLiveNodes;
    Director* director = Director::getInstance();
    actionManager_ = director->getActionManager();
    scheduler_ = director->getScheduler();
    if (actionManager_) actionManager_->retain();
    if (scheduler_) scheduler_->retain();
}

Node::~Node() {
    for (Node* child : children_) {
        if (!child) continue;
        // A child that is also held elsewhere survives this release and must not keep a pointer to
        // a dead parent.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    if (actionManager_) {
        // The manager and the scheduler know this node as a target, and the update callback
        // captures this, so both must forget it before it goes.
        actionManager_->removeAllActionsFromTarget(this);
        actionManager_->release();
    }
    if (scheduler_) {
        scheduler_->unscheduleAllForTarget(this);
        scheduler_->release();
    }
    if (userObject_) userObject_->release();
    --gLiveNodes;
}

std::size_t Node::liveNodeCount() {
    return gLiveNodes.load();
}

// --- tree ------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->zOrder_ : 0);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        ENG_ASSERT(false, "Argument must be non-nil");
        return;
    }
    if (child->parent_) {
        ENG_ASSERT(false, "child already added. It can't be added again");
        return;
    }
    // Walks up from this node. Linking in an ancestor would make a cycle, and the recursive walks
    // would never end.
    for (const Node* n = this; n; n = n->parent_)
        if (n == child) {
            ENG_ASSERT(false, "a node cannot be its own child or descendant");
            return;
        }
    child->retain();
    insertChild(child, zOrder);
    child->tag_ = tag;
    child->parent_ = this;
    // Takes on the parent's tint, or the default used without a parent if this node does not
    // cascade, before the enter handlers run.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B{});
    // A child joining a running parent gets both enter calls here; otherwise it waits for the
    // parent's own.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    reorderDirty_ = true;
    child->zOrder_ = zOrder;
    child->arrival_ = ++gArrival;
    // slot_ is the child's index, which lets detachChild find it without a search.
    child->slot_ = children_.size();
    children_.push_back(child);
}

const std::vector<Node*>& Node::getChildren() const {
    // Callers get a list without nulls, but it is the live vector: adding or removing children
    // while looping over it upsets the loop.
    if (holes_) compactChildren();
    return children_;
}

void Node::compactChildren() const {
    std::size_t kept = 0;
    for (Node* child : children_) {
        if (!child) continue;
        // Writes never pass the read position, so this works in place. [A, null, B] becomes [A,
        // B], with B's slot going from 2 to 1.
        child->slot_ = kept;
        children_[kept++] = child;
    }
    children_.resize(kept);
    holes_ = 0;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child && child->tag_ == tag) return child;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        // Layers remove their short-lived effects by tag whether or not they are still there:
        // one line per tag is enough to see it happen.
        static std::unordered_set<int> told;
        // The set is shared by all nodes, so a tag is logged once per run of the program,
        // whichever node lacks it.
        if (told.insert(tag).second) ENG_INFO("removeChildByTag: child not found (tag %d)", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // From the back: each detach then shortens the list instead of leaving a hole.
    while (!children_.empty()) {
        if (Node* last = children_.back())
            detachChild(last, cleanup);
        else
            children_.pop_back(), --holes_;
    }
}

// The child leaves at once but is only released with the frame's pool, so whoever is
// walking the tree or running the child's callback right now keeps a valid pointer.
void Node::detachChild(Node* child, bool cleanup) {
    if (running_ && child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the actions and timers stay registered but paused, and resume if the child
    // enters the stage again.
    if (cleanup) child->cleanup();
    // The exit handlers may already have taken it away.
    if (child->parent_ != this || child->slot_ >= children_.size() ||
        children_[child->slot_] != child)
        return;
    // The last entry can simply go. Another one becomes a hole, so its siblings keep their indexes
    // and a visit() walk in progress does not skip one.
    if (child->slot_ + 1 == children_.size()) {
        children_.pop_back();
    } else {
        children_[child->slot_] = nullptr;
        ++holes_;
    }
    while (!children_.empty() && !children_.back()) children_.pop_back(), --holes_;
    // Compacts only once there are more than 16 holes and they outnumber the live children, which
    // keeps mass removal cheap: with 40 entries, 21 holes compact and 20 do not.
    if (holes_ > 16 && holes_ * 2 > children_.size()) compactChildren();
    child->parent_ = nullptr;
    child->autorelease();
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    reorderDirty_ = true;
    // A fresh arrival number puts the child after siblings of equal z, even when its own z does
    // not change.
    child->arrival_ = ++gArrival;
    child->zOrder_ = zOrder;
}

void Node::setZOrder(int z) {
    // Without a parent the value is only stored; addChild(child) picks it up later.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        zOrder_ = z;
}

void Node::sortAllChildren() {
    // Holes go first because the comparison dereferences the entries.
    if (holes_) compactChildren();
    if (!reorderDirty_) return;
    // Arrival numbers are unique, so an unstable (allocation-free) sort gives a total order.
    std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        // Children with (z, arrival) of (0, 5), (0, 7) and (-1, 9) end up in the order 9, 5, 7.
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    // Sorting moved the entries, and detachChild relies on slot_ matching the index.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->slot_ = i;
    reorderDirty_ = false;
}

// --- geometry --------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    position_ = p;
    // Only the local matrix is cached. World matrices are worked out on demand, so the children
    // need no marking when this node moves.
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& a) {
    anchor_ = a;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(const Size& s) {
    contentSize_ = s;
    transformDirty_ = true;
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    transformDirty_ = true;
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    transformDirty_ = true;
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    transformDirty_ = true;
}

float Node::getScale() const {
    ENG_ASSERT(scaleX_ == scaleY_, "Node#scale. ScaleX != ScaleY. Don't know which one to return");
    return scaleX_;
}

void Node::setRotation(float degreesClockwise) {
    rotation_ = degreesClockwise;
    transformDirty_ = true;
}

// Scale, then rotate (clockwise, y up) about the anchor, then move the anchor to the
// position; with the anchor ignored the node's origin goes to the position instead.
AffineTransform Node::nodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    float cs = 1.f, sn = 0.f;
    if (rotation_ != 0.f) {
        float r = degToRad(rotation_);
        cs = std::cos(r);
        sn = std::sin(r);
    }
    Vec2 ap = getAnchorPointInPoints();
    AffineTransform t;
    // Points map as x' = a*x + c*y + tx and y' = b*x + d*y + ty. At 90 degrees and scale 1, (1, 0)
    // goes to (0, -1), a clockwise turn with y up.
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 origin = ignoreAnchor_ ? position_ + ap : position_;
    // Shifts the result so that the anchor lands on origin. Size 100 x 40, anchor 0.5, scale 2 and
    // position (200, 100) give ap = (50, 20), tx = 200 - 100 = 100 and ty = 100 - 40 = 60.
    t.tx = origin.x - (t.a * ap.x + t.c * ap.y);
    t.ty = origin.y - (t.b * ap.x + t.d * ap.y);
    transform_ = t;
    transformDirty_ = false;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // The parent's matrix goes on the outside at each step, so a point passes through this node's
    // transform first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

Rect Node::getBoundingBox() const {
    return rectApplyTransform(Rect(0, 0, contentSize_.width, contentSize_.height),
                              nodeToParentTransform());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// --- colour ----------------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    // opacity_ keeps the node's own value and displayedOpacity_ the product down the tree, so a
    // parent's fade can be undone without loss.
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow. 255 leaves the value unchanged; 128
    // under a parent at 128 gives 16384 / 255 = 64.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    if (cascadeOpacity_)
        for (Node* child : getChildren()) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B{});
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_.r = static_cast<uint8_t>(color_.r * parentColor.r / 255);
    displayedColor_.g = static_cast<uint8_t>(color_.g * parentColor.g / 255);
    displayedColor_.b = static_cast<uint8_t>(color_.b * parentColor.b / 255);
    if (cascadeColor_)
        for (Node* child : getChildren()) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    // Turning the cascade off sends 255, so the children return to their own opacity at once;
    // later updates then stop at this node.
    for (Node* child : getChildren()) child->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    for (Node* child : getChildren()) child->updateDisplayedColor(on ? displayedColor_ : Color3B{});
}

// --- lifecycle -------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the walk, so a child added by a handler is entered by addChild. The running_
    // check below skips one that a handler removed and added again, which would otherwise enter
    // twice.
    running_ = true;
    resumeSchedulerAndActions();
    for (Node* child : snapshot(children_))
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    for (Node* child : snapshot(children_))
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (Node* child : snapshot(children_))
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Children leave before this node is paused, the reverse of onEnter(), and running_ drops
    // last.
    for (Node* child : snapshot(children_))
        if (child->parent_ == this && child->running_) child->onExit();
    pauseSchedulerAndActions();
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    for (Node* child : snapshot(children_))
        if (child->parent_ == this) child->cleanup();
}

// --- actions ---------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        ENG_ASSERT(false, "Argument must be non-nil");
        return nullptr;
    }
    // Added paused when the node is not running; onEnter() resumes it.
    if (actionManager_) actionManager_->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (actionManager_) actionManager_->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (actionManager_ && action) actionManager_->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (actionManager_) actionManager_->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) {
    return actionManager_ ? actionManager_->getActionByTag(tag, this) : nullptr;
}

unsigned Node::getNumberOfRunningActions() const {
    return actionManager_ ? actionManager_->getNumberOfRunningActionsInTarget(this) : 0;
}

void Node::setActionManager(ActionManager* manager) {
    if (manager == actionManager_) return;
    if (actionManager_) {
        // Actions do not move to the new manager; they are dropped from the old one.
        actionManager_->removeAllActionsFromTarget(this);
        actionManager_->release();
    }
    actionManager_ = manager;
    if (actionManager_) actionManager_->retain();
}

// --- scheduling ------------------------------------------------------------------------------

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == scheduler_) return;
    if (scheduler_) {
        // Timers on the old scheduler are lost in the same way, so the caller must schedule them
        // again.
        scheduler_->unscheduleAllForTarget(this);
        scheduler_->release();
    }
    scheduler_ = scheduler;
    if (scheduler_) scheduler_->retain();
}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    if (scheduler_)
        scheduler_->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    if (scheduler_) scheduler_->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(UpdateCallback callback, const std::string& key, float interval,
                    unsigned repeat, float delay) {
    if (scheduler_)
        scheduler_->schedule(this, key, std::move(callback), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(UpdateCallback callback, const std::string& key, float delay) {
    schedule(std::move(callback), key, 0.f, 0, delay);
}

void Node::unschedule(const std::string& key) {
    if (scheduler_) scheduler_->unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler_ && scheduler_->isScheduled(this, key);
}

void Node::unscheduleAllSelectors() {
    if (scheduler_) scheduler_->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    if (scheduler_) scheduler_->pauseTarget(this);
    if (actionManager_) actionManager_->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    if (scheduler_) scheduler_->resumeTarget(this);
    if (actionManager_) actionManager_->resumeTarget(this);
}

// --- drawing ---------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // Skips the whole subtree, so the children of a hidden node are not drawn whatever their own
    // flag says.
    if (!visible_) return;
    AffineTransform world = parentTransform.concat(nodeToParentTransform());
    sortAllChildren();
    std::size_t i = 0;
    // Indexes rather than iterators: a draw that changes the tree must not invalidate the walk.
    // A child removed by an earlier sibling's draw leaves a hole here.
    for (; i < children_.size() && (!children_[i] || children_[i]->zOrder_ < 0); ++i)
        if (Node* child = children_[i]) child->visit(renderer, world);
    // Negative z draws behind the node's own content and the rest in front: children at -1, 0 and
    // 2 give child -1, this node, child 0, child 2. The size is read afresh on each step, so
    // children added meanwhile are visited too.
    draw(renderer, world);
    for (; i < children_.size(); ++i)
        if (Node* child = children_[i]) child->visit(renderer, world);
}

void Node::draw(Renderer&, const AffineTransform&) {}

void Node::setUserObject(Ref* object) {
    // Retained before the old one is released, so setting the same object again cannot free it.
    if (object) object->retain();
    if (userObject_) userObject_->release();
    userObject_ = object;
}

}  // namespace eng
