// Cold start to the first drawn frame, the way a player meets it: the launcher is run as a new
// process, and the clock stops when it reports its first presented frame down a pipe
// (VEGETABLE_FIRST_FRAME_FD). Beside it, the floors: this program run again as a raw SDL
// program that opens a window, clears it and presents one frame, reported the same way, once
// with SDL's default (accelerated) renderer and once with its software renderer on a plain
// window surface, which is what the game's window uses on a machine without a GPU, and once
// headless (a surface and SDL's software renderer, no video system). And the player's own
// command, `tools/play.sh`, on the built tree (its package check, its build step, the game).
// Prints min, median and p90 in milliseconds for each case, and the ratios that are watched.
//
//   bench_startup [--runs N] [--launcher PATH] [--start WHAT] [--window WxH] [--only CASE]
//
// Cases: "play", "window", "floor" and "floor-sw" need a display (run under Xvfb: `Xvfb :5 &
// DISPLAY=:5 bench_startup`); without DISPLAY they are skipped. "headless" and "floor-headless"
// need none. Each run uses one data folder made by a first run that is not counted, so it measures
// a returning player's start, not the first-ever copy of the database.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include "BenchHelp.h"

extern char** environ;

namespace {

void signalParent() {
    if (const char* fd = std::getenv("VEGETABLE_FIRST_FRAME_FD")) {
        const char byte = '1';
        if (::write(std::atoi(fd), &byte, 1) != 1) std::exit(1);
    }
}

// The raw SDL floor of a headless run: a surface, SDL's software renderer, one cleared frame.
int headlessFloorChild(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 30, 40, 60, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    signalParent();
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
    return 0;
}

// The raw SDL floor: a window, one cleared and presented frame, the byte down the pipe.
int floorChild(int width, int height, bool software) {
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     width, height, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r =
        w ? SDL_CreateRenderer(w, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED)
          : nullptr;
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 30, 40, 60, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    signalParent();
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

// Milliseconds from spawning `argv` to its byte on the pipe; negative when it never came.
double timeToFirstFrame(const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    // The write end must survive exec in the child: a duplicate without close-on-exec.
    int childFd = ::fcntl(fds[1], F_DUPFD, 10);
    std::string env = "VEGETABLE_FIRST_FRAME_FD=" + std::to_string(childFd);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "VEGETABLE_FIRST_FRAME_FD=", 25) != 0) envp.push_back(*e);
    envp.push_back(env.data());
    envp.push_back(nullptr);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    posix_spawn_file_actions_adddup2(&actions, devnull, 1);
    posix_spawn_file_actions_adddup2(&actions, devnull, 2);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(childFd);
    ::close(fds[1]);
    ::close(devnull);
    double ms = -1;
    if (rc == 0) {
        pollfd p{fds[0], POLLIN, 0};
        char byte = 0;
        if (::poll(&p, 1, 20000) == 1 && ::read(fds[0], &byte, 1) == 1)
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(fds[0]);
    return ms;
}

// The median, or a negative number without a first frame.
double report(const char* name, std::vector<double> ms) {
    std::vector<double> ok;
    for (double m : ms)
        if (m >= 0) ok.push_back(m);
    if (ok.empty()) {
        std::printf("%-14s no first frame in %zu runs\n", name, ms.size());
        return -1;
    }
    std::sort(ok.begin(), ok.end());
    auto at = [&](double q) { return ok[std::min(ok.size() - 1, std::size_t(q * ok.size()))]; };
    std::printf("%-14s first frame  min %7.1f ms  median %7.1f ms  p90 %7.1f ms  (%zu runs)\n",
                name, ok.front(), at(0.5), at(0.9), ok.size());
    std::fflush(stdout);
    return at(0.5);
}

}  // namespace

