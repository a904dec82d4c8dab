// The desktop window without a GPU: the engine's rasteriser draws into the window's own
// surface, follows it when a resize makes it anew, and the frame clock holds the loop to the
// display's rate instead of letting it spin.
#include <SDL_error.h>
#include <SDL_events.h>
#include <SDL_surface.h>
#include <SDL_timer.h>
#include <SDL_video.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/LayerColor.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "harness/TempDir.h"

namespace {

class SdlWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("VEGETABLE_WINDOW_RENDERER", "software", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The X display when there is one (a real window), else SDL's offscreen driver,
        // which has window surfaces too.
        if (!std::getenv("DISPLAY")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        backend_ = eng::createSdlBackend();
        eng::BackendConfig config;
        config.width = 320;
        config.height = 200;
        if (!backend_->open(config)) GTEST_SKIP() << "no SDL video here: " << SDL_GetError();
    }
    void TearDown() override {
        eng::Director::destroyInstance();
        if (backend_) backend_->close();
    }
    // The first window SDL made (the backend's only one).
    static SDL_Window* window() {
        for (Uint32 id = 1; id < 64; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
        return nullptr;
    }
    std::unique_ptr<eng::Backend> backend_;
};

TEST_F(SdlWindowTest, TheRasteriserDrawsIntoTheWindowSurfaceAcrossAResize) {
    eng::Application app(*backend_);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create(eng::Color4B{200, 40, 90, 255}, 4000, 4000));
    eng::Director::getInstance()->runWithScene(scene);
    ASSERT_TRUE(app.step());
    EXPECT_TRUE(app.renderer()->drawsOwnPixels());
    SDL_Surface* before = backend_->drawSurface();
    ASSERT_NE(before, nullptr);

    ASSERT_NE(window(), nullptr);
    SDL_SetWindowSize(window(), 400, 300);
    // The window manager may take a moment to carry the resize out.
    int w = 0, h = 0;
    for (int i = 0; i < 100 && !(w == 400 && h == 300); ++i) {
        ASSERT_TRUE(app.step());
        backend_->windowSize(w, h);
    }
    ASSERT_TRUE(app.step());
    ASSERT_EQ(w, 400);
    ASSERT_EQ(h, 300);
    SDL_Surface* after = backend_->drawSurface();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->w, 400);
    EXPECT_TRUE(app.renderer()->drawsOwnPixels());
    eng::Image frame;
    ASSERT_TRUE(app.captureFrame(frame));
    ASSERT_EQ(frame.width(), 400);
    // The corner beyond the old size is drawn: the rasteriser draws into the new surface.
    for (auto [x, y] : {std::pair{395, 295}, std::pair{5, 5}, std::pair{200, 150}}) {
        const uint8_t* p = frame.pixelAt(x, y);
        EXPECT_EQ(p[0], 200) << x << "," << y;
        EXPECT_EQ(p[1], 40) << x << "," << y;
        EXPECT_EQ(p[2], 90) << x << "," << y;
    }
}

// F11 fills the display and F11 again gives the window back its size, with the picture and
// the surface following both ways, whether or not a window manager grants fullscreen (a bare
// X server does not: SDL then kept reporting the display's size for the window it left).
TEST_F(SdlWindowTest, F11FillsTheDisplayAndF11AgainGivesTheWindowBack) {
    eng::Application app(*backend_);
    eng::Director::getInstance()->runWithScene(eng::Scene::create());
    ASSERT_TRUE(app.step());
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window()), &display), 0);
    auto pressF11 = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        e.key.windowID = SDL_GetWindowID(window());
        SDL_PushEvent(&e);
    };
    // The window manager (if any) may take a moment to carry a change out.
    auto settlesAt = [&](int width, int height) {
        int w = 0, h = 0;
        for (int i = 0; i < 200 && !(w == width && h == height); ++i) {
            if (!app.step()) return false;
            SDL_Delay(5);
            backend_->windowSize(w, h);
        }
        if (!app.step()) return false;
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        SDL_Surface* surface = backend_->drawSurface();
        EXPECT_TRUE(surface && surface->w == width && surface->h == height);
        eng::Image frame;
        EXPECT_TRUE(app.captureFrame(frame));
        EXPECT_EQ(frame.width(), width);
        return w == width && h == height;
    };
    pressF11();
    EXPECT_TRUE(settlesAt(display.w, display.h)) << "filled";
    pressF11();
    EXPECT_TRUE(settlesAt(320, 200)) << "back";
    pressF11();
    EXPECT_TRUE(settlesAt(display.w, display.h)) << "filled again";
    pressF11();
    EXPECT_TRUE(settlesAt(320, 200)) << "back again";
}

// Stopped (the window away in the background), a part of the window uncovered again still
// gets the last frame: SDL's offscreen driver writes a picture for every update of the
// window, so an update in answer to the uncovering shows as one more file.
TEST_F(SdlWindowTest, AStoppedWindowShowsItsLastFrameWhereItIsUncovered) {
    if (std::string(SDL_GetCurrentVideoDriver()) != "offscreen")
        GTEST_SKIP() << "counts the offscreen driver's pictures";
    const std::string dir = vt::makeTempDir("veg-exposed-");
    // Put back however the test ends: the tests after it in this program run in the folder
    // they started in, and write no pictures.
    struct Restore {
        std::filesystem::path folder;
        std::string dir;
        ~Restore() {
            ::unsetenv("SDL_VIDEO_OFFSCREEN_SAVE_FRAMES");
            std::filesystem::current_path(folder);
            vt::removeTree(dir);
        }
    } restore{std::filesystem::current_path(), dir};
    std::filesystem::current_path(dir);
    ::setenv("SDL_VIDEO_OFFSCREEN_SAVE_FRAMES", "1", 1);
    auto pictures = [&] {
        return std::distance(std::filesystem::directory_iterator(dir),
                             std::filesystem::directory_iterator());
    };
    eng::Application app(*backend_);
    eng::Director::getInstance()->runWithScene(eng::Scene::create());
    ASSERT_TRUE(app.step());
    ASSERT_TRUE(app.step());
    app.stopAnimation();
    ASSERT_TRUE(app.step());
    const auto shown = pictures();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    e.window.windowID = SDL_GetWindowID(window());
    SDL_PushEvent(&e);
    for (int i = 0; i < 5 && pictures() == shown; ++i) ASSERT_TRUE(app.step());
    EXPECT_EQ(pictures(), shown + 1);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(app.step());
    EXPECT_EQ(pictures(), shown + 1) << "nothing more without another uncovering";
}

TEST_F(SdlWindowTest, FramesAreHeldToTheDisplayRate) {
    eng::Application app(*backend_);
    eng::Director::getInstance()->runWithScene(eng::Scene::create());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(app.step());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const eng::PresentFigures f = backend_->presentFigures();
    EXPECT_EQ(f.presents, 30u);
    EXPECT_FALSE(f.vsync);  // SDL's software renderer never waits for the display
    ASSERT_GT(f.refreshHz, 0.0);
    // An empty scene draws in microseconds; held to the rate, 29 intervals take 29 periods.
    EXPECT_GE(seconds, 28.0 / f.refreshHz);
    EXPECT_LE(f.perSecond, f.refreshHz * 1.05);
}

}  // namespace
