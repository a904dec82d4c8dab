// Render textures: nodes drawn offscreen, read back and saved as PNG or JPEG whatever the
// name says, the 16-bit format, and a blank picture without a graphics context.
#include "engine/RenderTexture.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "RenderTestSupport.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"

using enginetest::at;
using enginetest::near;

namespace {

// Records each temporary path handed out, so that a test can leave its files for TearDown to
// delete.
class RenderTextureTest : public enginetest::DrawingTest {
  protected:
    void TearDown() override {
        for (const auto& f : files_) std::remove(f.c_str());
        DrawingTest::TearDown();
    }
    std::string temp(const std::string& name) {
        // Noted before the file is written, so it is removed even when an assertion ends the test
        // early.
        files_.push_back(::testing::TempDir() + name);
        return files_.back();
    }
    static bool startsWith(const std::string& path, const std::vector<uint8_t>& magic) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return false;
        std::vector<uint8_t> head(magic.size());
        // A file shorter than the magic bytes gives a short read and counts as no match.
        bool ok = std::fread(head.data(), 1, head.size(), f) == head.size() && head == magic;
        std::fclose(f);
        return ok;
    }
    std::vector<std::string> files_;
};

TEST_F(RenderTextureTest, CapturesANodeAndSavesBothFormats) {
    enginetest::SoftwareCanvas canvas(64, 64);
    eng::LayerColor* layer = eng::LayerColor::create(eng::Color4B{200, 40, 10, 255}, 32, 16);
    layer->setPosition(0, 0);
    eng::RenderTexture* rt = eng::RenderTexture::create(64, 64);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(eng::Color4B{0, 0, 255, 255}, &canvas.renderer());
    layer->visit(canvas.renderer(), eng::AffineTransform::identity());
    rt->end();
    eng::Image img = rt->newImage();
    // Image rows count from the top, while the layer sits at the bottom. Its 16 rows are image
    // rows 48 to 63 and its columns 0 to 31, so (5, 60) is inside, (40, 60) is to its right and
    // (5, 40) above it.
    EXPECT_TRUE(near(at(img, 5, 60), {200, 40, 10, 255}));  // bottom-left stays bottom-left
    EXPECT_TRUE(near(at(img, 40, 60), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(img, 5, 40), {0, 0, 255, 255}));

    std::string jpeg = temp("share.png");  // the name does not decide the format
    ASSERT_TRUE(rt->saveToFile(jpeg, eng::ImageFormat::JPEG));
    EXPECT_TRUE(startsWith(jpeg, {0xFF, 0xD8, 0xFF}));
    std::string png = temp("shot.png");
    ASSERT_TRUE(rt->saveToFile(png));
    EXPECT_TRUE(startsWith(png, {0x89, 'P', 'N', 'G'}));
    eng::Image back;
    ASSERT_TRUE(back.initWithFile(png));
    // PNG keeps every byte, so the pixels must be equal; the JPEG below loses a little and gets a
    // tolerance of 12.
    EXPECT_EQ(back.pixels(), img.pixels());
    eng::Image fromJpeg;
    ASSERT_TRUE(fromJpeg.initWithFile(jpeg));
    EXPECT_TRUE(near(at(fromJpeg, 5, 60), {200, 40, 10, 255}, 12));
}

TEST_F(RenderTextureTest, SixteenBitPicturesLoseTheLowBits) {
    enginetest::SoftwareCanvas canvas(8, 8);
    eng::RenderTexture* rt =
        eng::RenderTexture::create(8, 8, eng::RenderTexture::PixelFormat::RGB565);
    rt->beginWithClear(eng::Color4B{0x13, 0x37, 0x7F, 0x80}, &canvas.renderer());
    rt->end();
    eng::Image img = rt->newImage();
    const uint8_t* p = img.pixelAt(3, 3);
    // Red keeps 5 bits and green 6, and the top bits are repeated in the gap below: 0x13 becomes
    // 0x10 and 0x37 becomes 0x34. The format has no alpha, so 0x80 reads back as 255.
    EXPECT_EQ(p[0], (0x13 & 0xF8) | (0x13 >> 5));
    EXPECT_EQ(p[1], (0x37 & 0xFC) | (0x37 >> 6));
    EXPECT_EQ(p[3], 255);
}

TEST_F(RenderTextureTest, WithoutAContextTheSavedPictureIsBlank) {
    eng::Renderer headless(nullptr);
    eng::RenderTexture* rt = eng::RenderTexture::create(20, 10);
    rt->begin();
    rt->end();
    std::string path = temp("blank.jpg");
    ASSERT_TRUE(rt->saveToFile(path));
    eng::Image back;
    ASSERT_TRUE(back.initWithFile(path));
    EXPECT_EQ(back.width(), 20);
    EXPECT_EQ(back.height(), 10);
    // Silences the log for a failure that is wanted. The check is an EXPECT, which carries on when
    // it fails, so the log is switched back on either way.
    eng::Log::setQuiet(true);
    EXPECT_FALSE(rt->saveToFile("/nonexistent-dir/x.png"));
    eng::Log::setQuiet(false);
}

}  // namespace

namespace {

TEST_F(RenderTextureTest, DrawingIntoATextureMidFrameRestoresTheScreen) {
    enginetest::SoftwareCanvas canvas(100, 100, eng::Size(50, 50));  // stretched 2x
    eng::Renderer& r = canvas.renderer();
    eng::LayerColor* red = eng::LayerColor::create(eng::Color4B{255, 0, 0, 255}, 50, 50);
    eng::RenderTexture* rt = eng::RenderTexture::create(10, 10);
    r.beginFrame(eng::Color4B{0, 0, 0, 255});
    // In design units: columns 0 to 24 become pixels 0 to 49 at twice the scale. The clip is still
    // in force while the texture is drawn, so its 10x10 target must neither keep nor lose it.
    r.pushClip(eng::Rect(0, 0, 25, 50));  // the left half of the screen
    rt->beginWithClear(eng::Color4B{0, 255, 0, 255}, &r);
    rt->end();
    red->visit(r, eng::AffineTransform::identity());
    r.popClip();
    r.endFrame();
    eng::Image screen = canvas.capture();
    EXPECT_TRUE(near(at(screen, 10, 50), {255, 0, 0, 255}));  // clip and scale came back
    // Pixel 80 is design column 40, inside the red layer but outside the clip, so it would turn
    // red if the clip had not come back.
    EXPECT_TRUE(near(at(screen, 80, 50), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(rt->newImage(), 5, 5), {0, 255, 0, 255}));
    // The screen's size again, not the texture's 10x10.
    EXPECT_EQ(r.getDesignSize(), eng::Size(50, 50));
}

}  // namespace
