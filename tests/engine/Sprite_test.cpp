// Sprites drawn by the software renderer: rotated and trimmed atlas frames land where and
// how the picture was drawn, flips mirror, tint and opacity colour, crops show part of a
// frame, and the frame bookkeeping the animations rely on.
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

using eng::Sprite;
using eng::Vec2;
using enginetest::at;
using enginetest::near;
using enginetest::RGBA;

namespace {

const RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kBlack{0, 0, 0, 255};

class SpriteTest : public enginetest::DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas2.plist"));
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas3.plist"));
    }
    // Draws the sprite alone, placed by its bottom-left corner at `pos`, on a black canvas.
    eng::Image drawAlone(Sprite* s, Vec2 pos, int w = 64, int h = 64) {
        enginetest::SoftwareCanvas canvas(w, h);
        EXPECT_TRUE(canvas.ok());
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(pos);
        canvas.renderer().beginFrame(eng::Color4B{0, 0, 0, 255});
        s->visit(canvas.renderer(), eng::AffineTransform::identity());
        canvas.renderer().endFrame();
        return canvas.capture();
    }
    // Checks the 16x8 test picture (red left, green right, blue top-left corner) with its
    // top-left pixel at (x0, y0) of the image; `mirrored` expects it flipped left to right.
    // Pixels next to a colour edge are skipped: SDL's software triangle path may sample half
    // a texel off there, which says nothing about orientation.
    static RGBA expected(int px, int y) {
        return (px < 2 && y < 2) ? kBlue : px < 8 ? kRed : kGreen;
    }
    static void expectPicture(const eng::Image& img, int x0, int y0, bool mirrored = false) {
        int checked = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                int px = mirrored ? 15 - x : x;
                RGBA want = expected(px, y);
                bool edge = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = px + dx, ny = y + dy;
                        if (nx < 0 || nx > 15 || ny < 0 || ny > 7) continue;
                        RGBA n = expected(nx, ny);
                        edge = edge || n.r != want.r || n.g != want.g || n.b != want.b;
                    }
                if (edge) continue;
                ++checked;
                EXPECT_TRUE(near(at(img, x0 + x, y0 + y), want)) << "at " << x << "," << y;
            }
        EXPECT_GT(checked, 80);
    }
};

TEST_F(SpriteTest, RotatedFramesDrawUprightInBothFormats) {
    for (const char* name : {"plain.png", "turned.png", "plain3.png", "turned3.png"}) {
        SCOPED_TRACE(name);
        Sprite* s = Sprite::createWithSpriteFrameName(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), eng::Size(16, 8));
        eng::Image img = drawAlone(s, Vec2(10, 20));
        // Design y up: the sprite's top edge is at y = 28, i.e. pixel row 64 - 28 = 36.
        expectPicture(img, 10, 36);
        EXPECT_TRUE(near(at(img, 9, 40), kBlack));
        EXPECT_TRUE(near(at(img, 26, 40), kBlack));
    }
}

TEST_F(SpriteTest, QuarterTurnsDrawTheRightWayRound) {
    // Turned by a quarter the quad is upright on screen while the texture runs across it,
    // which SDL's software renderer would otherwise copy as if it ran along.
    for (const char* name : {"plain.png", "turned.png"}) {
        SCOPED_TRACE(name);
        Sprite* s = Sprite::createWithSpriteFrameName(name);
        s->setRotation(90);  // clockwise: the picture's left half ends on top
        enginetest::SoftwareCanvas canvas(64, 64);
        s->setPosition(32, 32);
        canvas.renderer().beginFrame(eng::Color4B{0, 0, 0, 255});
        s->visit(canvas.renderer(), eng::AffineTransform::identity());
        canvas.renderer().endFrame();
        eng::Image img = canvas.capture();  // covers x 28..36, rows 24..40
        EXPECT_TRUE(near(at(img, 30, 29), kRed));
        EXPECT_TRUE(near(at(img, 30, 36), kGreen));
        EXPECT_TRUE(near(at(img, 35, 24), kBlue));  // the top-left marker went top-right
    }
}

