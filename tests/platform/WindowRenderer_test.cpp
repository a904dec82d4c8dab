// The window's renderer: the accelerated one where a GPU is, software where OpenGL would be
// Mesa's llvmpipe, and the player's setting over both.
#include "../../engine/backend/sdl/WindowRenderer.h"

#include <gtest/gtest.h>

#include "engine/Log.h"

namespace {

using eng::WindowRenderer;

TEST(WindowRendererTest, GpuDecidesUnlessTheSettingSays) {
    struct Case {
        const char* setting;
        bool gpu;
        WindowRenderer want;
    } cases[] = {
        {nullptr, true, WindowRenderer::Accelerated},
        {nullptr, false, WindowRenderer::Software},
        {"", false, WindowRenderer::Software},
        {"opengl", false, WindowRenderer::Accelerated},
        {"software", true, WindowRenderer::Software},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eng::chooseWindowRenderer(c.setting, c.gpu), c.want)
            << (c.setting ? c.setting : "(unset)") << " gpu=" << c.gpu;
}

TEST(WindowRendererTest, AnUnknownSettingIsLoggedAndTheRuleHolds) {
    eng::LogCapture log;
    EXPECT_EQ(eng::chooseWindowRenderer("vulkan", false), WindowRenderer::Software);
    EXPECT_EQ(eng::chooseWindowRenderer("vulkan", true), WindowRenderer::Accelerated);
    EXPECT_EQ(log.count("VEGETABLE_WINDOW_RENDERER=vulkan"), 2);
}

}  // namespace
