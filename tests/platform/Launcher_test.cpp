// Whole launcher runs in-process: the input of an autoplayed challenge game, recorded and
// replayed headless, is the same input at the same frames.
#include "Launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "harness/Harness.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Launcher, RecordedInputReplaysToTheSameInput) {
    struct stat st {};
    if (stat(VEG_RESOURCES_DIR, &st) != 0)
        GTEST_SKIP() << "built without the game's resources (VEG_ASSETS=OFF)";
    const std::string dir = vt::makeTempDir("veg-replay-");
    eng::LogCapture log;
    eng::Log::setQuiet(true);
    LaunchOptions o;
    o.headless = true;
    o.noRender = true;
    o.frames = 600;
    o.seed = 9;
    o.autoplay = true;
    o.dataDir = dir + "data";
    o.resources = VEG_RESOURCES_DIR;
    o.start = "challenge:1";  // the built-in player plays the real game
    o.recordInput = dir + "first.txt";
    o.stats = true;
    std::ostringstream out, replayOut;
    ASSERT_EQ(runLauncher(o, out), 0);

    o.autoplay = false;
    o.replayInput = dir + "first.txt";
    o.recordInput = dir + "second.txt";
    vt::removeTree(dir + "data");  // the same fresh profile as the first run
    ASSERT_EQ(runLauncher(o, replayOut), 0);
    eng::Log::setQuiet(false);

    const std::string first = slurp(dir + "first.txt"), second = slurp(dir + "second.txt");
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 10);  // the player's touches
    EXPECT_NE(first.find(" down "), std::string::npos);
    EXPECT_NE(first.find(" move "), std::string::npos);
    EXPECT_EQ(first, second);
    // Same seed, same input, same fresh profile: the same game (the run's own timing aside).
    auto game = [](const std::string& stats) {
        auto from = stats.find("\"scene\""), to = stats.find("\"draw_calls\"");
        return stats.substr(from, to - from);
    };
    EXPECT_EQ(game(out.str()), game(replayOut.str()));
    EXPECT_NE(out.str().find("\"scene\":\"infiniteScene\""), std::string::npos) << out.str();
    vt::removeTree(dir);
}

}  // namespace
