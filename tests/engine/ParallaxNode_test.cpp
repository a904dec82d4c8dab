// ParallaxNode: children follow the node at their ratio from their offset; one entry's
// offset can be shifted alone.
#include "engine/ParallaxNode.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Log.h"

using namespace eng;
using engtest::EngineFixture;

class ParallaxNodeTest : public EngineFixture {};

// A child's world position comes out as its offset plus its ratio times the node's position, axis
// by axis. For slow that is 480 + 0.5 * -100 = 430 and 100 + 0.5 * -10 = 95; a ratio above 1, as
// fast has in x, outruns the node.
TEST_F(ParallaxNodeTest, ChildrenMoveAtTheirRatioFromTheirOffset) {
    ParallaxNode* p = ParallaxNode::create();
    Node* slow = Node::create();
    Node* fast = Node::create();
    p->addChild(slow, 0, Vec2(0.5f, 0.5f), Vec2(480, 100));
    p->addChild(fast, 1, Vec2(2.f, 1.f), Vec2(0, 0));
    p->setPosition(Vec2(-100, -10));
    EXPECT_EQ(slow->convertToWorldSpace(Vec2()), Vec2(480 - 50, 100 - 5));
    EXPECT_EQ(fast->convertToWorldSpace(Vec2()), Vec2(-200, -10));
}

TEST_F(ParallaxNodeTest, ShiftingOneEntrysOffsetMovesThatChildAlone) {
    ParallaxNode* p = ParallaxNode::create();
    Node* a = Node::create();
    Node* b = Node::create();
    p->addChild(a, 0, Vec2(1, 1), Vec2(10, 0));
    p->addChild(b, 0, Vec2(1, 1), Vec2(20, 0));
    // The loop has to bind references into the node's own array; changing copies would leave the
    // offsets as they were. After the next setPosition a is at 10 + 960 - 5 = 965 and b at 20 - 5
    // = 15.
    for (ParallaxEntry& e : p->getParallaxArray())
        if (e.child == a) e.offset += Vec2(960, 0);
    p->setPosition(Vec2(-5, 0));
    EXPECT_EQ(a->convertToWorldSpace(Vec2()).x, 965.f);
    EXPECT_EQ(b->convertToWorldSpace(Vec2()).x, 15.f);
}

TEST_F(ParallaxNodeTest, RemovingAChildDropsItsEntryAndAPlainAddIsLogged) {
    LogCapture capture;
    ParallaxNode* p = ParallaxNode::create();
    Node* a = Node::create();
    p->addChild(a, 0, Vec2(1, 1), Vec2());
    p->removeChild(a);
    EXPECT_TRUE(p->getParallaxArray().empty());
    Node* plain = Node::create();
    plain->setPosition(Vec2(7, 8));
    // An add without ratio and offset still makes an entry: it acts with ratio 1 and the child's
    // own position as offset, hence 7 + 3 = 10 below.
    p->addChild(plain, 2);
    EXPECT_TRUE(capture.contains("ParallaxNode"));
    ASSERT_EQ(p->getParallaxArray().size(), 1u);
    p->setPosition(Vec2(3, 0));
    EXPECT_EQ(plain->convertToWorldSpace(Vec2()), Vec2(10, 8));
}
