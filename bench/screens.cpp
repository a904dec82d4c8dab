// The cost of a frame on each screen a player stays on: the menus, the selection screens, the
// four world maps, the shop and the four challenge stages, drawn headless. Each screen is
// opened, left to settle (its entrance animations), then timed frame by frame (the whole
// step: input, update, drawing into the surface). Prints the median and the 99th percentile
// in milliseconds per screen, of the wall clock and of the thread's CPU time (on a busy
// machine the wall clock's p99 is mostly the time the thread waited for a core); the world
// maps are watched (p99 at most 0.8 ms at 960x640).
//
//   bench_screens [--window WxH] [--frames N] [--settle N] [--only NAME] [--shots DIR]
//
// --shots DIR writes each screen's last frame there (DIR/<name>.png), to see what was timed.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "GameHooks.h"
#include "HeadlessRun.h"
#include "Navigator.h"
#include "StartTargets.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "BenchHelp.h"

namespace {

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    if (answerHelp(argc, argv,
    "usage: bench_screens [--window WxH] [--frames N] [--settle N] [--only NAME] [--shots DIR]\n"
    "  --window WxH   window size (default 960x640)\n"
    "  --frames N     frames timed per screen (default 600)\n"
    "  --settle N     frames left to settle before timing (default 180)\n"
    "  --only NAME    one screen only\n"
    "  --shots DIR    write each screen's last frame to DIR/<name>.png\n"))
        return 0;
    int width = 960, height = 640, frames = 600, settle = 180;
    std::string only, shots;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--window") && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(10, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--settle") && i + 1 < argc)
            settle = std::max(0, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--shots") && i + 1 < argc)
            shots = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: bench_screens [--window WxH] [--frames N] [--settle N] "
                         "[--only NAME] [--shots DIR]\n");
            return 2;
        }
    }
    const std::string dir = startHeadlessRun("veg-screens-", 7);
    if (dir.empty()) return 1;
    eng::HeadlessBackend backend;
    if (!openHeadless(backend, width, height, true)) return 1;
    int failed = 0;
    {
        eng::Application app(backend);
        GameHooks hooks;
        installGameHooks(hooks);
        AppDelegate::setFirstSceneFactory([] { return StartTargets::make("menu"); });
        AppDelegate delegate;
        if (!delegate.applicationDidFinishLaunching()) return 1;
        app.step();
        auto* director = eng::Director::getInstance();
        auto open = [director](const char* target) {
            return [director, target] {
                eng::Scene* s = StartTargets::make(target);
                if (s) director->replaceScene(s);
                return s != nullptr;
            };
        };
        auto world = [](int w) { return [w] { return Navigator::toMissionWorld(w); }; };
        const std::pair<const char*, std::function<bool()>> screens[] = {
            {"menu", open("menu")},
            {"stages", open("stages")},
            {"worlds", open("worlds")},
            {"world map 1", world(1)},
            {"world map 2", world(2)},
            {"world map 3", world(3)},
            {"world map 4", world(4)},
            {"map 1 offer", open("mission:103")},
            {"map 3 offer", open("mission:306")},
            {"shop", open("shop")},
            {"challenge 1", open("challenge:1")},
            {"challenge 2", open("challenge:2")},
            {"challenge 3", open("challenge:3")},
            {"challenge 4", open("challenge:4")},
        };
        std::printf("frame cost per screen, %dx%d, %s renderer, %d frames after %d (ms)\n", width,
                    height, backend.rendererKind().c_str(), frames, settle);
        double worstMap = 0, worstMapCpu = 0;
        for (const auto& [name, show] : screens) {
            if (!only.empty() && only != name) continue;
            if (!show()) {
                std::printf("  %-12s could not be opened\n", name);
                ++failed;
                continue;
            }
            for (int i = 0; i < settle; ++i) app.step();
            std::vector<double> ms, cpu;
            ms.reserve(std::size_t(frames));
            cpu.reserve(std::size_t(frames));
            for (int i = 0; i < frames; ++i) {
                const auto t0 = std::chrono::steady_clock::now();
                const double c0 = threadCpuMs();
                app.step();
                cpu.push_back(threadCpuMs() - c0);
                ms.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count());
            }
            if (!shots.empty()) {
                std::string file = shots + "/" + name + ".png";
                std::replace(file.begin() + long(shots.size()) + 1, file.end(), ' ', '-');
                app.saveScreenshot(file);
            }
            const double p99 = percentile(ms, 0.99), cpuP99 = percentile(cpu, 0.99);
            if (std::strncmp(name, "world map", 9) == 0 || std::strncmp(name, "map ", 4) == 0) {
                worstMap = std::max(worstMap, p99);
                worstMapCpu = std::max(worstMapCpu, cpuP99);
            }
            std::printf(
                "  %-12s wall median %6.3f p99 %6.3f | cpu median %6.3f p99 %6.3f | "
                "draw calls %3d\n",
                name, percentile(ms, 0.5), p99, percentile(cpu, 0.5), cpuP99,
                app.lastFrameDrawCalls());
            std::fflush(stdout);
        }
        if (worstMap > 0)
            std::printf("world maps, worst p99: wall %.3f ms, cpu %.3f ms\n", worstMap,
                        worstMapCpu);
        endHeadlessGame();
    }
    backend.close();
    finishHeadlessRun(dir);
    return failed ? 1 : 0;
}
