// Progress timers: the shown part of the sprite for bars (midpoint, change rate, reverse)
// and radial sweeps, measured as area in fractions of the sprite, and drawn pixels.
#include "engine/ProgressTimer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

using eng::ProgressTimer;
using eng::Vec2;

namespace {

double area(const std::vector<Vec2>& tris) {
    double a = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec2 &p = tris[i], &q = tris[i + 1], &r = tris[i + 2];
        a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2.0;
    }
    return a;
}

bool allInside(const std::vector<Vec2>& tris, float x0, float y0, float x1, float y1) {
    for (const Vec2& p : tris)
        if (p.x < x0 - 1e-4f || p.x > x1 + 1e-4f || p.y < y0 - 1e-4f || p.y > y1 + 1e-4f)
            return false;
    return true;
}

class ProgressTimerTest : public enginetest::DrawingTest {
  protected:
    ProgressTimer* make() {
        EXPECT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas2.plist"));
        return ProgressTimer::create(eng::Sprite::createWithSpriteFrameName("plain.png"));
    }
};

TEST_F(ProgressTimerTest, BarsGrowFromTheirMidpointAlongTheirRate) {
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        bool reverse;
        double area;
        float x0, y0, x1, y1;  // where the shown part must lie
    };
    const Case cases[] = {
        {{0, 0}, {1, 0}, 30, false, 0.3, 0, 0, 0.3f, 1},             // from the left edge
        {{1, 0}, {1, 0}, 30, false, 0.3, 0.7f, 0, 1, 1},             // from the right edge
        {{0.5f, 0.5f}, {1, 0}, 50, false, 0.5, 0.25f, 0, 0.75f, 1},  // from the middle
        {{0, 0}, {0, 1}, 25, false, 0.25, 0, 0, 1, 0.25f},           // upwards
        {{0, 0}, {1, 1}, 50, false, 0.25, 0, 0, 0.5f, 0.5f},         // both axes
        {{1, 0}, {1, 0}, 30, true, 0.7, 0, 0, 0.7f, 1},              // reverse: the part left out
        {{0, 0}, {1, 0}, 0, false, 0.0, 0, 0, 1, 1},
        {{0, 0}, {1, 0}, 100, true, 0.0, 0, 0, 1, 1},
        {{0, 0}, {1, 0}, 250, false, 1.0, 0, 0, 1, 1},  // clamped to 100
    };
    ProgressTimer* p = make();
    ASSERT_NE(p, nullptr);
    p->setType(ProgressTimer::Type::Bar);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.midpoint.x << "," << c.midpoint.y << " rate " << c.rate.x << ","
                     << c.rate.y << " " << c.percent << "% rev " << c.reverse);
        p->setMidpoint(c.midpoint);
        p->setBarChangeRate(c.rate);
        p->setReverseDirection(c.reverse);
        p->setPercentage(c.percent);
        EXPECT_NEAR(area(p->shownTriangles()), c.area, 1e-4);
        EXPECT_TRUE(allInside(p->shownTriangles(), c.x0, c.y0, c.x1, c.y1));
    }
    EXPECT_FLOAT_EQ(p->getPercentage(), 100.f);
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelveOClock) {
    ProgressTimer* p = make();
    p->setType(ProgressTimer::Type::Radial);
    p->setMidpoint(Vec2(0.5f, 0.5f));
    // The wedge is cut by the sprite's box, so the area follows the angle only at multiples of
    // 45 degrees; at 60 % (216 degrees) the edge is reached 0.5 * tan(36 degrees) left of centre.
    const std::pair<float, double> table[] = {
        {0, 0},  {12.5f, 0.125}, {25, 0.25}, {62.5f, 0.625}, {60, 0.5 + 0.125 * std::tan(M_PI / 5)},
        {100, 1}};
    for (auto [percent, want] : table) {
        p->setPercentage(percent);
        EXPECT_NEAR(area(p->shownTriangles()), want, 1e-4) << percent;
    }
    p->setPercentage(25);  // the top-right quarter
    EXPECT_TRUE(allInside(p->shownTriangles(), 0.5f, 0.5f, 1, 1));
    p->setReverseDirection(true);  // the top-left quarter
    EXPECT_TRUE(allInside(p->shownTriangles(), 0, 0.5f, 0.5f, 1));
    EXPECT_NEAR(area(p->shownTriangles()), 0.25, 1e-4);
    p->setMidpoint(Vec2(0, 0));  // a corner midpoint: a quarter of the sweep covers it all
    p->setReverseDirection(false);
    EXPECT_NEAR(area(p->shownTriangles()), 1.0, 1e-4);
}

TEST_F(ProgressTimerTest, DrawsOnlyTheShownPart) {
    ProgressTimer* p = make();
    p->setType(ProgressTimer::Type::Bar);
    p->setMidpoint(Vec2(0, 0));
    p->setBarChangeRate(Vec2(1, 0));
    p->setPercentage(50);  // the red half of the test picture
    p->setAnchorPoint(Vec2());
    enginetest::SoftwareCanvas canvas(32, 16);
    canvas.renderer().beginFrame(eng::Color4B{0, 0, 0, 255});
    p->visit(canvas.renderer(), eng::AffineTransform::identity());
    canvas.renderer().endFrame();
    eng::Image img = canvas.capture();
    EXPECT_TRUE(enginetest::near(enginetest::at(img, 5, 12), {255, 0, 0, 255}));
    EXPECT_TRUE(enginetest::near(enginetest::at(img, 12, 12), {0, 0, 0, 255}));
}

}  // namespace
