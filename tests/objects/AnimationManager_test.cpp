// The motion library, checked by running its real actions frame by frame and reading the
// positions, rotations, scales and frames they produce. The fixture's cliff frame is 100
// points wide (C = 100), vegetables are 60 x 80 ("veg40.png" 30 x 40).
#include "AnimationManager.h"

#include <cmath>

#include "ObjectsTestSupport.h"
#include "VegetableSprite.h"
#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

using objects_test::ObjectsTest;

// Each test builds an action with AnimationManager, runs it on a sprite in the scene, advances
// time with step and compares the result with figures worked out by hand. vegetable and
// spriteOnScene supply the sprites, and walkTime measures how long a vegetable walks before it
// leaps. Where useScreen is not called, the figures assume a screen of 480 x 320. In the comments
// S is AnimationManager::speedUnit, 300 at a width of 480 and 600 at 960, and W and H are the
// width and height of the screen.
class AnimationManagerTest : public ObjectsTest {
  protected:
    // A vegetable as the scenes place one: bottom-anchored, on the scene.
    VegetableSprite* vegetable(const char* frameName, int jumpKind, float leapSpan) {
        VegetableSprite* veg = VegetableSprite::createWithSpriteFrameName(frameName);
        // EXPECT records the failure and carries on; ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_NE(veg, nullptr);
        if (!veg) return nullptr;
        // With y at the bottom edge, a vegetable that lands at minus its own height is just out of
        // sight below the screen.
        veg->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        veg->jumpKind = jumpKind;
        veg->leapSpan = leapSpan;
        scene->addChild(veg);
        return veg;
    }

    // Steps in small frames until the node leaves the height it walks at; returns the time.
    static float walkTime(eng::Node* node, float maxSeconds = 3.f) {
        const float dt = 1.f / 240.f;
        const float y = node->getPositionY();
        float t = 0.f;
        // The exact comparison relies on the walk leaving y untouched, so the first frame of the
        // leap ends the loop. The result can therefore be up to one frame late, and callers allow
        // 1/240 s for it. A node that never leaves its height gives about maxSeconds.
        while (t < maxSeconds && node->getPositionY() == y) {
            step(dt, dt);
            t += dt;
        }
        return t;
    }

    eng::Sprite* spriteOnScene() {
        eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("pb_hun.png");
        scene->addChild(s);
        return s;
    }
};

// One walk along the cliff: seconds is the time until the leap begins, and cliffShare the part of
// the cliff's width C covered by then.
struct WalkCase {
    bool fromLeft;
    int jumpKind;
    float seconds;
    float cliffShare;
};

// The times equal a whole screen width at 1.2 S, 1.1 S or S, although only part of the cliff is
// walked. S doubles with the width, so 480 / 360 and 960 / 720 both give 1.333 s.
const WalkCase kWalks[] = {
    {true, 1, 480.f / 360.f, 0.65f}, {true, 2, 480.f / 330.f, 0.85f}, {true, 3, 1.6f, 1.f},
    {false, 1, 1.6f, 0.65f},         {false, 2, 1.6f, 0.85f},         {false, 3, 1.6f, 1.f},
};

TEST_F(AnimationManagerTest, WalkTimesAreTheSameOnBothScreenSizes) {
    for (float width : {480.f, 960.f}) {
        useScreen(width, width * 2.f / 3.f);
        EXPECT_FLOAT_EQ(AnimationManager::speedUnit(), width == 480.f ? 300.f : 600.f);
        for (const WalkCase& c : kWalks) {
            SCOPED_TRACE(testing::Message()
                         << width << (c.fromLeft ? " left " : " right ") << c.jumpKind);
            VegetableSprite* veg = vegetable("sc1_1.png", c.jumpKind, 0.4f * width);
            const float w = 480.f * width / 480.f;
            // Half of the 60-point vegetable's width beyond the edge, so it starts just out of
            // view on either side.
            const float startX = c.fromLeft ? -30.f : w + 30.f;
            // Each band has its own height as a share of H, which is written here as width * 2 /
            // 3. At H = 320 the bands stand at 204.8, 156.8 and 102.4.
            veg->setPosition(startX, (c.jumpKind == 1   ? 0.64f
                                      : c.jumpKind == 2 ? 0.49f
                                                        : 0.32f) *
                                         width * 2.f / 3.f);
            veg->runAction(c.fromLeft ? AnimationManager::createLeftMovePosition(veg, 0, true)
                                      : AnimationManager::createRightMovePosition(veg, 0, true));
            const float t = walkTime(veg);
            EXPECT_NEAR(t, c.seconds, 1.f / 240.f + 1e-4f);
            // By then it has walked the band's share of the cliff.
            EXPECT_NEAR(std::fabs(veg->getPositionX() - startX), c.cliffShare * 100.f, 2.f);
            // Taken off the scene so that it does not go on moving during the cases that follow.
            veg->removeFromParent();
        }
    }
}

