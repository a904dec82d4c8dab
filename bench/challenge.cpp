// Challenge-game figures: the built-in player plays a stage headless and the program prints
// the share of vegetables saved per wave, the cost of a frame (p50/p99, update alone or update
// plus drawing), the frames of a late bonus phase (the busiest), draw calls, simulation speed
// and peak memory. With --soak it prints the live node count once a simulated minute.
//
//   bench_challenge [options]   (--help lists them)
//
// --software (the default with --render) is the headless default: SDL's software renderer
// with the engine drawing the quads into its surface; --sdl-software leaves every pixel to
// SDL (the way it was drawn before), --opengl draws with llvmpipe.
//
// --all-owned: every vegetable and prop bought and switched on, the busiest mix of throws.
// The busiest figures (a late wave's bonus phase) want a run that reaches wave 5: give the
// player revives, e.g. `--minutes 6 --jems 300 --all-owned`.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "AutoPlayer.h"
#include "BenchHelp.h"
#include "BaseScene.h"
#include "DBTool.h"
#include "HeadlessRun.h"
#include "UserData.h"
#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "infiniteScene.h"

namespace {

// The defaults describe an undrawn run of stage 1, at most 30 simulated minutes long. parse()
// fills the struct once and main() only reads it afterwards.
struct Options {
    int stage = 1;
    double minutes = 30;
    int width = 960, height = 640;
    bool render = false;
    bool software = true;  // the headless default; --opengl draws with llvmpipe
    // Checked before software when main() picks the renderer, because --sdl-software sets both
    // flags and would otherwise look the same as --software.
    bool sdlSoftware = false;
    uint64_t seed = 7;
    bool soak = false;
    bool revive = true;
    int jems = -1;  // the profile's jems at the start (-1: the first-run 2); revives cost 15
    bool allOwned = false;
    AutoPlayer::Skill skill = AutoPlayer::Skill::Strong;
    AutoPlayer::Input input = AutoPlayer::Input::Touch;
};

constexpr const char* kUsage =
    "usage: bench_challenge [options]\n"
    "  --stage N           challenge stage 1 to 4 (default 1)\n"
    "  --minutes M         simulated minutes at most (default 30); the game ends sooner when lost\n"
    "  --window WxH        window size (default 960x640)\n"
    "  --render            draw every frame (the headless default renderer)\n"
    "  --software          draw with SDL's software renderer, the engine drawing the quads\n"
    "  --sdl-software      draw with SDL's software renderer alone\n"
    "  --opengl            draw with OpenGL (llvmpipe)\n"
    "  --seed N            seed of the game (default 7)\n"
    "  --soak              keep playing and print the live nodes once a simulated minute\n"
    "  --no-revive         decline every revive\n"
    "  --jems N            the profile's jems at the start\n"
    "  --all-owned         every vegetable and prop bought and switched on\n"
    "  --skill S           strong (default), medium, careless or still\n"
    "  --input touch|keys  drag the board (default) or hold the arrow keys\n"
    "  --help              this text\n";

// Walks the arguments once from left to right. An option with a value takes the following argument
// through next(); an unknown one prints the usage to stderr and ends the program with status 2.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on as it hands out the value, so the loop doesn't read that value as an option.
        // At the end of the arguments it gives an empty string, not a null pointer, which
        // std::string could not be built from.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--stage")
            o.stage = std::atoi(next());
        else if (a == "--minutes")
            o.minutes = std::atof(next());
        else if (a == "--window")
            std::sscanf(next(), "%dx%d", &o.width, &o.height);
        else if (a == "--render")
            o.render = true;
        else if (a == "--software")
            o.render = o.software = true;
        else if (a == "--sdl-software")
            o.render = o.software = o.sdlSoftware = true;
        else if (a == "--opengl")
            o.render = true, o.software = false;
        else if (a == "--seed")
            o.seed = std::strtoull(next(), nullptr, 10);
        else if (a == "--soak")
            o.soak = true;
        else if (a == "--no-revive")
            o.revive = false;
        else if (a == "--jems")
            o.jems = std::atoi(next());
        else if (a == "--all-owned")
            o.allOwned = true;
        else if (a == "--skill") {
            const std::string v = next();
            // A word that matches none of the three names selects Strong, the same as the default.
            o.skill = v == "medium"     ? AutoPlayer::Skill::Medium
                      : v == "careless" ? AutoPlayer::Skill::Careless
                      : v == "still"    ? AutoPlayer::Skill::Still
                                        : AutoPlayer::Skill::Strong;
        } else if (a == "--input")
            o.input = std::string(next()) == "keys" ? AutoPlayer::Input::Keys
                                                    : AutoPlayer::Input::Touch;
        else {
            std::fprintf(stderr, "unknown option %s\n%s", a.c_str(), kUsage);
            std::exit(2);
        }
    }
    // Keeps the number given to makeChallengeScene() within 1 to 4: --stage 0 plays stage 1 and
    // --stage 9 plays stage 4.
    o.stage = std::clamp(o.stage, 1, 4);
    return o;
}

