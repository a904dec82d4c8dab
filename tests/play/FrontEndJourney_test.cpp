// The whole journey of a new player, run by the launcher headless with the built-in player
// from a fresh data folder: the logo and its comic, the daily login, the main menu, the world
// selection, world 1 won level by level, the news that challenge mode is open, a challenge
// stage reached through the loading bar and the shop hub, its result and the way back; then
// a second start of the launcher on the same folder finds all of it kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "DBTool.h"
#include "Launcher.h"
#include "UserData.h"
#include "engine/Log.h"
#include "harness/Harness.h"

namespace {

// The names listed under "scenes_visited" in a --stats line.
std::vector<std::string> scenesVisited(const std::string& stats) {
    std::vector<std::string> names;
    const size_t from = stats.find("\"scenes_visited\":[");
    if (from == std::string::npos) return names;
    const size_t end = stats.find(']', from);
    size_t at = stats.find('"', from + 18);
    while (at != std::string::npos && at < end) {
        const size_t close = stats.find('"', at + 1);
        names.push_back(stats.substr(at + 1, close - at - 1));
        at = stats.find('"', close + 1);
    }
    return names;
}

// Where `name` first appears in `names`; -1 when it does not.
int placeOf(const std::vector<std::string>& names, const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

int field(const std::string& stats, const std::string& name) {
    const size_t at = stats.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::atoi(stats.c_str() + at + name.size() + 3);
}

class FrontEndJourney : public ::testing::Test {
  protected:
    void SetUp() override {
        struct stat st {};
        if (stat(VEG_RESOURCES_DIR, &st) != 0)
            GTEST_SKIP() << "built without the game's resources (VEG_ASSETS=OFF)";
        dir = vt::makeTempDir("veg-journey-");
        eng::Log::setQuiet(true);
    }
    void TearDown() override {
        eng::Log::setQuiet(false);
        UserData::releaseShare();
        DBTool::shareddatarelease();
        if (!dir.empty()) vt::removeTree(dir);
    }
    // One start of the launcher as a new process would make it: nothing kept in memory.
    std::string launch(bool autoplay, uint64_t frames, bool draw = false, int width = 0,
                       const std::string& record = "") {
        UserData::releaseShare();
        DBTool::shareddatarelease();
        LaunchOptions o;
        o.headless = true;
        o.noRender = !draw;
        if (width) o.windowWidth = width, o.windowHeight = width * 2 / 3;
        o.recordInput = record;
        o.frames = frames;
        o.seed = 11;
        o.autoplay = autoplay;
        o.dataDir = dir + "data";
        o.resources = VEG_RESOURCES_DIR;
        o.start = "logo";
        o.stats = true;
        std::ostringstream out;
        EXPECT_EQ(runLauncher(o, out), 0);
        return out.str();
    }
    std::string dir;
};

TEST_F(FrontEndJourney, ANewPlayerGoesFromTheLogoThroughWorldOneToAChallengeGameAndBack) {
    eng::LogCapture log;
    // One simulated hour: time for world 1, a challenge game and the way back.
    const std::string first = launch(true, 60ull * 60 * 60);
    const std::vector<std::string> seen = scenesVisited(first);
    std::string list;
    for (const auto& s : seen) list += s + " ";
    SCOPED_TRACE("scenes visited: " + list);

    // The screens in the order a new player first meets them.
    // After the challenge game the player came back through the menus to the world
    // selection and on to world 2, which the mission world 1 opened.
    const char* order[] = {
        "logoScene",    "dayLoginLayer",      "gameMainScene", "selectMissionScene", "Mission1",
        "Mission1_lv6", "vegetableMainFrame", "shopScene",     "infiniteScene",      "Mission2"};
    int last = -1;
    for (const char* name : order) {
        const int at = placeOf(seen, name);
        EXPECT_GT(at, last) << name;
        if (at >= 0) last = at;
    }

    // World 1 won by the built-in player, level after level; the news came once, and the
    // first challenge game was reached through the loading bar.
    for (int level = 101; level <= 106; ++level)
        EXPECT_GT(DBTool::getdata()->getStarOfMission(level), 0) << level;
    EXPECT_EQ(log.count("selectMissionScene: challenge mode is open"), 1);
    EXPECT_TRUE(log.contains("vegetableMainFrame: stage 101 chosen"));
    UserData* profile = UserData::getData();
    EXPECT_TRUE(profile->challengeOpen);
    EXPECT_GT(profile->bestScore, 0.f) << "the challenge result kept the score";
    const float best = profile->bestScore;

    // A second start on the same folder: everything kept, nothing announced again.
    eng::LogCapture again;
    const std::string second = launch(false, 600);
    for (int level = 101; level <= 106; ++level)
        EXPECT_GT(DBTool::getdata()->getStarOfMission(level), 0) << level;
    profile = UserData::getData();
    EXPECT_TRUE(profile->challengeOpen);
    EXPECT_EQ(profile->bestScore, best);
    EXPECT_EQ(field(second, "coins"), profile->coins);
    EXPECT_EQ(again.count("selectMissionScene: challenge mode is open"), 0);
}

// A run that draws nothing takes shortcuts (pictures are not decoded, only their sizes
// read); what the game does must not change: the same journey, drawn or not, ends the same,
// and the built-in player's every touch, which follows the layout and the flying objects to
// the pixel, is the same.
TEST_F(FrontEndJourney, DrawingOrNotTheSameJourneyEndsTheSame) {
    auto withoutTimes = [](std::string stats) {
        for (const char* key : {"\"wall_seconds\":", "\"draw_calls\":", "\"peak_rss_kb\":",
                                "\"cpu_seconds\":", "\"redrawn_share\":"}) {
            const size_t at = stats.find(key);
            if (at != std::string::npos) stats.erase(at, stats.find(',', at) + 1 - at);
        }
        return stats;
    };
    auto contentOf = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Three simulated minutes: the logo, the login, the menus and world 1's first levels.
    const uint64_t frames = 3ull * 60 * 60;
    const std::string undrawn =
        withoutTimes(launch(true, frames, false, 480, dir + "undrawn-input.txt"));
    vt::removeTree(dir + "data");
    const std::string drawn =
        withoutTimes(launch(true, frames, true, 480, dir + "drawn-input.txt"));
    ASSERT_NE(undrawn.find("scenes_visited"), std::string::npos) << undrawn;
    EXPECT_GE(scenesVisited(drawn).size(), 5u) << drawn;
    EXPECT_EQ(drawn, undrawn);
    const std::string touches = contentOf(dir + "undrawn-input.txt");
    EXPECT_GT(std::count(touches.begin(), touches.end(), '\n'), 100) << "the player touched";
    EXPECT_TRUE(touches == contentOf(dir + "drawn-input.txt")) << "the touches differ";
}

}  // namespace

// A level played by the built-in player, by touch and by keys, recorded with its input file:
// the file alone, replayed without the player, plays the same game to the same result.
TEST_F(FrontEndJourney, ABuiltInLevelReplaysExactlyFromItsInputFile) {
    for (const char* input : {"touch", "keys"}) {
        SCOPED_TRACE(input);
        setenv("VEGETABLE_AUTOPLAY_INPUT", input, 1);
        setenv("VEGETABLE_AUTOPLAY_SKILL", "medium", 1);
        const std::string file = dir + input + ".txt";
        auto run = [&](bool autoplay, uint64_t frames, const std::string& data) {
            UserData::releaseShare();
            DBTool::shareddatarelease();
            LaunchOptions o;
            o.headless = true;
            o.noRender = true;
            o.seed = 21;
            o.autoplay = autoplay;
            o.frames = frames;
            (autoplay ? o.recordInput : o.replayInput) = file;
            o.dataDir = dir + data;
            o.resources = VEG_RESOURCES_DIR;
            o.start = "mission:203";
            o.stats = true;
            std::ostringstream out;
            EXPECT_EQ(runLauncher(o, out), 0);
            return out.str();
        };
        const std::string played = run(true, 0, std::string(input) + "-played");
        unsetenv("VEGETABLE_AUTOPLAY_INPUT");
        unsetenv("VEGETABLE_AUTOPLAY_SKILL");
        ASSERT_GT(field(played, "frames"), 0);
        std::ifstream recorded(file);
        const std::string text((std::istreambuf_iterator<char>(recorded)), {});
        EXPECT_EQ(text.find("key-down") != std::string::npos, std::string(input) == "keys");
        const std::string replayed =
            run(false, static_cast<uint64_t>(field(played, "frames")), std::string(input) + "-replayed");
        for (const char* name : {"frames", "score", "lives", "thrown", "saved", "stars", "coins"})
            EXPECT_EQ(field(replayed, name), field(played, name)) << name;
        EXPECT_NE(played.find("\"won\":"), std::string::npos);
        EXPECT_EQ(played.substr(played.find("\"won\":"), 11),
                  replayed.substr(replayed.find("\"won\":"), 11));
    }
}

// A recorded input file of keys alone: from the world selection into each of the four world
// maps and out again with Back, then Back to the main menu.
TEST_F(FrontEndJourney, AReplayOfKeysLeavesEveryWorldMapWithBack) {
    launch(false, 2);  // a profile, in which worlds 2 to 4 are opened as the challenge opens them
    for (int world = 2; world <= 4; ++world) DBTool::getdata()->updateMission_lock(100 * world);
    const std::string file = dir + "maps.txt";
    {
        std::ofstream out(file);
        out << "# vegetable input v1: <frame> <event>\n";
        uint64_t f = 90;
        auto key = [&](const char* name, uint64_t after) {
            out << f << " key-down " << name << "\n" << f + 1 << " key-up " << name << "\n";
            f += after;
        };
        for (int world = 1; world <= 4; ++world) {
            // The selection starts on world 1: to the right for the others.
            for (int i = 1; i < world; ++i) key("right", 20);
            key("enter", 110);
            key("back", 90);
        }
        key("back", 60);
    }
    UserData::releaseShare();
    DBTool::shareddatarelease();
    LaunchOptions o;
    o.headless = true;
    o.noRender = true;
    o.seed = 1;
    o.frames = 1100;
    o.replayInput = file;
    o.dataDir = dir + "data";
    o.resources = VEG_RESOURCES_DIR;
    o.start = "worlds";
    o.stats = true;
    std::ostringstream out;
    ASSERT_EQ(runLauncher(o, out), 0);
    const std::vector<std::string> seen = scenesVisited(out.str());
    const std::vector<std::string> expected = {"selectMissionScene", "Mission1", "Mission2",
                                               "Mission3", "Mission4", "gameMainScene"};
    EXPECT_EQ(seen, expected);
    EXPECT_NE(out.str().find("\"scene\":\"gameMainScene\""), std::string::npos);
}
