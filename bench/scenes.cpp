// Scene changes as a player makes them: from the running screen to the next, the time from
// asking for the new scene (its textures loaded, its nodes built) to its first drawn frame.
// Each change is made twice: "cold" after the textures and frames no scene holds are purged
// (the first visit), "warm" straight after (the way back). Prints milliseconds per change.
//
//   bench_scenes [--window WxH] [--runs N] [--no-render]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "DBTool.h"
#include "GameHooks.h"
#include "HeadlessRun.h"
#include "Navigator.h"
#include "StartTargets.h"
#include "UserData.h"
#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "BenchHelp.h"

namespace {

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Replaces the running scene by `target` (a start target, or "level:L" for a mission level
// started from its map) and steps until the new scene is the one drawn.
double change(eng::Application& app, const std::string& target) {
    auto* director = eng::Director::getInstance();
    eng::Scene* before = director->getRunningScene();
    const auto t0 = std::chrono::steady_clock::now();
    if (target.rfind("level:", 0) == 0) {
        if (!Navigator::startMissionLevel(std::atoi(target.c_str() + 6))) return -1;
    } else {
        eng::Scene* scene = StartTargets::make(target);
        if (!scene) return -1;
        director->replaceScene(scene);
    }
    for (int i = 0; i < 10 && director->getRunningScene() == before; ++i) app.step();
    app.step();  // the first frame of the new scene
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void purge() {
    eng::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    eng::TextureCache::getInstance()->removeUnusedTextures();
}

}  // namespace

int main(int argc, char** argv) {
    if (answerHelp(argc, argv,
    "usage: bench_scenes [--window WxH] [--runs N] [--no-render]\n"))
        return 0;
    int width = 960, height = 640, runs = 5;
    bool render = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--window") && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--no-render"))
            render = false;
        else {
            std::fprintf(stderr, "usage: bench_scenes [--window WxH] [--runs N] [--no-render]\n");
            return 2;
        }
    }
    const std::string dir = startHeadlessRun("veg-scenes-", 7);
    if (dir.empty()) return 1;
    eng::HeadlessBackend backend;
    if (!openHeadless(backend, width, height, render)) return 1;
    {
        eng::Application app(backend);
        GameHooks hooks;
        installGameHooks(hooks);
        AppDelegate::setFirstSceneFactory([] { return StartTargets::make("menu"); });
        AppDelegate delegate;
        if (!delegate.applicationDidFinishLaunching()) return 1;
        app.step();
        std::printf("scene changes, %dx%d, %s renderer, median of %d (ms): cold / warm\n", width,
                    height, render ? backend.rendererKind().c_str() : "no", runs);
        // Each change starts from the screen a player comes from.
        const std::pair<const char*, const char*> changes[] = {
            {"menu", "stages"},
            {"stages", "challenge:1"},
            {"menu", "challenge:2"},
            {"menu", "challenge:3"},
            {"menu", "challenge:4"},
            {"menu", "worlds"},
            {"worlds", "mission:101"},
            {"mission:101", "level:101"},
            {"mission:201", "level:204"},
            {"mission:301", "level:306"},
            {"mission:401", "level:406"},
            {"challenge:1", "menu"},
            {"menu", "shop"},
        };
        double worst = 0;
        for (auto [from, to] : changes) {
            std::vector<double> cold, warm;
            for (int r = 0; r < runs; ++r) {
                change(app, from);
                purge();
                cold.push_back(change(app, to));
                change(app, from);
                warm.push_back(change(app, to));
            }
            worst = std::max(worst, median(cold));
            std::printf("  %-12s -> %-12s %7.1f / %7.1f\n", from, to, median(cold), median(warm));
            std::fflush(stdout);
        }
        std::printf("slowest change (cold): %.1f ms\n", worst);
        endHeadlessGame();
    }
    backend.close();
    finishHeadlessRun(dir);
    return 0;
}
