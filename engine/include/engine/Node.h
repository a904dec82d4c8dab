// Node: the element of the scene tree. Owns its children (retained), finds them by tag,
// draws them in z-order then insertion order, runs actions and schedules on the action
// manager and scheduler it is given (the director's by default).
//
// Lifecycle, the same everywhere: onEnter runs parent first, then children; onExit runs
// children first, then the parent; cleanup stops actions and schedules. A removed child
// is detached at once but released only when the frame's autorelease pool drains, so a
// traversal or callback in progress never touches freed memory.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Action;
class ActionManager;
class Scheduler;
class Renderer;

using UpdateCallback = std::function<void(float dt)>;
constexpr unsigned kRepeatForever = 0xfffffffeu;
constexpr int kInvalidTag = -1;

class Node : public Ref {
  public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- tree ---------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;  // first child with the tag, or nullptr
    // In drawing order once sorted; never holds a removed child.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size() - holes_; }
    Node* getParent() const { return parent_; }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);
    // Children sorted for drawing: z-order, then order of arrival.
    void sortAllChildren();

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getZOrder() const { return zOrder_; }
    void setZOrder(int z);  // reorders within the parent

    // --- geometry (design points; the parent's space unless said otherwise) ------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize_; }
    // When set, the node's origin (not its anchor) sits at its position (layers and scenes).
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setScale(float s);
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScale() const;  // scaleX; meaningful when both are equal
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    // The node's content rectangle in its parent's space (rotation and scale included).
    virtual Rect getBoundingBox() const;
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point rather than the node's origin.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // --- colour -------------------------------------------------------------------------
    // Opacity and colour multiply down the tree when cascading is on (it is for layers,
    // menus and menu items; sprites in a batch take their own values).
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeOpacityEnabled(bool on);
    void setCascadeColorEnabled(bool on);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- lifecycle ----------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();  // stops actions and schedules, recursively
    bool isRunning() const { return running_; }

    // --- actions ------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag);
    unsigned getNumberOfRunningActions() const;
    void setActionManager(ActionManager* manager);  // stops what ran on the old one
    ActionManager* getActionManager() const { return actionManager_; }

    // --- scheduling ---------------------------------------------------------------------
    void setScheduler(Scheduler* scheduler);  // unschedules from the old one
    Scheduler* getScheduler() const { return scheduler_; }
    // update(dt) every frame while the node runs.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // A named callback every `interval` seconds (0: every frame), `repeat` extra times
    // (kRepeatForever), first after `delay`. Scheduling a key again updates its interval.
    void schedule(UpdateCallback callback, const std::string& key, float interval = 0.f,
                  unsigned repeat = kRepeatForever, float delay = 0.f);
    void scheduleOnce(UpdateCallback callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing ------------------------------------------------------------------------
    // Draws this node and its children; `parentTransform` maps the parent's space to the
    // design space.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    // Draws the node itself (children excluded) with its node-to-design transform.
    virtual void draw(Renderer& renderer, const AffineTransform& transform);

    // Free slots for game code (a node keeps what it is told to keep).
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    void setUserObject(Ref* object);  // retained
    Ref* getUserObject() const { return userObject_; }

    // Nodes alive in the process (soak tests).
    static std::size_t liveNodeCount();

    Node();

  protected:
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);
    void markTransformDirty() { transformDirty_ = true; }
    void reserveChildren(std::size_t n) { children_.reserve(n); }

    Node* parent_ = nullptr;
    int tag_ = kInvalidTag;
    int zOrder_ = 0;
    unsigned arrival_ = 0;  // insertion counter for stable draw order
    bool reorderDirty_ = false;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    bool ignoreAnchor_ = false;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool visible_ = true;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    Color3B color_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    bool running_ = false;
    ActionManager* actionManager_ = nullptr;  // retained
    Scheduler* scheduler_ = nullptr;          // retained
    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;

  private:
    // A removed child leaves a hole (null) in its slot instead of shifting every later
    // child down: removing n children one by one would otherwise cost n^2/2 moves (seconds
    // for a hundred thousand). Holes are squeezed out in one pass before anyone outside
    // this class sees the list, and whenever they outnumber the children.
    void compactChildren() const;
    mutable std::vector<Node*> children_;
    mutable std::size_t holes_ = 0;
    mutable std::size_t slot_ = 0;  // this node's index in its parent's children_
};

}  // namespace eng
