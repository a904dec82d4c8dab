// Node: tree, draw order, geometry, colour cascade, lifecycle and safe removal.
#include "engine/Node.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

using namespace eng;
using engtest::EngineFixture;

namespace {

// Writes its name into a shared log when drawn and on lifecycle events.
class Probe : public Node {
  public:
    // The pool holds the new node until a parent takes it, so a probe needs no delete. The probe
    // keeps only a raw pointer to `log`, which must outlive it, because leaving the stage still
    // writes there.
    static Probe* make(std::vector<std::string>* log, std::string name) {
        auto* p = new Probe();
        p->log_ = log;
        p->name_ = std::move(name);
        p->autorelease();
        return p;
    }
    void draw(Renderer&, const AffineTransform&) override { log_->push_back(name_); }
    // Logging before the base call is what shows the order: Node::onEnter goes on to the children,
    // so a parent's line comes before theirs. onExit mirrors this by logging after the base call.
    void onEnter() override {
        log_->push_back("enter " + name_);
        Node::onEnter();
    }
    void onExit() override {
        Node::onExit();
        log_->push_back("exit " + name_);
    }

  private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

// A failure is reported at the lines in here, not at the caller's, so the two values in the
// message have to tell which check it was.
void expectNear(Vec2 a, Vec2 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace

class NodeTest : public EngineFixture {};

TEST_F(NodeTest, DrawsByZOrderThenArrivalWithNegativeZBehindTheParent) {
    std::vector<std::string> log;
    // The probes' draw() never touches the renderer, so one built on nullptr is enough to drive
    // visit().
    Renderer renderer(nullptr);
    Node* root = Probe::make(&log, "root");
    root->addChild(Probe::make(&log, "a1"), 1);
    root->addChild(Probe::make(&log, "m"), -1);
    root->addChild(Probe::make(&log, "b0"), 0);
    root->addChild(Probe::make(&log, "a2"), 1);
    Node* moved = Probe::make(&log, "late");
    root->addChild(moved, 5);
    root->reorderChild(moved, 0);  // reordering counts as a new arrival among equals
    root->visit(renderer, AffineTransform::identity());
    // Plain adding order would give a1, m, b0, a2, late. Sorted, m (-1) comes before its parent,
    // then b0 and late share 0, then a1 and a2 share 1 in the order they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"m", "root", "b0", "late", "a1", "a2"}));
}

TEST_F(NodeTest, InvisibleNodeHidesItsSubtree) {
    std::vector<std::string> log;
    Renderer renderer(nullptr);
    Node* root = Probe::make(&log, "root");
    Node* child = Probe::make(&log, "child");
    child->addChild(Probe::make(&log, "grandchild"));
    root->addChild(child);
    // Only the child's own flag changes. The grandchild is still marked visible, so its absence
    // from the log shows that the walk stops at the hidden node.
    child->setVisible(false);
    root->visit(renderer, AffineTransform::identity());
    EXPECT_EQ(log, std::vector<std::string>{"root"});
}

TEST_F(NodeTest, TagsFindTheFirstChildAndRemovalByTagDetaches) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    root->addChild(a, 0, 7);
    root->addChild(b, 0, 7);
    EXPECT_EQ(root->getChildByTag(7), a);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    // Both children carry tag 7. One call takes away just the first match, a, so the same lookup
    // then finds b.
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildByTag(7), b);
    // Reading a after its removal works because no frame has run since it was created, so the pool
    // still holds it.
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST_F(NodeTest, AddingAChildTwiceIsRefusedWithAnAssertionLine) {
    LogCapture capture;
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_TRUE(capture.contains("already added"));
    // A loop in the tree would make every walk endless: a holds child, which holds g.
    Node* g = Node::create();
    child->addChild(g);
    // Here a has no parent, so the "already added" check cannot be what refuses it. The three
    // calls try a loop through a grandchild, through a child and onto the node itself.
    g->addChild(a);
    child->addChild(a);
    a->addChild(a);
    EXPECT_EQ(g->getChildrenCount(), 0u);
    EXPECT_EQ(child->getChildrenCount(), 1u);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_TRUE(capture.contains("own child or descendant"));
}

TEST_F(NodeTest, TransformHonoursAnchorScaleAndClockwiseRotation) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(Vec2(200, 100));
    // The anchor sits at the position.
    expectNear(n->getBoundingBox().origin, Vec2(150, 75));
    n->setScaleX(2.f);
    n->setScaleY(0.5f);
    Rect box = n->getBoundingBox();
    // The anchor stays at (200, 100) while the size becomes 200 x 25, so the origin lies half of
    // that away: 200 - 100 = 100 and 100 - 12.5 = 87.5.
    expectNear(box.origin, Vec2(100, 87.5f));
    EXPECT_NEAR(box.size.width, 200, 1e-3);
    EXPECT_NEAR(box.size.height, 25, 1e-3);
    // Clockwise: the node's right-hand side turns to point down.
    n->setScale(1.f);
    n->setRotation(90.f);
    // This point is 50 to the right of the anchor at (50, 25). A clockwise quarter turn with y
    // pointing up makes that 50 straight down, from (200, 100) to (200, 50).
    Vec2 right = n->nodeToParentTransform().apply(Vec2(100, 25));  // right edge centre
    expectNear(right, Vec2(200, 50));
    // The bounding box is aligned to the parent's axes, so after a quarter turn the 100 x 50 node
    // measures 50 x 100.
    box = n->getBoundingBox();
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
}

TEST_F(NodeTest, IgnoringTheAnchorPutsTheOriginAtThePosition) {
    Node* n = Node::create();
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->ignoreAnchorPointForPosition(true);
    n->setPosition(Vec2(10, 10));
    expectNear(n->getBoundingBox().origin, Vec2(10, 10));
    // Scaling still happens about the anchor.
    n->setScale(2.f);
    // With the origin at (10, 10) the anchor is at (30, 20). Doubling to 80 x 40 about that point
    // moves the origin to (30 - 40, 20 - 20).
    expectNear(n->getBoundingBox().origin, Vec2(-10, 0));
}

TEST_F(NodeTest, ConvertsBetweenWorldAndNodeSpaceThroughTheTree) {
    Node* parent = Node::create();
    parent->setPosition(Vec2(100, 50));
    parent->setScale(2.f);
    Node* child = Node::create();
    child->setContentSize(Size(10, 10));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(Vec2(20, 30));
    parent->addChild(child);
    Vec2 world = child->convertToWorldSpace(Vec2(0, 0));
    // The child's origin in its parent is its position less half its size, (20 - 5, 30 - 5) = (15,
    // 25). The parent then doubles that and adds its own position, giving (130, 100).
    expectNear(world, Vec2(100 + 2 * 15, 50 + 2 * 25));
    expectNear(child->convertToNodeSpace(world), Vec2(0, 0));
    // The AR variants measure from the anchor instead of the origin, so (0, 0) is the child's
    // position itself: (100 + 2 * 20, 50 + 2 * 30).
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(140, 110));
    expectNear(child->convertToNodeSpaceAR(Vec2(140, 110)), Vec2(0, 0));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setCascadeOpacityEnabled(true);
    root->setOpacity(128);
    EXPECT_EQ(mid->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);  // mid does not pass it on
    // Switching the flag on must refresh the subtree by itself: no opacity is set between here and
    // the next check.
    mid->setCascadeOpacityEnabled(true);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
    mid->setOpacity(128);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, kept as 64. The leaf
    // shows the same value, while its own opacity stays 255.
    EXPECT_EQ(mid->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getOpacity(), 255);

