// ActionManager: ownership, pausing, and changes made while actions step.
#include "engine/ActionManager.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Node.h"
#include "engine/Ref.h"

using namespace eng;
using engtest::EngineFixture;
using engtest::kDt;

// Drives a standalone action manager by hand with update(kDt), so each test decides exactly when
// actions step, and no director frame is involved. Nodes are pointed at that manager through
// setActionManager before they get actions. Results are read back from node positions, callback
// counters, live node counts and the manager's target count.
class ActionManagerTest : public EngineFixture {
  protected:
    // A manager holds its targets while they have actions and a node holds its manager:
    // whoever owns a manager clears it when done (as a play layer does with its clock).
    void TearDown() override {
        am->removeAllActions();
        EngineFixture::TearDown();
    }
    RefPtr<ActionManager> am = ActionManager::create();
};

TEST_F(ActionManagerTest, KeepsTargetAliveWhileItHasActionsThenLetsGo) {
    std::size_t before = Node::liveNodeCount();
    Node* n = new Node();  // held only by us
    n->setActionManager(am.get());
    am->addAction(MoveBy::create(0.1f, Vec2(1, 0)), n, false);
    // From here on the manager's reference is what keeps the node alive, which the count of before
    // + 1 proves.
    n->release();
    EXPECT_EQ(Node::liveNodeCount(), before + 1);
    EXPECT_EQ(am->targetCount(), 1u);
    // 0.1 s is six steps of 1/60 s; the seventh leaves room for float rounding.
    for (int i = 0; i < 7; ++i) am->update(kDt);
    EXPECT_EQ(am->targetCount(), 0u);
    EXPECT_EQ(Node::liveNodeCount(), before);
}

TEST_F(ActionManagerTest, PausedTargetKeepsItsActionsWithoutStepping) {
    RefPtr<Node> n = Node::create();
    n->setActionManager(am.get());
    am->addAction(MoveBy::create(1.f, Vec2(60, 0)), n.get(), true);
    for (int i = 0; i < 30; ++i) am->update(kDt);
    EXPECT_EQ(n->getPositionX(), 0.f);
    am->resumeTarget(n.get());
    for (int i = 0; i < 30; ++i) am->update(kDt);
    // The 30 updates after the resume are what counts: half of a 60-point, one-second move is 30.
    // Making up the paused time would give 60.
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3);
}

TEST_F(ActionManagerTest, ActionsAddedDuringAStepStartNextStep) {
    RefPtr<Node> n = Node::create();
    n->setActionManager(am.get());
    RefPtr<Node> other = Node::create();
    other->setActionManager(am.get());
    // Adds one move to the target being stepped and one to a target the manager does not hold yet,
    // so growth of both kinds during a step is covered.
    am->addAction(CallFunc::create([&] {
                      am->addAction(MoveBy::create(1.f, Vec2(60, 0)), n.get(), false);
                      am->addAction(MoveBy::create(1.f, Vec2(60, 0)), other.get(), false);
                  }),
                  n.get(), false);
    am->update(kDt);
    EXPECT_EQ(n->getPositionX(), 0.f);
    EXPECT_EQ(other->getPositionX(), 0.f);
    am->update(kDt);
    EXPECT_NEAR(n->getPositionX(), 1.f, 1e-4);
    EXPECT_NEAR(other->getPositionX(), 1.f, 1e-4);
}

TEST_F(ActionManagerTest, StoppingAnotherTargetsActionsDuringAStepSkipsThem) {
    RefPtr<Node> a = Node::create();
    RefPtr<Node> b = Node::create();
    a->setActionManager(am.get());
    b->setActionManager(am.get());
    int bCalls = 0;
    // Relies on a being stepped before b, the order in which they were added; otherwise b's
    // callback would run before it could be stopped.
    am->addAction(CallFunc::create([&] { b->stopAllActions(); }), a.get(), false);
    am->addAction(CallFunc::create([&] { ++bCalls; }), b.get(), false);
    am->update(kDt);
    EXPECT_EQ(bCalls, 0);
    EXPECT_EQ(am->targetCount(), 0u);
}

TEST_F(ActionManagerTest, FindsAndStopsByTag) {
    // A node off the stage keeps its actions paused until it enters.
    RefPtr<Node> n = Node::create();
    n->setActionManager(am.get());
    Action* move = MoveBy::create(1.f, Vec2(60, 0));
    move->setTag(4);
    n->runAction(move);
    n->runAction(DelayTime::create(1.f));
    EXPECT_EQ(n->getActionByTag(4), move);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    n->stopActionByTag(4);
    EXPECT_EQ(n->getActionByTag(4), nullptr);
    // The untagged delay has to survive the stop by tag.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}
