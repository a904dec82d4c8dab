// Screenshots: a real PNG with the demo scene's pixels, from both offscreen renderers; and a
// whole headless launcher run writing one.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "DemoScene.h"
#include "Launcher.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Random.h"
#include "harness/Harness.h"

namespace {

// The tolerance is inclusive and applies to each colour channel separately; alpha is ignored. With
// the default of 6, a red of 70 accepts 64 to 76.
bool near(const uint8_t* p, int r, int g, int b, int tolerance = 6) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
           std::abs(p[2] - b) <= tolerance;
}

struct Census {
    int sky = 0, orange = 0;
};

// No pixel is counted twice: sky needs a red of at most 76, orange one above 180.
Census census(const eng::Image& image) {
    Census c;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.pixelAt(x, y);
            if (near(p, 70, 150, 215)) ++c.sky;
            if (p[0] > 180 && p[1] > 70 && p[1] < 160 && p[2] < 80) ++c.orange;
        }
    }
    return c;
}

// The size is asserted before any pixel is read, as the sample position is computed from w and h.
// A failed ASSERT returns from this helper only, and the calling test goes on.
void checkDemoPicture(const eng::Image& image, int w, int h) {
    ASSERT_EQ(image.width(), w);
    ASSERT_EQ(image.height(), h);
    Census c = census(image);
    const int total = w * h;
    // Mostly sky, with forty 32-point vegetables drawn over it.
    EXPECT_GT(c.sky, total / 2);
    // At 960 by 640 there are 614400 pixels, so this asks for more than 6144 orange ones and the
    // check above for more than 307200 of sky.
    EXPECT_GT(c.orange, total / 100);
    // The board sits above everything at 0.4 to 0.6 of the width, 0.08 of the height (y up).
    const uint8_t* board = image.pixelAt(w / 2, int(h * (1.f - 0.08f - 0.015f)));
    // The height is turned into a row counted from the top: with h = 640 the row is int(640 *
    // 0.905) = 579, at the middle column.
    EXPECT_TRUE(near(board, 250, 240, 200))
        << int(board[0]) << "," << int(board[1]) << "," << int(board[2]);
}

// The parameter is true for the software renderer and false for OpenGL.
class ScreenshotTest : public ::testing::TestWithParam<bool> {};

TEST_P(ScreenshotTest, PngOfTheDemoSceneShowsItsPixels) {
    vt::HarnessOptions o;
    o.renderer = GetParam() ? eng::HeadlessBackend::Renderer::Software
                            : eng::HeadlessBackend::Renderer::OpenGL;
    vt::Harness h(o);
    // Only the OpenGL case may be skipped; the software case goes on to the assertion and fails if
    // another renderer was chosen.
    if (!GetParam() && h.backend().rendererKind() != "opengl")
        GTEST_SKIP() << "no OpenGL offscreen renderer here; the software case covers drawing";
    ASSERT_EQ(h.backend().rendererKind(), GetParam() ? "software" : "opengl");
    eng::Random::instance().seed(11);
    h.run(DemoLayer::scene("shot"));
    h.step(10);
    const std::string path = h.dir() + "shot.png";
    ASSERT_TRUE(h.screenshot(path));
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // The signature is compared on the raw bytes, so that the file is a PNG does not rest on what
    // the image loader accepts.
    ASSERT_EQ(std::memcmp(magic, "\x89PNG\r\n\x1a\n", 8), 0);
    eng::Image image;
    ASSERT_TRUE(image.initWithFile(path));
    checkDemoPicture(image, 960, 640);
    EXPECT_GT(h.app().lastFrameDrawCalls(), 0);
}

INSTANTIATE_TEST_SUITE_P(Renderers, ScreenshotTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "software" : "opengl"; });

TEST(Screenshot, NothingToCaptureWithoutRendering) {
    vt::HarnessOptions o;
    o.render = false;
    vt::Harness h(o);
    h.run(DemoLayer::scene("none"));
    EXPECT_FALSE(h.screenshot(h.dir() + "none.png"));
    EXPECT_TRUE(h.frame().empty());
}

TEST(Screenshot, HeadlessLauncherWritesTheLastFrameAtTheSmallDesign) {
    const std::string dir = vt::makeTempDir("veg-shot-");
    LaunchOptions o;
    o.headless = true;
    o.windowWidth = 640;
    o.windowHeight = 400;
    o.frames = 20;
    o.seed = 5;
    o.dataDir = dir + "data";
    // The temporary folder stands in for the resources: the demo start needs none of the game's
    // files, so this test has no skip for a build without them.
    o.resources = dir;
    o.start = "demo";
    o.screenshot = dir + "last.png";
    std::ostringstream out;
    eng::LogCapture log;
    eng::Log::setQuiet(true);
    const int code = runLauncher(o, out);
    eng::Log::setQuiet(false);
    ASSERT_EQ(code, 0);
    eng::Image image;
    ASSERT_TRUE(image.initWithFile(o.screenshot));
    checkDemoPicture(image, 640, 400);
    vt::removeTree(dir);
}

}  // namespace
