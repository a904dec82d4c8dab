// WindowRenderer: the rule that picks the window's renderer, and the GPU probe behind it.
#include "backend/sdl/WindowRenderer.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace eng {

WindowRenderer chooseWindowRenderer(const char* setting, bool hasGpu) {
    if (setting && *setting) {
        if (std::strcmp(setting, "opengl") == 0) return WindowRenderer::Accelerated;
        if (std::strcmp(setting, "software") == 0) return WindowRenderer::Software;
        ENG_LOG("sdl: VEGETABLE_WINDOW_RENDERER=%s is neither opengl nor software; ignored",
                setting);
    }
    return hasGpu ? WindowRenderer::Accelerated : WindowRenderer::Software;
}

bool hasGpuRenderNode() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 && ::access(entry.path().c_str(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
#else
    // Elsewhere (a phone, other desktops) the accelerated renderer is the platform's own.
    return true;
#endif
}

}  // namespace eng
