// Magic bottles: drawn at 0.85 and tested by their drawn (rotated) bounding box.
#include "magicBottle.h"

#include "GangPlankSprite.h"
#include "ObjectsTestSupport.h"
#include "engine/Log.h"

namespace {

using objects_test::ObjectsTest;

class magicBottleTest : public ObjectsTest {};

TEST_F(magicBottleTest, MakersScaleTheBottle) {
    magicBottle* bottle = magicBottle::createWithSpriteFrameName("pb_item_magic.png");
    ASSERT_NE(bottle, nullptr);
    EXPECT_FLOAT_EQ(bottle->getScaleX(), 0.85f);
    EXPECT_FLOAT_EQ(bottle->getScaleY(), 0.85f);
    EXPECT_FALSE(bottle->isCaught);
    eng::LogCapture log;
    EXPECT_EQ(magicBottle::createWithSpriteFrameName("no_bottle.png"), nullptr);
    EXPECT_TRUE(log.contains("Invalid spriteFrameName: no_bottle.png"));
}

TEST_F(magicBottleTest, ARotatedBottleReachesTheBoardSooner) {
    GangPlankSprite* board = GangPlankSprite::gangPlankFactory(GANGPLANK_1);  // x 190..290
    magicBottle* bottle = magicBottle::createWithSpriteFrameName("pb_item_magic.png");  // 20 x 40
    ASSERT_NE(board, nullptr);
    ASSERT_NE(bottle, nullptr);
    // Upright the bottle is 17 points wide: 1 point beside the board's right end it misses.
    bottle->setPosition(290.f + 8.5f + 1.f, 80.f);
    EXPECT_FALSE(bottle->OverLap(board));
    const float upright = bottle->getBoundingBox().size.width;
    bottle->setRotation(45.f);
    EXPECT_GT(bottle->getBoundingBox().size.width, upright);
    EXPECT_TRUE(bottle->OverLap(board));
    // Its lowest point decides when it meets the board from above.
    bottle->setRotation(0.f);
    bottle->setPosition(240.f, 90.f + 17.f + 0.5f);
    EXPECT_FALSE(bottle->OverLap(board));
    bottle->setPosition(240.f, 90.f + 17.f - 0.5f);
    EXPECT_TRUE(bottle->OverLap(board));
}

}  // namespace
