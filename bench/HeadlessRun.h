// HeadlessRun: how a benchmark that plays the game headless starts: a fresh temporary
// writable folder with the built resources as the root, a quiet log, the seeded random
// source, and the headless backend opened at a window size with a fixed 1/60 s step.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DBTool.h"
#include "UserData.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

#include "engine/Backend.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"

// The writable folder (made under /tmp with `prefix`), or "" when it cannot be made.
inline std::string startHeadlessRun(const char* prefix, uint64_t seed) {
    std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
    if (!mkdtemp(pattern.data())) return "";
    eng::Log::setQuiet(true);
    auto* files = eng::FileUtils::getInstance();
    files->setResourceRoot(VEG_RESOURCES_DIR);
    files->setWritablePath(pattern);
    eng::Random::instance().seed(seed);
    return pattern;
}

inline bool openHeadless(eng::HeadlessBackend& backend, int width, int height, bool render) {
    eng::BackendConfig config;
    config.width = width;
    config.height = height;
    config.render = render;
    config.fixedDt = 1.0 / 60.0;
    return backend.open(config);
}

// While the Application is still alive: the engine's process-wide objects go, scene first.
inline void endHeadlessGame() {
    eng::Director::destroyInstance();
    eng::TextureCache::destroyInstance();
    eng::AudioEngine::end();
    eng::UserDefault::destroyInstance();
}

// Once the backend is closed: the profile, the database access and the writable folder go.
inline void finishHeadlessRun(const std::string& dir) {
    UserData::releaseShare();
    DBTool::shareddatarelease();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
