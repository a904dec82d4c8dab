// The whole game through every screen, as the launcher runs it: `vegetable --headless
// --no-render --start logo --autoplay --frames F --seed S --stats` in this process, from a
// fresh data folder each run. The built-in player goes from the logo through the login, the
// menus, mission levels, the shops and challenge games. Prints, per seed, the wall time of the
// run and how many times faster than real time it simulated (median of the runs), with the
// result the run ended on, which must not depend on the machine.
//
//   bench_wholegame [--frames F] [--seeds 5,1,2] [--runs N] [--render] [--window WxH]
//
// The default is one simulated hour (216,000 frames at 60 a second) without drawing.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Launcher.h"
#include "engine/Log.h"
#include "BenchHelp.h"

namespace {

struct Options {
    uint64_t frames = 216000;
    std::vector<uint64_t> seeds{5};
    int runs = 3;
    bool render = false;
    int width = 960, height = 640;
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--frames") {
            o.frames = std::strtoull(next(), nullptr, 10);
        } else if (a == "--seeds") {
            o.seeds.clear();
            std::stringstream list(next());
            for (std::string s; std::getline(list, s, ',');)
                o.seeds.push_back(std::strtoull(s.c_str(), nullptr, 10));
        } else if (a == "--runs") {
            o.runs = std::max(1, std::atoi(next()));
        } else if (a == "--render") {
            o.render = true;
        } else if (a == "--window") {
            std::sscanf(next(), "%dx%d", &o.width, &o.height);
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            std::exit(2);
        }
    }
    if (o.seeds.empty()) o.seeds.push_back(5);
    return o;
}

// The number after "key": in a stats line; 0 when it is not there.
double number(const std::string& stats, const std::string& key) {
    const size_t at = stats.find("\"" + key + "\":");
    return at == std::string::npos ? 0.0 : std::atof(stats.c_str() + at + key.size() + 3);
}

std::string text(const std::string& stats, const std::string& key) {
    const size_t at = stats.find("\"" + key + "\":\"");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 4;
    return stats.substr(from, stats.find('"', from) - from);
}

}  // namespace

int main(int argc, char** argv) {
    if (answerHelp(argc, argv,
    "usage: bench_wholegame [--frames F] [--seeds 5,1,2] [--runs N] [--render] [--window WxH]\n"
    "  --frames F     frames of each run (default 216000, one simulated hour)\n"
    "  --seeds LIST   the seeds, one run set each (default 5)\n"
    "  --runs N       runs per seed, for the median wall time (default 3)\n"
    "  --render       draw every frame (software)\n"
    "  --window WxH   window size (default 960x640)\n"))
        return 0;
    const Options o = parse(argc, argv);
    std::printf("whole game, %llu frames (%.0f simulated s), %s, %dx%d\n",
                static_cast<unsigned long long>(o.frames), double(o.frames) / 60.0,
                o.render ? "software drawing" : "no drawing", o.width, o.height);
    for (uint64_t seed : o.seeds) {
        std::vector<double> walls;
        std::string last;
        for (int run = 0; run < o.runs; ++run) {
            const std::filesystem::path dir =
                std::filesystem::temp_directory_path() /
                ("veg-bench-game-" + std::to_string(seed) + "-" + std::to_string(::getpid()));
            std::filesystem::remove_all(dir);
            LaunchOptions l;
            l.headless = true;
            l.noRender = !o.render;
            l.windowWidth = o.width;
            l.windowHeight = o.height;
            l.frames = o.frames;
            l.seed = seed;
            l.autoplay = true;
            l.stats = true;
            l.start = "logo";
            l.dataDir = dir.string();
            l.resources = VEG_RESOURCES_DIR;
            std::ostringstream out;
            // The run's own reports (a line a simulated minute, the log) are not the figures.
            std::fflush(stderr);
            const int saved = ::dup(2);
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) ::dup2(null, 2);
            const int rc = runLauncher(l, out);
            std::fflush(stderr);
            if (saved >= 0) ::dup2(saved, 2);
            if (saved >= 0) ::close(saved);
            if (null >= 0) ::close(null);
            std::filesystem::remove_all(dir);
            if (rc != 0) {
                std::fprintf(stderr, "the run of seed %llu ended with %d\n",
                             static_cast<unsigned long long>(seed), rc);
                return 1;
            }
            last = out.str();
            walls.push_back(number(last, "wall_seconds"));
        }
        std::sort(walls.begin(), walls.end());
        const double wall = walls[walls.size() / 2];
        const double sim = number(last, "sim_seconds");
        std::printf(
            "seed %llu: %.2f s wall (median of %d; min %.2f, max %.2f): %.0f x real time; "
            "ended in %s, score %.0f, coins %.0f, peak %.0f kB\n",
            static_cast<unsigned long long>(seed), wall, o.runs, walls.front(), walls.back(),
            wall > 0 ? sim / wall : 0.0, text(last, "scene").c_str(), number(last, "score"),
            number(last, "coins"), number(last, "peak_rss_kb"));
    }
    return 0;
}
