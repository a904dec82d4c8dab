// Prop balls: the factory, the spin, the circle test against the board (radius cut to whole
// points) and the tinted trail. The fixture's balls are 30 x 30, "ball31.png" 31 x 31; the
// kind-1 board is 100 x 20 at (240, 80).
#include "ballSprite.h"

#include <cmath>

#include "GangPlankSprite.h"
#include "ObjectsTestSupport.h"

namespace {

using objects_test::ObjectsTest;

class ballSpriteTest : public ObjectsTest {
  protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        board = GangPlankSprite::gangPlankFactory(GANGPLANK_1);
        ASSERT_NE(board, nullptr);
        scene->addChild(board);
    }
    GangPlankSprite* board = nullptr;
};

TEST_F(ballSpriteTest, FactoryRefusesValuesThatAreNotKinds) {
    EXPECT_EQ(ballSprite::ballFactory(0), nullptr);
    EXPECT_EQ(ballSprite::ballFactory(9), nullptr);
}

TEST_F(ballSpriteTest, FactoryShowsEachKindsFrame) {
    const char* frames[] = {"pb_item_slow.png", "pb_item_long.png", "pb_item_wd.png",
                            "pb_item_take.png", "pb_item_boom.png", "pb_xin.png",
                            "pb_zz.png",        "pb_bs.png"};
    for (int kind = BALL_1; kind <= BALL_8; ++kind) {
        ballSprite* ball = ballSprite::ballFactory(kind);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->kind, kind);
        // Kinds start at 1 and the array at 0, so its order must follow the kinds.
        EXPECT_TRUE(shows(ball, frames[kind - 1])) << kind;
        EXPECT_FALSE(ball->isCaught);
    }
    ballSprite* tomato = ballSprite::ballFactory(BALL_6);
    EXPECT_EQ(tomato->description, "Miss Tomato (Regain 1 HP)");
    EXPECT_EQ(ballSprite::ballFactory(BALL_2)->description,
              "stretch\n\n\n(Makes the board longer)");
}

TEST_F(ballSpriteTest, BallSpinsOneTurnASecondForAsLongAsItLives) {
    ballSprite* ball = ballSprite::ballFactory(BALL_3);
    ASSERT_NE(ball, nullptr);
    scene->addChild(ball);
    step(0.25f);
    // Taking the remainder drops whole turns: a quarter second gives 90 degrees, and ten more
    // seconds end at 90 again. The second check allows more error because it builds up over some
    // six hundred further frames.
    EXPECT_NEAR(std::fmod(ball->getRotation(), 360.f), 90.f, 0.01f);
    step(10.f);
    EXPECT_NEAR(std::fmod(ball->getRotation(), 360.f), 90.f, 0.05f);
    // One action repeats for good; a new action for each turn would let the count grow.
    EXPECT_EQ(ball->getNumberOfRunningActions(), 1u);
}

TEST_F(ballSpriteTest, RadiusIsHalfTheWidthAndTheTestCutsItToWholePoints) {
    ballSprite* ball30 = ballSprite::ballFactory(BALL_1);
    // Made by frame name because no kind uses the 31-point frame.
    ballSprite* ball31 = ballSprite::createWithSpriteFrameName("ball31.png");
    ASSERT_NE(ball30, nullptr);
    ASSERT_NE(ball31, nullptr);
    EXPECT_FLOAT_EQ(ball30->radius(), 15.f);
    EXPECT_FLOAT_EQ(ball31->radius(), 15.5f);
    // Board half height 10: a radius-15 ball meets it up to 25 points above the centre.
    for (ballSprite* ball : {ball30, ball31}) {
        ball->setPosition(240.f, 80.f + 25.f);
        EXPECT_TRUE(ball->OverLap(board));
        // With the radius cut to 15 the reach is 10 + 15 = 25 points, and exactly 25 still
        // touches. At 25.5 the larger ball would just touch if its full 15.5 were used, so this
        // line is what proves the cut.
        ball->setPosition(240.f, 80.f + 25.5f);
        EXPECT_FALSE(ball->OverLap(board)) << "radius " << ball->radius() << " tests as 15";
        ball->setPosition(240.f, 80.f + 26.f);
        EXPECT_FALSE(ball->OverLap(board));
    }
}

TEST_F(ballSpriteTest, CornerNeedsTheWholeRadius) {
    ballSprite* ball = ballSprite::ballFactory(BALL_7);
    ASSERT_NE(ball, nullptr);
    const eng::Vec2 corner(290.f, 90.f);  // top right of the board
    const float diagonal = 1.f / std::sqrt(2.f);
    // At 15.5 along the diagonal the centre is about 10.96 from the corner on each axis, less than
    // the radius. A test of boxes would report contact here; measuring the distance to the corner
    // does not. At 14.9 the corner lies inside the circle.
    ball->setPosition(corner + eng::Vec2(diagonal, diagonal) * 15.5f);
    EXPECT_FALSE(ball->OverLap(board));
    ball->setPosition(corner + eng::Vec2(diagonal, diagonal) * 14.9f);
    EXPECT_TRUE(ball->OverLap(board));
    // The spin changes nothing.
    ball->setRotation(45.f);
    EXPECT_TRUE(ball->OverLap(board));
}

struct TrailCase {
    int kind;
    eng::Color3B colour;
};

TEST_F(ballSpriteTest, TrailCoversTheBallInTheKindsColour) {
    const TrailCase cases[] = {{BALL_1, {255, 255, 255}}, {BALL_2, {51, 204, 255}},
                               {BALL_3, {251, 2, 142}},   {BALL_4, {246, 93, 18}},
                               {BALL_5, {0, 0, 0}},       {BALL_6, {255, 0, 0}},
                               {BALL_7, {255, 255, 255}}, {BALL_8, {255, 255, 255}}};
    for (const TrailCase& c : cases) {
        // Adds the kind to each failure message of this round, which would otherwise not tell the
        // eight cases apart.
        SCOPED_TRACE(c.kind);
        ballSprite* ball = ballSprite::ballFactory(c.kind);
        ASSERT_NE(ball, nullptr);
        ball->setPosition(150.f, 200.f);
        int calls = 0;
        eng::Node* handed = nullptr;
        // The lambda captures two locals of this round by reference, so it must have run before
        // the round ends. The step of 0.2 s below sees to that.
        ball->getMotion(scene, batch, [&](eng::Node* n) {
            ++calls;
            handed = n;
        });
        eng::Node* trail = batch->getChildByTag(ballSprite::kTrailTag);
        ASSERT_NE(trail, nullptr);
        EXPECT_EQ(trail->getColor(), c.colour);
        EXPECT_EQ(trail->getOpacity(), 150);
        EXPECT_EQ(trail->getPosition(), eng::Vec2(150.f, 200.f));
        EXPECT_FLOAT_EQ(trail->getBoundingBox().size.width, 30.f);
        EXPECT_FLOAT_EQ(trail->getBoundingBox().size.height, 30.f);
        EXPECT_EQ(trail->getZOrder(), -3);
        // Covers the whole fade. The ball itself was never given a parent, so nothing after this
        // line uses it, only the trail that the batch holds.
        step(0.2f);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(handed, trail);
        EXPECT_EQ(trail->getOpacity(), 0);
        // All trails carry the same tag. If this one stayed, the lookup in the next round could
        // return it instead of the new trail.
        batch->removeChild(trail, true);
    }
}

}  // namespace
