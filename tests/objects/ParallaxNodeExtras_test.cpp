// ParallaxNodeExtras: one child's offset moves that child alone.
#include "ParallaxNodeExtras.h"

#include "ObjectsTestSupport.h"
#include "engine/Sprite.h"

namespace {

using objects_test::ObjectsTest;

// Checks that incrementOffset adds to the stored offset of the given child and moves it at once,
// leaving its sibling alone and ignoring sprites that are not children.
class ParallaxNodeExtrasTest : public ObjectsTest {};

TEST_F(ParallaxNodeExtrasTest, IncrementOffsetMovesOneChild) {
    ParallaxNodeExtras* node = ParallaxNodeExtras::node();
    ASSERT_NE(node, nullptr);
    scene->addChild(node);
    eng::Sprite* cloud = eng::Sprite::createWithSpriteFrameName("pb_hun.png");
    eng::Sprite* hill = eng::Sprite::createWithSpriteFrameName("pb_hun.png");
    node->addChild(cloud, 0, eng::Vec2(0.1f, 0.f), eng::Vec2(100.f, 200.f));
    node->addChild(hill, 0, eng::Vec2(0.5f, 0.f), eng::Vec2(50.f, 20.f));
    // Lays both children out first, so that hillAt is a real position to compare with.
    node->updateChildPositions();
    const eng::Vec2 hillAt = hill->getPosition();

    node->incrementOffset(eng::Vec2(-3.f, 0.f), cloud);
    node->incrementOffset(eng::Vec2(-3.f, 1.f), cloud);
    // The two steps add up: 100 - 3 - 3 = 94 and 200 + 0 + 1 = 201. Entry 0 is the cloud, added
    // first.
    EXPECT_EQ(node->getParallaxArray()[0].offset, eng::Vec2(94.f, 201.f));
    EXPECT_EQ(cloud->getPosition(), eng::Vec2(94.f, 201.f));
    EXPECT_EQ(hill->getPosition(), hillAt);

    eng::Sprite* stranger = eng::Sprite::createWithSpriteFrameName("pb_hun.png");
    // Neither a sprite that was never added nor null may change an entry.
    node->incrementOffset(eng::Vec2(10.f, 10.f), stranger);
    node->incrementOffset(eng::Vec2(10.f, 10.f), nullptr);
    EXPECT_EQ(node->getParallaxArray()[0].offset, eng::Vec2(94.f, 201.f));
    EXPECT_EQ(node->getParallaxArray()[1].offset, eng::Vec2(50.f, 20.f));
}

}  // namespace