TEST_F(SpriteTest, TrimmedFramesKeepTheirPlaceInTheOriginalPicture) {
    for (const char* name : {"trim.png", "trim3.png"}) {
        SCOPED_TRACE(name);
        Sprite* s = Sprite::createWithSpriteFrameName(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), eng::Size(32, 32));
        // Centre 4 right and 6 down of the original's: (32-16)/2 + 4, (32-8)/2 - 6.
        EXPECT_EQ(s->getOffsetPosition(), Vec2(12, 6));
        eng::Image img = drawAlone(s, Vec2(0, 0));
        expectPicture(img, 12, 64 - 6 - 8);
        // Mirrored, the offset mirrors too.
        s->setFlipX(true);
        EXPECT_EQ(s->getOffsetPosition(), Vec2(4, 6));
        expectPicture(drawAlone(s, Vec2(0, 0)), 4, 64 - 6 - 8, true);
    }
}

TEST_F(SpriteTest, FlipsMirrorThePictureInPlace) {
    Sprite* s = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(s, nullptr);
    s->setFlipX(true);
    expectPicture(drawAlone(s, Vec2(0, 0)), 0, 56, true);
    s->setFlipX(false);
    s->setFlipY(true);
    eng::Image img = drawAlone(s, Vec2(0, 0));
    EXPECT_TRUE(near(at(img, 0, 63), kBlue));  // the marker went to the bottom-left
    EXPECT_TRUE(near(at(img, 0, 56), kRed));
    EXPECT_EQ(s->getContentSize(), eng::Size(16, 8));  // geometry unchanged
}

TEST_F(SpriteTest, TintAndOpacityColourThePicture) {
    Sprite* s = Sprite::createWithSpriteFrameName("plain.png");
    s->setColor(eng::Color3B{0, 255, 255});
    eng::Image img = drawAlone(s, Vec2(0, 0));
    EXPECT_TRUE(near(at(img, 4, 60), kBlack));   // red times cyan
    EXPECT_TRUE(near(at(img, 12, 60), kGreen));  // green survives
    s->setColor(eng::Color3B{255, 255, 255});
    s->setOpacity(128);
    img = drawAlone(s, Vec2(0, 0));
    EXPECT_TRUE(near(at(img, 4, 60), RGBA{128, 0, 0, 255}, 3));
    s->setOpacity(0);
    img = drawAlone(s, Vec2(0, 0));
    EXPECT_TRUE(near(at(img, 4, 60), kBlack));
}

TEST_F(SpriteTest, CroppingShowsPartOfTheFrameEvenWhenRotated) {
    for (const char* name : {"plain.png", "turned.png"}) {
        SCOPED_TRACE(name);
        Sprite* s = Sprite::createWithSpriteFrameName(name);
        eng::Rect r = s->getTextureRect();
        s->setTextureRect(eng::Rect(r.origin.x, r.origin.y, 8, r.size.height));
        EXPECT_EQ(s->getContentSize(), eng::Size(8, 8));
        eng::Image img = drawAlone(s, Vec2(0, 0));
        EXPECT_TRUE(near(at(img, 0, 56), kBlue));
        EXPECT_TRUE(near(at(img, 7, 60), kRed));
        EXPECT_TRUE(near(at(img, 8, 60), kBlack));  // the green half is cut away
    }
}

TEST_F(SpriteTest, DisplayFramesSwapWithoutNewTextures) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    Sprite* s = Sprite::createWithSpriteFrameName("plain.png");
    eng::SpriteFrame* turned = cache->spriteFrameByName("turned.png");
    EXPECT_TRUE(s->isFrameDisplayed(cache->spriteFrameByName("plain.png")));
    EXPECT_FALSE(s->isFrameDisplayed(turned));
    s->setDisplayFrame(turned);
    EXPECT_TRUE(s->isFrameDisplayed(turned));
    EXPECT_TRUE(s->isTextureRectRotated());
    eng::SpriteFrame* shown = s->displayFrame();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isSameAs(turned));
    expectPicture(drawAlone(s, Vec2(0, 0)), 0, 56);
    s->setDisplayFrame(cache->spriteFrameByName("trim.png"));
    EXPECT_EQ(s->getContentSize(), eng::Size(32, 32));
}

TEST_F(SpriteTest, MakersRefuseWhatTheyCannotShow) {
    eng::Log::setQuiet(true);
    eng::LogCapture log;
    EXPECT_EQ(Sprite::create("missing_image.png"), nullptr);
    EXPECT_TRUE(log.contains("missing_image.png"));
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    eng::Log::setQuiet(false);
    Sprite* whole = Sprite::create("atlas2.png");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), eng::Size(64, 32));
    EXPECT_EQ(whole->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

}  // namespace