    root->setCascadeColorEnabled(true);
    root->setColor({255, 0, 128});
    // Colour has its own switch, apart from opacity. The root's flag alone is enough to reach mid,
    // its direct child.
    EXPECT_EQ(mid->getDisplayedColor(), (Color3B{255, 0, 128}));
}

TEST_F(NodeTest, EnterRunsParentFirstAndExitChildrenFirst) {
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    Node* parent = Probe::make(&log, "parent");
    parent->addChild(Probe::make(&log, "child"));
    scene->addChild(parent);
    director()->runWithScene(scene);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter child"}));
    // Dropping the enter lines leaves only what the removal itself writes.
    log.clear();
    scene->removeChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"exit child", "exit parent"}));
    EXPECT_FALSE(parent->isRunning());
}

TEST_F(NodeTest, RemovedChildStaysValidUntilTheFrameEnds) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    frames(1);
    // Taken once the scene is running, so the scene is already counted and only the child can
    // change the number.
    std::size_t before = Node::liveNodeCount();
    Node* child = Node::create();
    scene->addChild(child);
    bool ranAfterRemoval = false;
    child->runAction(CallFuncN::create([&](Node* self) {
        self->removeFromParent();
        // Detached, but not freed while its own callback is still running.
        ranAfterRemoval = self->getParent() == nullptr && self->getReferenceCount() > 0;
    }));
    frames(1);
    EXPECT_TRUE(ranAfterRemoval);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // An equal count shows that the child was really freed at the end of the frame, not merely
    // detached.
    EXPECT_EQ(Node::liveNodeCount(), before);
}