TEST_F(AnimationManagerTest, FirstLeapFallsBelowTheScreenWhateverTheSpan) {
    // jumpKind 2, 40 points high, from (-15, 0.49 H): walk 1.4545 s, then the leap timed by
    // the distance to (leapSpan, -40) at S + 100 points per second.
    struct Case {
        float width;
        float span;
        float leapSeconds;
    };
    const Case cases[] = {
        {480.f, 100.f, 0.569842f},  // |(-15, 156.8) - (100, -40)| / 400
        {480.f, 200.f, 0.728678f},  // |(-15, 156.8) - (200, -40)| / 400
        {960.f, 200.f, 0.591186f},  // |(-15, 313.6) - (200, -40)| / 700
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " span " << c.span);
        const float height = c.width * 2.f / 3.f;
        useScreen(c.width, height);
        VegetableSprite* veg = vegetable("veg40.png", 2, c.span);
        veg->setPosition(-15.f, 0.49f * height);
        if (c.width == 480.f) {
            EXPECT_FLOAT_EQ(veg->getPositionY(), 156.8f);
        }
        veg->runAction(AnimationManager::createLeftMovePosition(veg, 0, true));
        const float walk = 480.f / 330.f;
        // Stopping 0.02 s short and then finishing checks the landing from both sides: a leap that
        // is too fast fails the first check, one that is too slow the second.
        step(walk + c.leapSeconds - 0.02f);
        EXPECT_GT(veg->getPositionY(), -40.f) << "still in the air";
        EXPECT_GE(veg->getNumberOfRunningActions(), 1u);
        step(0.02f);
        EXPECT_NEAR(veg->getPositionY(), -40.f, 1e-3f);
        // The leap starts where the walk ended, 85 points along the cliff, and covers the full
        // span: -15 + 85 + 100 = 170 in the first case. Its duration, however, is measured from
        // the walk's starting point at x = -15.
        EXPECT_NEAR(veg->getPositionX(), -15.f + 85.f + c.span, 1e-3f);
        EXPECT_EQ(veg->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(AnimationManagerTest, FirstVegetablesAimAtTheOffsetSpan) {
    VegetableSprite* veg = vegetable("sc1_1.png", 1, 123.f);
    veg->setPosition(-30.f, 204.8f);
    // With false as the last argument the leap length comes from the offset, 100, and the
    // vegetable's own span of 123 must have no effect. The walk of band 1 then takes 1.6 s, where
    // the other form takes 1.333 s.
    veg->runAction(AnimationManager::createLeftMovePosition(veg, 100, false));
    EXPECT_NEAR(walkTime(veg), 1.6f, 1.f / 240.f + 1e-4f);
    step(5.f);
    // Walked 65, leapt 0.6 W - 100 = 188, landed 80 below the bottom.
    EXPECT_NEAR(veg->getPositionX(), -30.f + 65.f + 188.f, 1e-3f);
    EXPECT_NEAR(veg->getPositionY(), -80.f, 1e-3f);

    // Band 3 has no leap in this form: it walks the whole cliff and stays there.
    VegetableSprite* high = vegetable("sc1_1.png", 3, 123.f);
    high->setPosition(-30.f, 102.4f);
    high->runAction(AnimationManager::createLeftMovePosition(high, 100, false));
    step(5.f);
    // -30 plus the full 100 points of the cliff. The unchanged y shows that no leap followed
    // within the 5 s.
    EXPECT_NEAR(high->getPositionX(), 70.f, 1e-3f);
    EXPECT_FLOAT_EQ(high->getPositionY(), 102.4f);
}

TEST_F(AnimationManagerTest, BounceToTheRightLandsBeyondTheMiddleAndWalksOff) {
    VegetableSprite* veg = vegetable("sc1_1.png", 1, 200.f);
    veg->setPosition(240.f, 90.f);
    veg->runAction(AnimationManager::createJumpToDestination_L(veg));
    // Distance from (240, 90) to (480 - 65, 256 + 40) at S + 60.
    const float jump = std::sqrt(175.f * 175.f + 206.f * 206.f) / 360.f;
    // The legs are 415 - 240 = 175 and 296 - 90 = 206, so the jump lasts about 0.751 s. The point
    // used for this timing, (415, 296), is not the landing point, which is (464, 204.8).
    step(jump - 0.05f);
    EXPECT_LT(veg->getPositionX(), 464.f);
    step(0.05f);
    EXPECT_NEAR(veg->getPositionX(), 464.f, 1e-3f);
    EXPECT_NEAR(veg->getPositionY(), 204.8f, 1e-3f);
    step(1.5f);
    // The walk after landing covers half the screen width, 464 + 240 = 704, and is over within the
    // 1.5 s.
    EXPECT_NEAR(veg->getPositionX(), 704.f, 1e-3f);
    EXPECT_NEAR(veg->getPositionY(), 204.8f, 1e-3f);
    EXPECT_EQ(veg->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimationManagerTest, BounceToTheLeftUsesTheSlowerSpeedForTheHighBand) {
    VegetableSprite* veg = vegetable("sc1_1.png", 3, 100.f);
    veg->setPosition(240.f, 90.f);
    veg->runAction(AnimationManager::createJumpToDestination_R(veg));
    // Distance from (240, 90) to (480 - 100, 296): at S + 60 it lands after 0.6919 s; at
    // S + 100 it would have landed after 0.6227 s.
    const float d = std::sqrt(140.f * 140.f + 206.f * 206.f);
    step(d / 400.f + 0.01f, 1.f / 240.f);
    // At about 0.633 s a jump of 0.692 s is some 91% done, which puts x near 240 - 0.91 * 124 =
    // 127. A jump at the faster speed would have landed at 116 by now and fail this check.
    EXPECT_GT(veg->getPositionX(), 116.f + 5.f) << "not landed at the faster speed's time";
    // The time already run is subtracted, so the two steps add up to exactly d / 360, the moment
    // of landing.
    step(d / 360.f - (d / 400.f + 0.01f), 1.f / 240.f);
    EXPECT_NEAR(veg->getPositionX(), 116.f, 1e-3f);
    EXPECT_NEAR(veg->getPositionY(), 102.4f, 1e-3f);
    step(1.5f);
    EXPECT_NEAR(veg->getPositionX(), 116.f - 240.f, 1e-3f);
}

TEST_F(AnimationManagerTest, BounceOfAnUnknownBandOnlyWalksOff) {
    VegetableSprite* veg = vegetable("sc1_1.png", 0, 100.f);
    veg->setPosition(240.f, 90.f);
    eng::LogCapture log;
    veg->runAction(AnimationManager::createJumpToDestination_L(veg));
    // Counted before any step, so the single line comes from building or starting the action and
    // not from running it.
    EXPECT_EQ(log.lines().size(), 1u);
    step(1.5f);
    // Without a jump only the walk of half a screen is left: 240 + 240 = 480, at the height where
    // the vegetable stood.
    EXPECT_NEAR(veg->getPositionX(), 480.f, 1e-3f);
    EXPECT_FLOAT_EQ(veg->getPositionY(), 90.f);
}

TEST_F(AnimationManagerTest, MagicJumpPeaksAtThreeTenthsOfTheHeight) {
    eng::Sprite* bottle = spriteOnScene();
    bottle->setPosition(300.f, 100.f);
    bottle->runAction(AnimationManager::createMagicJump(2.f, eng::Vec2(300.f, 100.f)));
    // Half of the 2 s jump, where it is highest: 0.3 * 320 = 96 points above the start. The target
    // equals the start, so the second half brings the bottle back to the same point.
    step(1.f);
    EXPECT_NEAR(bottle->getPositionY(), 100.f + 96.f, 1e-2f);
    step(1.f);
    EXPECT_EQ(bottle->getPosition(), eng::Vec2(300.f, 100.f));
}

TEST_F(AnimationManagerTest, PlayVegetableAnimateAppendsTheKindsEightFrames) {
    SpriteFrameList list;
    AnimationManager::playVegetableAnimate(3, list);
    ASSERT_EQ(list.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(list[i]->isSameAs(frame("sc3_" + std::to_string(i + 1) + ".png")));
    // Kinds 0 and 16 add nothing. The list must also keep the eight frames of kind 3, which shows
    // that the call does not clear what it is given.
    AnimationManager::playVegetableAnimate(0, list);
    AnimationManager::playVegetableAnimate(16, list);
    EXPECT_EQ(list.size(), 8u);
}

// One frame effect and what it should show. seconds is the number of frames times the delay of
// each, so seven scorch frames at 0.07 s make 0.49 s.
struct FrameCase {
    const char* what;
    eng::ActionInterval* (*make)();
    const char* first;
    const char* last;
    float seconds;
};

TEST_F(AnimationManagerTest, FrameEffectsPlayTheirFramesOnceAtTheirPace) {
    const FrameCase cases[] = {
        {"collision", [] { return AnimationManager::playVegetableCollison(); }, "tx_star1.png",
         "tx_star12.png", 12 * 0.03f},
        {"twinkle", [] { return AnimationManager::playZhangZiAnimate(0.1f); }, "pb_tx_star1.png",
         "pb_tx_star8.png", 0.8f},
        {"butterfly 1", [] { return AnimationManager::playButterfly(1); }, "hudie_mb1.png",
         "hudie_mb4.png", 0.2f},
        {"butterfly 2", [] { return AnimationManager::playButterfly(2); }, "hudie_mf1.png",
         "hudie_mf4.png", 0.2f},
        {"butterfly 7", [] { return AnimationManager::playButterfly(7); }, "hudie_mh1.png",
         "hudie_mh4.png", 0.2f},
        {"diamond", [] { return AnimationManager::playDiamond(0.05f); }, "pb_bigbs1.png",
         "pb_bigbs8.png", 0.4f},
        {"finger", [] { return AnimationManager::playFinger(); }, "finger_1.png", "finger_5.png",
         0.4f},
        {"scorch", [] { return AnimationManager::playScorchAnimate(); }, "sc_sj1.png", "sc_sj7.png",
         0.49f},
        {"bomb", [] { return AnimationManager::playBombAnimate(); }, "boom1.png", "boom8.png",
         0.4f},
        {"prefix", [] { return AnimationManager::playAnimate("fx_glow", 0.1f); }, "fx_glow1.png",
         "fx_glow3.png", 0.3f},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Sprite* sprite = spriteOnScene();
        eng::ActionInterval* action = c.make();
        ASSERT_NE(action, nullptr);
        EXPECT_NEAR(action->getDuration(), c.seconds, 1e-4f);
        sprite->runAction(action);
        // The sprite starts as pb_hun.png, so seeing the first frame after 1 ms proves that the
        // action has set it.
        step(0.001f);
        EXPECT_TRUE(shows(sprite, c.first));
        // This leaves the clock 9 ms before the end, well past the first frame. The frame must
        // have changed by then.
        step(c.seconds - 0.01f, 0.001f);
        EXPECT_FALSE(shows(sprite, c.first));
        // Now the clock is 11 ms past the end. The last frame has to stay on the sprite, so an
        // action that restored the original picture would fail here.
        step(0.02f);
        EXPECT_TRUE(shows(sprite, c.last));
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u) << "plays once";
    }
}

TEST_F(AnimationManagerTest, SoulGrowsThenArrives) {
    eng::Sprite* soul = spriteOnScene();
    soul->setScale(0.f);
    soul->runAction(AnimationManager::playSoulAnimate(2.f, eng::Vec2(100.f, 200.f)));
    // At three quarters of the 2 s the growth is complete but the rise is not, so the two parts
    // can be told apart. The goal is reached only at the full time.
    step(1.5f);
    EXPECT_FLOAT_EQ(soul->getScale(), 1.f);
    EXPECT_LT(soul->getPositionY(), 200.f);
    step(0.5f);
    EXPECT_EQ(soul->getPosition(), eng::Vec2(100.f, 200.f));
}

TEST_F(AnimationManagerTest, DiamondWingSwingsBetweenTheAngles) {
    for (bool side : {true, false}) {
        eng::Sprite* wing = spriteOnScene();
        wing->runAction(AnimationManager::playDaimondWing(1.f, side, 30.f));
        step(1.f);
        EXPECT_NEAR(wing->getRotation(), side ? 30.f : -30.f, 1e-3f);
        // The wing is at one extreme after 1 s and at the opposite one 2 s later; the side flag
        // only decides which sign comes first.
        step(2.f);
        EXPECT_NEAR(wing->getRotation(), side ? -30.f : 30.f, 1e-3f);
    }
}

TEST_F(AnimationManagerTest, FloatOfLightIsTheSameSwingForEitherFlag) {
    eng::Sprite* a = spriteOnScene();
    eng::Sprite* b = spriteOnScene();
    a->runAction(AnimationManager::createFloatOfLight(0.5f, true));
    b->runAction(AnimationManager::createFloatOfLight(0.5f, false));
    // Key points of the swing: +25 after d, held 0.2 s, -25 after two more d, held, back to 0.
    const float keys[][2] = {{0.5f, 25.f},  {0.7f, 25.f},  {1.2f, 0.f},
                             {1.7f, -25.f}, {1.9f, -25.f}, {2.4f, 0.f}};
    float now = 0.f;
    // The keys are times since the start, so each step covers just the gap to the next one, such
    // as 0.7 - 0.5 = 0.2 s. The key at 1.2 s catches the swing passing through 0 on its way from
    // 25 to -25.
    for (const auto& key : keys) {
        step(key[0] - now);
        now = key[0];
        EXPECT_NEAR(a->getRotation(), key[1], 1e-3f) << now;
        EXPECT_FLOAT_EQ(a->getRotation(), b->getRotation()) << now;
    }
}

TEST_F(AnimationManagerTest, DecorationsBobAndDriftAndComeBack) {
    // Actions are made when each case runs: a frame step drains the autorelease pool.
    struct Case {
        const char* what;
        eng::ActionInterval* (*make)();
        // Seconds until the decoration is farthest from its start, where it is displaced by out;
        // the same time again brings it back.
        float half;
        eng::Vec2 out;
    };
    const Case cases[] = {
        {"stone down",
         [] { return AnimationManager::createWavOfStone(1.f, 10.f, true); },
         1.f,
         {0.f, -10.f}},
        {"stone up",
         [] { return AnimationManager::createWavOfStone(1.f, 10.f, false); },
         1.f,
         {0.f, 10.f}},
        {"fog right", [] { return AnimationManager::createWavOfFog(true); }, 5.f, {30.f, 0.f}},
        {"fog left", [] { return AnimationManager::createWavOfFog(false); }, 5.f, {-30.f, 0.f}},
        {"cloud right",
         [] { return AnimationManager::createWavOfCould(true); },
         10.f,
         {160.f, 0.f}},
        {"cloud left",
         [] { return AnimationManager::createWavOfCould(false); },
         10.f,
         {-160.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Sprite* s = spriteOnScene();
        s->setPosition(200.f, 100.f);
        s->runAction(c.make());
        step(c.half, 0.05f);
        EXPECT_NEAR(s->getPositionX(), 200.f + c.out.x, 1e-3f);
        EXPECT_NEAR(s->getPositionY(), 100.f + c.out.y, 1e-3f);
        step(c.half, 0.05f);
        EXPECT_NEAR(s->getPositionX(), 200.f, 1e-3f);
        EXPECT_NEAR(s->getPositionY(), 100.f, 1e-3f);
    }
    // The cloud's drift is a third of the screen width, 160 at 480 and 320 at 960. This sprite is
    // never positioned, so its x is the drift itself.
    useScreen(960.f, 640.f);
    eng::Sprite* cloud = spriteOnScene();
    cloud->runAction(AnimationManager::createWavOfCould(true));
    step(10.f, 0.05f);
    EXPECT_NEAR(cloud->getPositionX(), 320.f, 1e-3f);
}

TEST_F(AnimationManagerTest, VolcanoPuffSwellsFadesRisesAndResets) {
    eng::Sprite* smoke = spriteOnScene();
    smoke->setPosition(100.f, 50.f);
    eng::ActionInterval* puff = AnimationManager::createWavOfVolcano(3.f, 40.f, smoke);
    EXPECT_FLOAT_EQ(smoke->getScale(), 0.f) << "hidden at once";
    smoke->runAction(eng::RepeatForever::create(puff));
    // For a 3 s puff the smoke is full size after 1 s, has faded out at 3 s and reaches the top,
    // 40 points up, at 5 s, when the round ends.
    step(1.f);
    EXPECT_FLOAT_EQ(smoke->getScale(), 1.f);
    EXPECT_GT(smoke->getOpacity(), 0);
    step(2.f);
    EXPECT_EQ(smoke->getOpacity(), 0);
    // This stops at 4.99 s, just before the round ends, and the next step looks 10 ms into the
    // following round, so both sides of the reset are seen. By then the scale has only begun to
    // grow from 0, and y must not yet have moved off 50.
    step(2.f - 0.01f);
    EXPECT_NEAR(smoke->getPositionY(), 90.f, 0.5f);
    EXPECT_FLOAT_EQ(smoke->getScale(), 1.f);
    step(0.02f);
    EXPECT_NEAR(smoke->getPositionY(), 50.f, 1e-3f) << "back below for the next puff";
    EXPECT_LT(smoke->getScale(), 0.05f);
    EXPECT_GT(smoke->getOpacity(), 240) << "the next puff starts visible again";
}

}  // namespace