int main(int argc, char** argv) {
    if (answerHelp(argc, argv,
    "usage: bench_startup [--runs N] [--launcher PATH] [--start WHAT] [--window WxH]\n"
    "                     [--only play|window|headless|floor|floor-sw|floor-headless]\n"))
        return 0;
    int runs = 15;
    std::string launcher, start = "logo", window = "960x640", only;
    int width = 960, height = 640;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless-floor-child" && i + 2 < argc)
            return headlessFloorChild(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
        if (a == "--floor-child" && i + 3 < argc)
            return floorChild(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]),
                              std::strcmp(argv[i + 3], "software") == 0);
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--launcher" && i + 1 < argc)
            launcher = argv[++i];
        else if (a == "--start" && i + 1 < argc)
            start = argv[++i];
        else if (a == "--window" && i + 1 < argc)
            window = argv[++i];
        else if (a == "--only" && i + 1 < argc)
            only = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: bench_startup [--runs N] [--launcher PATH] [--start WHAT] "
                         "[--window WxH] [--only play|window|headless|floor|floor-sw|"
                         "floor-headless]\n");
            return 2;
        }
    }
    if (std::sscanf(window.c_str(), "%dx%d", &width, &height) != 2) return 2;
    std::string self = argv[0];
    if (launcher.empty()) {
        // bench/bench_startup beside the build's vegetable
        std::string dir = self.substr(0, self.find_last_of('/') + 1);
        launcher = dir + "../vegetable";
    }
    // tools/play.sh builds and starts the launcher's own build folder, named absolutely: the
    // script runs from the source folder.
    std::error_code ec;
    const std::string buildDir =
        std::filesystem::canonical(std::filesystem::path(launcher).parent_path(), ec).string();
    if (ec || buildDir.empty()) {
        std::fprintf(stderr, "bench_startup: no build folder for %s\n", launcher.c_str());
        return 2;
    }
    ::setenv("BUILD_DIR", buildDir.c_str(), 1);
    const std::string playScript = std::string(VEG_SOURCE_DIR) + "/tools/play.sh";
    char tmpl[] = "/tmp/veg-startup-XXXXXX";
    const char* data = ::mkdtemp(tmpl);
    if (!data) return 1;

    const bool display = std::getenv("DISPLAY") != nullptr;
    std::printf("start-up to the first frame: launcher %s, --start %s, %s, %d runs each\n",
                launcher.c_str(), start.c_str(), window.c_str(), runs);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool needsDisplay;
    };
    std::vector<Case> cases = {
        {"floor-headless",
         {self, "--headless-floor-child", std::to_string(width), std::to_string(height)},
         false},
        {"floor",
         {self, "--floor-child", std::to_string(width), std::to_string(height), "accelerated"},
         true},
        {"floor-sw",
         {self, "--floor-child", std::to_string(width), std::to_string(height), "software"},
         true},
        {"window",
         {launcher, "--window", window, "--start", start, "--frames", "2", "--data-dir", data},
         true},
        {"play",
         {"/bin/bash", playScript, "--window", window, "--start", start, "--frames", "2",
          "--data-dir", data},
         true},
        {"headless",
         {launcher, "--headless", "--window", window, "--start", start, "--frames", "2",
          "--data-dir", data},
         false},
    };
    std::vector<std::pair<std::string, double>> medians;
    for (const Case& c : cases) {
        if (!only.empty() && only != c.name) continue;
        if (c.needsDisplay && !display) {
            std::printf("%-14s skipped: no DISPLAY\n", c.name);
            continue;
        }
        timeToFirstFrame(c.args);  // warm the file cache and make the data folder
        std::vector<double> ms;
        for (int r = 0; r < runs; ++r) ms.push_back(timeToFirstFrame(c.args));
        medians.emplace_back(c.name, report(c.name, ms));
    }
    auto median = [&](const char* name) {
        for (const auto& [n, m] : medians)
            if (n == name) return m;
        return -1.0;
    };
    // Watched: the player's command against the game alone (at most 2x), headless start-up
    // against raw SDL's (at most 2x).
    struct Ratio {
        const char* what;
        const char* of;
        const char* to;
    } ratios[] = {{"tools/play.sh / window", "play", "window"},
                  {"headless / floor-headless", "headless", "floor-headless"}};
    for (const Ratio& r : ratios)
        if (median(r.of) > 0 && median(r.to) > 0)
            std::printf("%-26s %5.2fx (medians)\n", r.what, median(r.of) / median(r.to));
    std::string cleanup = std::string("rm -rf '") + data + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
