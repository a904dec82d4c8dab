// What the frame clock's sleep costs this machine, apart from the game: a loop of frames that
// do nothing, and of frames that each copy as many bytes as a challenge frame draws again
// (half of a 960x640 surface), run back to back and then held to 60 frames a second by the
// window's own frame clock. Prints each loop's CPU seconds and microseconds a frame, and
// what the sleeps add. On a machine whose idle cores lose their caches (a virtual machine's
// halted vCPU), the same copy costs several times as much after a sleep, and so does every
// frame of a paced game beside the same frames drawn back to back.
//
//   bench_wake [--frames N] [--kb N]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchHelp.h"
#include "engine/FrameClock.h"

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of `frames` frames that each copy `bytes` (none: 0), paced or not.
double loop(int frames, std::size_t bytes, bool paced) {
    std::vector<unsigned char> from(bytes + 1, 1), to(bytes + 1, 0);
    eng::FrameClock clock(60, false);
    unsigned seen = 0;
    const double start = cpuSeconds();
    for (int f = 0; f < frames; ++f) {
        if (bytes) {
            std::memcpy(to.data(), from.data(), bytes);
            from[std::size_t(f) % bytes] ^= 1;  // each frame's copy differs from the last
            seen += to[std::size_t(f) % bytes];
        }
        if (paced) clock.holdAfterPresent();
    }
    const double used = cpuSeconds() - start;
    if (seen == ~0u) std::puts("");  // keeps the copies
    return used;
}

}  // namespace

int main(int argc, char** argv) {
    if (answerHelp(argc, argv,
                   "usage: bench_wake [--frames N] [--kb N]\n"
                   "  --frames N  frames of each loop (default 1800: 30 s paced)\n"
                   "  --kb N      kilobytes each frame copies (default 1200: half of a\n"
                   "              960x640 surface, what a challenge frame draws again)\n"))
        return 0;
    int frames = 1800;
    std::size_t kb = 1200;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--kb") == 0)
            kb = std::size_t(std::max(0, std::atoi(argv[i + 1])));
    }
    std::printf("%-24s %10s %10s %14s\n", "loop", "unpaced s", "paced s", "paced us/frame");
    double idle = 0;
    for (const std::size_t bytes : {std::size_t(0), kb * 1024}) {
        const double hot = loop(frames, bytes, false), paced = loop(frames, bytes, true);
        char name[40] = "nothing but the sleep";
        if (bytes) std::snprintf(name, sizeof name, "copy %zu KB a frame", kb);
        std::printf("%-24s %10.3f %10.3f %14.1f\n", name, hot, paced, paced * 1e6 / frames);
        if (!bytes) {
            idle = paced;
        } else {
            std::printf("the copy: %.1f us a frame back to back, %.1f us after a sleep (%.2fx)\n",
                        hot * 1e6 / frames, (paced - idle) * 1e6 / frames,
                        hot > 0 ? (paced - idle) / hot : 0.0);
        }
    }
    return 0;
}
