// Labels: sizes known without a graphics context, lines and boxes laid out, alignment,
// Chinese text through the fallback font, and rasterising once per change, not per frame.
#include "engine/Label.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"

using eng::Label;
using eng::Size;

namespace {

class LabelTest : public enginetest::DrawingTest {
  protected:
    // Columns of the image that hold any glyph pixel (white on black).
    static std::pair<int, int> inkColumns(const eng::Image& img) {
        int lo = img.width(), hi = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelAt(x, y)[0] > 128) lo = std::min(lo, x), hi = std::max(hi, x);
        return {lo, hi};
    }
    eng::Image draw(Label* l, enginetest::SoftwareCanvas& canvas, int frames = 1) {
        l->setAnchorPoint(eng::Vec2());
        for (int i = 0; i < frames; ++i) {
            canvas.renderer().beginFrame(eng::Color4B{0, 0, 0, 255});
            l->visit(canvas.renderer(), eng::AffineTransform::identity());
            canvas.renderer().endFrame();
        }
        return canvas.capture();
    }
};

TEST_F(LabelTest, SizeIsKnownWithoutAGraphicsContext) {
    Label* one = Label::create("change Succeed!", "Arial", 20);
    ASSERT_NE(one, nullptr);
    EXPECT_GT(one->getContentSize().width, 100.f);  // about 140 points in Arial metrics
    EXPECT_LT(one->getContentSize().width, 190.f);
    EXPECT_GT(one->getContentSize().height, 20.f);
    Label* two = Label::create("change\nSucceed!", "Arial", 20);
    EXPECT_NEAR(two->getContentSize().height, 2 * one->getContentSize().height, 1.f);
    EXPECT_LT(two->getContentSize().width, one->getContentSize().width);
    // A box fixes the size; long text wraps inside it.
    Label* boxed = Label::create("Tips:Smoke box can protect you from bomb attacks", "Arial", 14,
                                 Size(120, 80), eng::TextHAlignment::Center);
    EXPECT_EQ(boxed->getContentSize(), Size(120, 80));
    one->setString("");
    EXPECT_EQ(one->getContentSize().width, 0.f);
}

TEST_F(LabelTest, RasterisesOncePerChange) {
    enginetest::SoftwareCanvas canvas(200, 60);
    Label* l = Label::create("Score 10", "Arial", 20);
    draw(l, canvas, 5);
    EXPECT_EQ(l->renderCount(), 1);
    l->setString("Score 10");  // unchanged: nothing to do
    draw(l, canvas, 2);
    EXPECT_EQ(l->renderCount(), 1);
    l->setString("Score 20");
    l->setColor(eng::Color3B{255, 0, 0});  // a tint needs no new pixels
    draw(l, canvas, 3);
    EXPECT_EQ(l->renderCount(), 2);
}

TEST_F(LabelTest, AlignsLinesInsideItsBox) {
    enginetest::SoftwareCanvas canvas(200, 40);
    Label* left = Label::create("ab", "Arial", 20, Size(200, 40), eng::TextHAlignment::Left);
    Label* right = Label::create("ab", "Arial", 20, Size(200, 40), eng::TextHAlignment::Right);
    Label* centre = Label::create("ab", "Arial", 20, Size(200, 40), eng::TextHAlignment::Center);
    auto [l0, l1] = inkColumns(draw(left, canvas));
    auto [r0, r1] = inkColumns(draw(right, canvas));
    auto [c0, c1] = inkColumns(draw(centre, canvas));
    ASSERT_GE(l1, 0);
    EXPECT_LT(l0, 5);
    EXPECT_GT(r1, 194);
    EXPECT_NEAR((c0 + c1) / 2.0, 100.0, 4.0);
    EXPECT_NEAR(l1 - l0, r1 - r0, 1);
}

TEST_F(LabelTest, ChineseTextUsesTheFallbackFont) {
    enginetest::SoftwareCanvas canvas(200, 40);
    Label* cn = Label::create("\xE5\x88\x86\xE6\x95\xB0", "Arial", 20);  // two CJK characters
    ASSERT_NE(cn, nullptr);
    EXPECT_GT(cn->getContentSize().width, 30.f);  // two full-width glyphs, not empty boxes
    auto [lo, hi] = inkColumns(draw(cn, canvas));
    EXPECT_GE(hi - lo, 30);
}

}  // namespace

namespace {

TEST_F(LabelTest, LinesWithoutABoxAreCentredOnEachOther) {
    enginetest::SoftwareCanvas canvas(200, 60);
    Label* l = Label::create("wide line here\nab", "Arial", 20);
    eng::Image img = draw(l, canvas);
    const int w = int(l->getContentSize().width);
    // Ink of the second line (rows of the lower half of the label) sits around the middle.
    int lo = 200, hi = -1;
    const int top = 60 - int(l->getContentSize().height);
    const int half = int(l->getContentSize().height) / 2;
    for (int y = top + half; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (img.pixelAt(x, y)[0] > 128) lo = std::min(lo, x), hi = std::max(hi, x);
    ASSERT_GE(hi, 0);
    EXPECT_NEAR((lo + hi) / 2.0, w / 2.0, 3.0);
}

}  // namespace
