// The phone's lifecycle as SDL's Android activity reports it, pushed as SDL events on the
// desktop: going to the background and coming back reach the application's hooks once each,
// and a reset of the render targets or the device is the context-loss return (textures made
// again, the game told).
#include <SDL_events.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/Application.h"
#include "engine/Backend.h"
#include "engine/Director.h"

namespace {

TEST(Lifecycle, SdlLifecycleEventsReachTheApplicationsHooks) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::unique_ptr<eng::Backend> backend = eng::createSdlBackend();
    eng::BackendConfig config;
    config.width = 320;
    config.height = 200;
    config.render = false;
    config.fixedDt = 1.0 / 60.0;
    if (!backend->open(config)) GTEST_SKIP() << "no SDL video driver here";
    int background = 0, foreground = 0, surface = 0;
    {
        eng::Application app(*backend);
        app.applicationDidEnterBackground = [&] { ++background; };
        app.applicationWillEnterForeground = [&] { ++foreground; };
        app.applicationDidRecreateSurface = [&] { ++surface; };
        auto push = [](Uint32 type) {
            SDL_Event e{};
            e.type = type;
            SDL_PushEvent(&e);
        };
        // Android sends both the "will" and the "did" of each change.
        push(SDL_APP_WILLENTERBACKGROUND);
        push(SDL_APP_DIDENTERBACKGROUND);
        app.step();
        EXPECT_EQ(background, 1);
        EXPECT_EQ(foreground, 0);
        push(SDL_APP_WILLENTERFOREGROUND);
        push(SDL_APP_DIDENTERFOREGROUND);
        app.step();
        EXPECT_EQ(foreground, 1);
        push(SDL_RENDER_TARGETS_RESET);
        app.step();
        push(SDL_RENDER_DEVICE_RESET);
        app.step();
        EXPECT_EQ(surface, 2);
        EXPECT_EQ(background, 1);
    }
    eng::Director::destroyInstance();
    backend->close();
}

}  // namespace