TEST_F(NodeTest, CleanupStopsActionsAndSchedulesOfTheWholeSubtree) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    Node* parent = Node::create();
    RefPtr<Node> child = Node::create();  // kept to look at after removal
    parent->addChild(child.get());
    scene->addChild(parent);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "tick");
    child->runAction(MoveBy::create(1.f, Vec2(100, 0)));
    frames(2);
    // Without this check, a schedule that never ran would pass the comparison below as 0 == 0.
    EXPECT_GT(ticks, 0);
    int seen = ticks;
    // The parent is removed, but the schedule and the action belong to its child, so cleanup has
    // to go down the tree to stop them.
    scene->removeChild(parent, true);
    frames(3);
    EXPECT_EQ(ticks, seen);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTest, ActionsAndSchedulesWaitUntilTheNodeRuns) {
    Node* n = Node::create();
    // The node has no parent for the first ten frames, so without this reference it would be freed
    // with the first of them. The release() at the end balances it.
    n->retain();
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick");
    n->runAction(MoveTo::create(0.1f, Vec2(10, 0)));
    frames(10);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(n->getPositionX(), 0.f);
    Scene* scene = Scene::create();
    scene->addChild(n);
    director()->runWithScene(scene);
    frames(10);
    EXPECT_GT(ticks, 0);
    // Time spent off stage must not count towards the action: it starts from 0 here and still has
    // its full 0.1 s to run. The exact comparison relies on a finished move landing right on its
    // target.
    EXPECT_EQ(n->getPositionX(), 10.f);
    n->release();
}

TEST_F(NodeTest, ADrawThatRemovesNodesDoesNotDisturbTheWalk) {
    struct Remover : Node {
        void draw(Renderer&, const AffineTransform&) override {
            ++draws;
            if (victim && victim->getParent()) victim->removeFromParent();
            // This comes last because it gives up the parent's hold on the node whose draw() is
            // still running.
            if (getParent()) removeFromParent();
        }
        Node* victim = nullptr;
        int draws = 0;
    };
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    std::size_t baseline = Node::liveNodeCount();
    auto* remover = new Remover();
    remover->autorelease();
    Node* before = Node::create();
    Node* after = Node::create();
    // The victim sits before the remover in the list and `after` behind it. A walk by index over a
    // list that closed up at once would lose its place and could miss `after`.
    remover->victim = before;  // a sibling already drawn
    scene->addChild(before, 0);
    scene->addChild(remover, 1);
    scene->addChild(after, 2);
    Renderer renderer(nullptr);
    // A whole step rather than a bare visit(), because the removed nodes are freed only as the
    // frame ends, and the live count below depends on that.
    director()->mainLoopStep(engtest::kDt, &renderer);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0], after);
    EXPECT_EQ(Node::liveNodeCount(), baseline + 1);  // the removed two are gone with the frame
}

