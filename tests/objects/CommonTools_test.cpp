// Shared tools: the circle-against-rectangle test, the random draw, the particle bursts,
// the heart row and the background stretch.
#include "CommonTools.h"

#include <cmath>
#include <limits>
#include <vector>

#include "ObjectsTestSupport.h"
#include "ballSprite.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace {

using objects_test::ObjectsTest;

// Tables of hand-worked cases check the overlap test, the random draw, the particle bursts, the
// heart row and the background scale. centred builds a rectangle from its middle point, so
// distances between shapes can be read straight from the table. Tests that need sprites use
// CommonToolsParticles, whose particles() picks a burst out of the batch by tag. The random
// generator is one shared instance, so each test that draws from it seeds it first.
eng::Rect centred(float cx, float cy, float w, float h) {
    return eng::Rect(cx - w * 0.5f, cy - h * 0.5f, w, h);
}

struct OverlapCase {
    const char* what;
    eng::Rect circle;
    // Half sizes are cut to whole points before the test. A board 101 wide counts 50 to each side,
    // so a ball of radius 15 centred at 65.5 is 15.5 away and misses, though by its true size it
    // would just touch.
    eng::Rect rect;
    bool meets;
};

TEST(CommonToolsOverLap, CircleAgainstRectangle) {
    // A circle is given by its bounding square, so 20 x 20 means radius 10. The 10 x 10 rectangle
    // at (12, 12) has its near corner at (7, 7), 9.9 away, and meets it; at (14, 14) the corner is
    // (9, 9), 12.7 away, and does not. Exact touching counts as meeting.
    const OverlapCase cases[] = {
        {"corner at 9.9", centred(0, 0, 20, 20), centred(12, 12, 10, 10), true},
        {"corner at 12.7", centred(0, 0, 20, 20), centred(14, 14, 10, 10), false},
        {"20 above a 100 x 10 board, radius 15", centred(0, 20, 30, 30), centred(0, 0, 100, 10),
         true},
        {"21 above", centred(0, 21, 30, 30), centred(0, 0, 100, 10), false},
        {"radius 15.5 tests as 15", centred(0, 20.5f, 31, 31), centred(0, 0, 100, 10), false},
        {"half sizes cut: 101 wide tests as 100", centred(65.5f, 0, 30, 30), centred(0, 0, 101, 10),
         false},
        {"side touching", centred(65, 0, 30, 30), centred(0, 0, 100, 10), true},
        {"centre inside", centred(3, 1, 4, 4), centred(0, 0, 100, 10), true},
        {"corner diagonal at 15.5",
         centred(50 + 15.5f / std::sqrt(2.f), 5 + 15.5f / std::sqrt(2.f), 30, 30),
         centred(0, 0, 100, 10), false},
        {"corner diagonal at 14.9",
         centred(50 + 14.9f / std::sqrt(2.f), 5 + 14.9f / std::sqrt(2.f), 30, 30),
         centred(0, 0, 100, 10), true},
        {"far left", centred(-200, 0, 30, 30), centred(0, 0, 100, 10), false},
    };
    for (const OverlapCase& c : cases) {
        // Both functions run through the same table because they have to agree on every case.
        EXPECT_EQ(CommonTools::OverLap(c.circle, c.rect), c.meets) << c.what;
        EXPECT_EQ(CommonTools::OverLapForBall(c.circle, c.rect), c.meets) << c.what;
    }
}

TEST(CommonToolsRandom, DrawIsHalfOpenAndRepeatsWithTheSeed) {
    eng::Random::instance().seed(1234);
    std::vector<float> first;
    for (int i = 0; i < 200000; ++i) {
        const float v = CommonTools::randomValueBetween(1.f, 4.f);
        ASSERT_GE(v, 1.f);
        ASSERT_LT(v, 4.f);
        if (i < 16) first.push_back(v);
    }
    eng::Random::instance().seed(1234);
    // The same seed must give the same draws bit for bit, so the floats are compared exactly.
    for (float v : first) EXPECT_EQ(CommonTools::randomValueBetween(1.f, 4.f), v);
    // The integer part of a draw in [1, 4) is 1, 2 or 3 (how the scenes pick leap bands).
    eng::Random::instance().seed(7);
    // Slot 4 could be hit only by a draw equal to the upper bound, so it must stay empty. Slots 1
    // to 3 expect about 1000 of the 3000 draws each, and 800 leaves room for chance.
    int seen[5] = {};
    for (int i = 0; i < 3000; ++i)
        ++seen[static_cast<int>(CommonTools::randomValueBetween(1.f, 4.f))];
    EXPECT_EQ(seen[4], 0);
    EXPECT_GT(seen[1], 800);
    EXPECT_GT(seen[2], 800);
    EXPECT_GT(seen[3], 800);
}