// Takes the samples by value, so sorting leaves the caller's vector in frame order. The index is p
// times the count, rounded down and capped at the last element: of 250 samples, 0.5 picks index
// 125, 0.99 picks 247, and 1.0 would give 250 but is held at 249, the maximum. No samples give 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// ru_maxrss is in kilobytes on Linux and is a high-water mark for the whole life of the process,
// so it includes start-up and loading as well as the played frames.
long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (answerHelp(argc, argv, kUsage)) return 0;
    const Options o = parse(argc, argv);
    // The folder returned here is handed to finishHeadlessRun() at the very end; an empty name
    // stops the program before a backend exists.
    const std::string dir = startHeadlessRun("veg-bench-", o.seed);
    if (dir.empty()) return 1;

    eng::HeadlessBackend backend;
    backend.setRenderer(o.sdlSoftware ? eng::HeadlessBackend::Renderer::SdlSoftware
                        : o.software  ? eng::HeadlessBackend::Renderer::Software
                                      : eng::HeadlessBackend::Renderer::OpenGL);
    if (!openHeadless(backend, o.width, o.height, o.render)) {
        std::fprintf(stderr, "cannot open the headless backend\n");
        return 1;
    }
    int rc = 0;
    {
        // The enclosing block makes app, delegate and player go away before backend.close() runs,
        // since app is built on backend.
        eng::Application app(backend);
        // Must be set before applicationDidFinishLaunching(), as the first scene is made during
        // the launch. The lambda holds o by reference, which is fine because o lives until main()
        // returns.
        AppDelegate::setFirstSceneFactory([&o] { return makeChallengeScene(o.stage); });
        AppDelegate delegate;
        if (!delegate.applicationDidFinishLaunching()) {
            std::fprintf(stderr, "the game could not start\n");
            return 1;
        }
        // Zero is a real request for an empty purse; only a negative value leaves the profile as
        // it is. At 15 a revive, --jems 300 pays for 20 of them.
        if (o.jems >= 0) {
            UserData::getData()->jems = o.jems;
            UserData::getData()->saveData();
        }
        if (o.allOwned) {
            DBTool* db = DBTool::getdata();
            // Both state fields are set to 1, bought and switched on, for vegetables 1 to 15 and
            // props 1 to 4.
            for (int id = 1; id <= 15; ++id) db->updateVegetable_BuyState(Vegetable{id, 1, 1});
            for (int id = 1; id <= 4; ++id) db->updateProps_BuyState(PropsBall{id, 1, 1});
            // The first scene was made before the change: play on a fresh one.
            eng::Director::getInstance()->replaceScene(makeChallengeScene(o.stage));
        }
        AutoPlayer::Options po;
        po.takeRevive = o.revive;
        po.skill = o.skill;
        po.input = o.input;
        AutoPlayer player(po);
        std::vector<eng::InputEvent> events;

        // Minutes turn into frames at 60 a second, so 30 minutes are 108000 frames. This limit
        // ends a soak too, which has no other planned end.
        const uint64_t frames = static_cast<uint64_t>(o.minutes * 3600.0);
        // Every timed frame goes into all; those of a late bonus phase go into busiest as well, so
        // the second set is a part of the first.
        std::vector<double> all, busiest;
        int maxDrawCalls = 0;
        size_t maxNodes = 0;
        const auto wall0 = std::chrono::steady_clock::now();
        uint64_t played = 0;
        for (uint64_t f = 0; f < frames; ++f) {
            events.clear();
            // The player decides and its events are injected before the clock is read, so the cost
            // of the built-in player stays out of the frame times.
            player.step(events);
            for (const auto& e : events) app.inject(e);
            const auto t0 = std::chrono::steady_clock::now();
            // A false return ends the run at once, and that last step is neither timed nor counted
            // in played.
            if (!app.step()) break;
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            ++played;
            // Looked up afresh after each step because the running scene can be replaced. The
            // result can be null, hence the checks on game below.
            BaseScene* game = AutoPlayer::findGame();
            all.push_back(ms);
            // A frame counts as late when the game is running in wave 5 or beyond with waveTimer
            // above 20. A run that never gets there leaves busiest empty, and its percentiles
            // print as 0.
            if (game && game->getGameState() == BaseScene::GameState::Running && game->wave >= 5 &&
                game->waveTimer > 20.f)
                busiest.push_back(ms);
            maxDrawCalls = std::max(maxDrawCalls, app.lastFrameDrawCalls());
            // Sampled every frame because the count can fall again; a look at the end alone would
            // miss the peak.
            maxNodes = std::max(maxNodes, eng::Node::liveNodeCount());
            // True for frames 0, 3600, 7200 and so on, so the first line appears after the very
            // first frame. State and wave print as -1 when no game is found.
            if (o.soak && f % 3600 == 0)
                std::printf("minute %3llu: live nodes %zu, live refs %zu, state %d, wave %d\n",
                            static_cast<unsigned long long>(f / 3600), eng::Node::liveNodeCount(),
                            eng::Ref::liveCount(),
                            game ? static_cast<int>(game->getGameState()) : -1,
                            game ? game->wave : -1);
            // Leaves the ended game in place, so that its score and wave tallies can still be read
            // after the loop.
            if (game && game->getGameState() == BaseScene::GameState::Ended && !o.soak) break;
            // A soak keeps playing: an ended game starts again, as a player would.
            if (o.soak && game && game->getGameState() == BaseScene::GameState::Ended)
                eng::Director::getInstance()->replaceScene(makeChallengeScene(o.stage));
        }
        // Covers the whole loop, with the player, the event injection and the bookkeeping, so the
        // speed printed from it is lower than the frame times alone would suggest.
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        // Uses the frames really played, not the limit: 7200 frames are 120 simulated seconds, and
        // if they took 6 s of wall time the speed prints as 20 x real time.
        const double sim = static_cast<double>(played) / 60.0;

        // In a soak the figures below belong to the game found now; they are not a sum over the
        // games played before it.
        BaseScene* game = AutoPlayer::findGame();
        std::printf("stage %d, %dx%d, %s, seed %llu\n", o.stage, o.width, o.height,
                    !o.render       ? "no drawing"
                    : o.sdlSoftware ? "SDL's software renderer alone"
                    : o.software    ? "software renderer"
                                    : "GPU path",
                    static_cast<unsigned long long>(o.seed));
        if (game) {
            std::printf("result: state %d, score %d, wave %d, thrown %d, saved %d, lost %d\n",
                        static_cast<int>(game->getGameState()), game->score, game->wave,
                        game->thrownCount, game->savedCount, game->lostCount);
            std::printf("wave  thrown  saved  share   (kind 15: thrown, caught)\n");
            for (size_t w = 0; w < game->waveTallies.size(); ++w) {
                const auto& t = game->waveTallies[w];
                // A wave without throws shows 0.0 instead of dividing by zero; 45 saved of 60
                // thrown shows 75.0.
                const double share = t.thrown ? 100.0 * t.saved / t.thrown : 0.0;
                std::printf("%4zu  %6d  %5d  %5.1f%%  (%d, %d)\n", w, t.thrown, t.saved, share,
                            t.spoiledThrown, t.spoiledCaught);
            }
        }
        std::printf("frame ms: p50 %.4f  p99 %.4f  max %.4f (%zu frames)\n", percentile(all, 0.5),
                    percentile(all, 0.99), percentile(all, 1.0), all.size());
        std::printf("late bonus-phase frames ms: p50 %.4f  p99 %.4f (%zu frames)\n",
                    percentile(busiest, 0.5), percentile(busiest, 0.99), busiest.size());
        std::printf("draw calls (max per frame): %d\n", maxDrawCalls);
        std::printf("simulated %.1f s in %.3f s wall: %.0f x real time\n", sim, wall, sim / wall);
        std::printf("live nodes: max %zu, at the end %zu\n", maxNodes, eng::Node::liveNodeCount());
        std::printf("peak memory: %ld kB\n", peakRssKb());
        // Called while app, delegate and the backend all still exist; their teardown follows when
        // the block closes.
        endHeadlessGame();
    }
    backend.close();
    finishHeadlessRun(dir);
    // Counted once the Application is gone and the backend closed, so it shows the nodes that
    // outlived the game.
    std::printf("live nodes after teardown: %zu\n", eng::Node::liveNodeCount());
    return rc;
}