TEST_F(NodeTest, RemovingManyChildrenKeepsTheOthersInOrderWhateverTheOrderOfRemoval) {
    // Removed children leave holes that are squeezed out later: every way of looking at the
    // list must see only the children still there, in the order they were added.
    enum class Order { FrontFirst, BackFirst, EveryOther, Shuffled };
    for (Order order : {Order::FrontFirst, Order::BackFirst, Order::EveryOther, Order::Shuffled}) {
        Node* parent = Node::create();
        std::vector<Node*> kids;
        for (int i = 0; i < 300; ++i) {
            kids.push_back(Node::create());
            parent->addChild(kids.back(), 0, i);
        }
        // Three of the orders remove the children tagged 0 to 199. EveryOther replaces this list
        // with the 150 even ones, so its holes lie between survivors instead of side by side.
        std::vector<Node*> gone(kids.begin(), kids.begin() + 200);
        if (order == Order::BackFirst) std::reverse(gone.begin(), gone.end());
        if (order == Order::EveryOther) {
            gone.clear();
            for (std::size_t i = 0; i < kids.size(); i += 2) gone.push_back(kids[i]);
        }
        if (order == Order::Shuffled) {
            // A fixed seed gives the same shuffle on each run, so a failure can be repeated.
            eng::Random::instance().seed(5);
            std::shuffle(gone.begin(), gone.end(), eng::Random::instance());
        }
        for (std::size_t n = 0; n < gone.size(); ++n) {
            gone[n]->removeFromParent();
            parent->removeChild(gone[n]);  // a second removal changes nothing
            // The count must be right after each single removal, holes or not: with n = 0 it is
            // 300 - 0 - 1 = 299, and the repeated removeChild must not lower it again.
            EXPECT_EQ(parent->getChildrenCount(), kids.size() - n - 1);
        }
        std::vector<Node*> expected;
        for (Node* k : kids)
            if (std::find(gone.begin(), gone.end(), k) == gone.end()) expected.push_back(k);
        // No frame runs in this test, so the pool still holds the removed nodes and they can be
        // read here and added again below.
        for (Node* k : gone) {
            EXPECT_EQ(k->getParent(), nullptr);
            EXPECT_EQ(parent->getChildByTag(k->getTag()), nullptr);
        }
        // In all four orders the last survivor is the child tagged 299, so the lookup has to get
        // past every hole to find it.
        EXPECT_EQ(parent->getChildByTag(expected.back()->getTag()), expected.back());
        EXPECT_EQ(parent->getChildren(), expected) << int(order);
        // Added again, a removed child comes last; removing all empties the list.
        parent->addChild(gone[0]);
        expected.push_back(gone[0]);
        // All children share one z value, so sorting must be stable by arrival and leave the child
        // added again at the end.
        parent->sortAllChildren();
        EXPECT_EQ(parent->getChildren(), expected);
        parent->removeAllChildren();
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        EXPECT_TRUE(parent->getChildren().empty());
    }
}

TEST_F(NodeTest, ADrawSkipsChildrenRemovedBeforeTheirTurn) {
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    struct Sweeper : Node {
        void draw(Renderer&, const AffineTransform&) override {
            for (Node* v : victims) v->removeFromParent();
            // These are raw pointers to nodes that may be freed with the frame, so the list must
            // be empty before another draw could walk it.
            victims.clear();
        }
        std::vector<Node*> victims;
    };
    auto* sweeper = new Sweeper();
    sweeper->autorelease();
    scene->addChild(sweeper, 0);
    for (int i = 0; i < 40; ++i) {
        Probe* p = Probe::make(&log, "p" + std::to_string(i));
        scene->addChild(p, 1);
        // Three probes in four become victims, leaving 3, 7, 11 and so on up to 39. The sweeper at
        // z 0 draws before all of them at z 1, so no victim has had its turn yet.
        if (i % 4 != 3) sweeper->victims.push_back(p);
    }
    Renderer renderer(nullptr);
    director()->mainLoopStep(engtest::kDt, &renderer);
    std::vector<std::string> drawn;
    // The log also holds "enter p0" and "exit p0" lines. Only a draw writes the bare name, so a
    // line that begins with "p" is a draw.
    for (const auto& line : log)
        if (line.rfind("p", 0) == 0) drawn.push_back(line);
    EXPECT_EQ(drawn, (std::vector<std::string>{"p3", "p7", "p11", "p15", "p19", "p23", "p27", "p31",
                                               "p35", "p39"}));
    // The probes that are left write into `log` when they exit: they go while it lives.
    scene->removeAllChildren();
}