TEST(CommonToolsRandom, RoundingNeverReachesTheUpperBound) {
    // The largest float below 1, and so the hardest case for a draw that must stay under its upper
    // bound.
    const float almostOne = std::nextafter(1.f, 0.f);
    EXPECT_LT(CommonTools::valueBetween(1.f, 4.f, almostOne), 4.f);
    // Here a + u * (b - a) rounds onto b.
    const float a = 1.f;
    // These are neighbouring floats with nothing between them, so when the sum rounds onto b, the
    // only value left to return is a.
    const float b = std::nextafter(1.f, 2.f);
    EXPECT_EQ(CommonTools::valueBetween(a, b, almostOne), a);
    // Floats near 100 are about 0.0000076 apart, so 100.00001f is the very next one after 100 and
    // the same rounding threatens.
    EXPECT_LT(CommonTools::valueBetween(100.f, 100.00001f, almostOne), 100.00001f);
    // With equal bounds the result is that one value; stepping below the upper bound would leave
    // the range.
    EXPECT_EQ(CommonTools::valueBetween(2.f, 2.f, 0.5f), 2.f);
    EXPECT_EQ(CommonTools::valueBetween(1.f, 4.f, 0.f), 1.f);
}

class CommonToolsParticles : public ObjectsTest {
  protected:
    // The result is a snapshot of plain pointers. A particle later removed from the batch stays
    // listed and may no longer exist, so read the list only while the particles are still
    // attached.
    std::vector<eng::Node*> particles() const {
        std::vector<eng::Node*> out;
        for (eng::Node* n : batch->getChildren())
            if (n->getTag() == CommonTools::kParticleTag) out.push_back(n);
        return out;
    }
};

TEST_F(CommonToolsParticles, BallBurstByKindFliesAndIsHandedBack) {
    struct Case {
        int kind;
        const char* frame;
        eng::Color3B colour;
    };
    const Case cases[] = {{BALL_1, "pb_small_star.png", {255, 255, 255}},
                          {BALL_3, "pb_small_star.png", {251, 2, 142}},
                          {BALL_4, "pb_small_star.png", {246, 93, 18}},
                          {BALL_5, "pb_xin.png", {255, 255, 255}},
                          {BALL_7, "pb_zz.png", {255, 255, 255}},
                          {BALL_8, "pb_bs.png", {255, 255, 255}}};
    // Seeded once for the whole table, so adding or reordering cases changes the draws of those
    // after it.
    eng::Random::instance().seed(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ballSprite* ball = ballSprite::ballFactory(c.kind);
        ASSERT_NE(ball, nullptr);
        ball->setPosition(240.f, 100.f);
        int handedBack = 0;
        // Each finished particle is passed to this callback, which has to remove it; that is why
        // the batch ends up empty. The heart test's callback only counts, so its particles can
        // still be read afterwards.
        CommonTools::addParticle(scene, batch, 50, ball->kind, ball->getPosition(),
                                 [&](eng::Node* n) {
                                     ++handedBack;
                                     n->removeFromParent();
                                 });
        const auto burst = particles();
        ASSERT_EQ(burst.size(), 50u);
        bool someLeft = false, someDown = false;
        for (eng::Node* n : burst) {
            auto* sprite = static_cast<eng::Sprite*>(n);
            EXPECT_TRUE(shows(sprite, c.frame));
            EXPECT_EQ(sprite->getColor(), c.colour);
            EXPECT_GE(sprite->getScale(), 0.5f);
            EXPECT_LT(sprite->getScale(), 0.8f);
            EXPECT_EQ(sprite->getPosition(), eng::Vec2(240.f, 100.f));
            EXPECT_EQ(sprite->getZOrder(), 2);
        }
        step(0.45f);
        EXPECT_EQ(handedBack, 0) << "every particle lives at least 0.5 s";
        for (eng::Node* n : burst) {
            const eng::Vec2 d = n->getPosition() - eng::Vec2(240.f, 100.f);
            // Among 50 particles some should go left and some down. The fixed seed makes the
            // outcome the same on each run.
            someLeft |= d.x < 0.f;
            someDown |= d.y < 0.f;
            EXPECT_GT(std::fabs(d.x), 0.f);
        }
        EXPECT_TRUE(someLeft && someDown) << "both signs are drawn";
        // This brings the total to 1.55 s, by which time the longest-lived particle must be
        // finished as well.
        step(1.1f);
        EXPECT_EQ(handedBack, 50);
        EXPECT_TRUE(particles().empty());
    }
}

TEST_F(CommonToolsParticles, HeartBurstStaysWithinTheNodesSize) {
    eng::Sprite* heart = eng::Sprite::createWithSpriteFrameName("pb_xin.png");  // 30 x 30
    heart->setPosition(50.f, 300.f);
    scene->addChild(heart);
    eng::Random::instance().seed(5);
    int handedBack = 0;
    CommonTools::addxinParticle(scene, batch, 10, heart, [&](eng::Node*) { ++handedBack; });
    const auto burst = particles();
    ASSERT_EQ(burst.size(), 10u);
    for (eng::Node* n : burst) {
        EXPECT_GE(n->getScale(), 0.1f);
        EXPECT_LT(n->getScale(), 0.3f);
    }
    step(1.5f);
    EXPECT_EQ(handedBack, 10);
    for (eng::Node* n : burst) {
        // The spread is limited by the heart's own 30 x 30 size, so no particle may end more than
        // 30 points from (50, 300) on either axis.
        EXPECT_LE(std::fabs(n->getPositionX() - 50.f), 30.f);
        EXPECT_LE(std::fabs(n->getPositionY() - 300.f), 30.f);
        EXPECT_EQ(n->getOpacity(), 0);
    }
}

TEST_F(CommonToolsParticles, HeartRowShowsTheFirstLives) {
    std::vector<eng::Sprite*> hearts;
    for (int i = 0; i < 5; ++i)
        hearts.push_back(eng::Sprite::createWithSpriteFrameName("pb_xin.png"));
    auto visible = [&] {
        int n = 0;
        for (std::size_t i = 0; i < hearts.size(); ++i) {
            if (hearts[i]->isVisible()) {
                // The index equals the running count only while no hidden heart has been passed.
                // With hearts 0 and 2 shown, i would be 2 while n is 1.
                EXPECT_EQ(static_cast<int>(i), n) << "visible hearts come first";
                ++n;
            }
        }
        return n;
    };
    livechange(0, hearts);
    EXPECT_EQ(visible(), 0);
    livechange(3, hearts);
    EXPECT_EQ(visible(), 3);
    // More lives than hearts shows all five, and a negative number hides them all just as 0 does;
    // neither may run outside the row.
    livechange(9, hearts);
    EXPECT_EQ(visible(), 5);
    livechange(-2, hearts);
    EXPECT_EQ(visible(), 0);
}

TEST_F(CommonToolsParticles, BackgroundCoversTheScreen) {
    eng::Sprite* bg = eng::Sprite::createWithSpriteFrameName("sc1_1.png");  // 60 x 80
    setBgScale(bg);
    // Each axis is scaled on its own to fill the screen, 480 / 60 = 8 and 320 / 80 = 4, so the
    // picture's proportions are not kept.
    EXPECT_FLOAT_EQ(bg->getScaleX(), 8.f);
    EXPECT_FLOAT_EQ(bg->getScaleY(), 4.f);
    useScreen(960.f, 640.f);
    // A fresh sprite, so the scale set by the first call cannot affect the second result.
    bg = eng::Sprite::createWithSpriteFrameName("sc1_1.png");
    setBgScale(bg);
    EXPECT_FLOAT_EQ(bg->getScaleX(), 16.f);
    EXPECT_FLOAT_EQ(bg->getScaleY(), 8.f);
}

}  // namespace
