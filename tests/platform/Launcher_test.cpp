// Whole launcher runs in-process: the input of an autoplayed challenge game, recorded and
// replayed headless, is the same input at the same frames.
#include "Launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DBTool.h"
#include "UserData.h"
#include "engine/Log.h"
#include "harness/Harness.h"

namespace {

// Runs the whole launcher inside the test process and judges it by what it leaves behind: the
// stats line, recorded input, screenshots, the exit code and the text on stderr. Several tests run
// it more than once with a few options changed and compare the results. A run keeps its profile in
// its data folder, so a run that must start fresh needs that folder removed or a new one. The
// shared UserData and DBTool instances can outlive a run and are released where the profile must
// be read again. Without the game's resources the tests skip themselves.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first run lets the built-in player act and records its input. The second gets that record
// instead of the player and records again, so the two files match only if each event comes back at
// its own frame.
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

    // With the player still on, its own touches would mix with the replayed ones.
    o.autoplay = false;
    // The second run reads one journal while it writes the other, so they need different names.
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
        // Keeps the part from the scene field up to the draw calls, which leaves out the figures
        // that depend on real time. If the scene field is missing, substr throws and the test
        // fails.
        auto from = stats.find("\"scene\""), to = stats.find("\"draw_calls\"");
        return stats.substr(from, to - from);
    };
    EXPECT_EQ(game(out.str()), game(replayOut.str()));
    EXPECT_NE(out.str().find("\"scene\":\"infiniteScene\""), std::string::npos) << out.str();
    vt::removeTree(dir);
}

// A number field of a --stats line (-1 when it is not there).
double statsField(const std::string& stats, const std::string& name) {
    // The quotes on both sides keep a name from matching inside a longer one. The 3 added below
    // skips those two quotes and the colon, and stod stops at the first character that is no part
    // of a number, so "presents":40, gives 40.
    const auto at = stats.find("\"" + name + "\":");
    return at == std::string::npos ? -1.0 : std::stod(stats.substr(at + name.size() + 3));
}

// Both runs share the seed and the fixed step and differ in pacing. Each has its own data folder,
// so the second does not start from the first one's profile.
TEST(Launcher, APacedHeadlessRunIsHeldToTheWindowsRateAndPlaysTheSameGame) {
    struct stat st {};
    if (stat(VEG_RESOURCES_DIR, &st) != 0)
        GTEST_SKIP() << "built without the game's resources (VEG_ASSETS=OFF)";
    const std::string dir = vt::makeTempDir("veg-paced-");
    eng::LogCapture log;
    eng::Log::setQuiet(true);
    LaunchOptions o;
    o.headless = true;
    o.frames = 40;
    o.fixedDt = 1.0 / 60.0;
    o.seed = 4;
    o.autoplay = true;
    o.resources = VEG_RESOURCES_DIR;
    o.start = "challenge:1";
    o.stats = true;
    std::ostringstream unpaced, paced;
    o.dataDir = dir + "a";
    o.screenshot = dir + "unpaced.png";
    ASSERT_EQ(runLauncher(o, unpaced), 0);
    o.paced = true;
    o.dataDir = dir + "b";
    o.screenshot = dir + "paced.png";
    ASSERT_EQ(runLauncher(o, paced), 0);
    eng::Log::setQuiet(false);

    // The loop sleeps in real time; the game's clock still takes the fixed step.
    EXPECT_EQ(statsField(unpaced.str(), "presents"), -1.0) << unpaced.str();
    EXPECT_EQ(statsField(paced.str(), "presents"), 40.0) << paced.str();
    EXPECT_EQ(statsField(paced.str(), "refresh_hz"), 60.0);
    // Forty frames have 39 gaps of 1/60 s between them, 0.65 s in all. Asking for 38 gaps, about
    // 0.633 s, leaves one gap to spare.
    EXPECT_GE(statsField(paced.str(), "wall_seconds"), 38.0 / 60.0);
    // Only an upper bound, because a busy machine may present more slowly than the rate it is held
    // to.
    EXPECT_LE(statsField(paced.str(), "presented_fps"), 61.0);
    auto game = [](const std::string& stats) {
        auto from = stats.find("\"scene\""), to = stats.find("\"draw_calls\"");
        return stats.substr(from, to - from);
    };
    EXPECT_EQ(game(unpaced.str()), game(paced.str()));
    EXPECT_EQ(statsField(unpaced.str(), "redrawn_share"), statsField(paced.str(), "redrawn_share"));
    const std::string picture = slurp(dir + "unpaced.png");
    // slurp returns an empty string for a file it cannot open, so without this check two missing
    // screenshots would count as equal.
    EXPECT_GT(picture.size(), 1000u);
    EXPECT_EQ(picture, slurp(dir + "paced.png"));
    vt::removeTree(dir);
}

}  // namespace

namespace {

// A resource folder like the shipped one, made of links to it, with one file replaced.
std::string resourcesWith(const std::string& dir, const std::string& file,
                          const std::string& bytes) {
    namespace fs = std::filesystem;
    const fs::path from(VEG_RESOURCES_DIR);
    fs::create_directories(dir);
    // The iterator reaches a folder before its contents, so the parent exists by the time a link
    // is made in it.
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path to = fs::path(dir) / fs::relative(entry.path(), from);
        if (entry.is_directory())
            fs::create_directories(to);
        else
            fs::create_symlink(entry.path(), to);
    }
    // The file is replaced in both art folders, wherever it exists. A name found in neither, such
    // as "none", leaves a plain copy of the resources.
    for (const char* folder : {"HDTexture", "Texture"}) {
        const fs::path target = fs::path(dir) / folder / file;
        if (!fs::is_symlink(target)) continue;
        // The link has to go first: opening it for writing would follow it and overwrite the real
        // resource.
        fs::remove(target);
        std::ofstream(target, std::ios::binary) << bytes;
    }
    return dir;
}

// A whole launcher run in-process: its exit code and what it wrote on stderr.
std::pair<int, std::string> launchCapturingStderr(int argc, const char** argv) {
    std::ostringstream out, err;
    // The returned text is what reaches the process's own stderr. What the launcher writes to the
    // two streams passed to it is dropped.
    testing::internal::CaptureStderr();
    eng::Log::setQuiet(true);
    const int code = launcherMain(argc, argv, out, err);
    eng::Log::setQuiet(false);
    // Fetching the text also ends the capture, which must happen before the next one can start.
    return {code, testing::internal::GetCapturedStderr()};
}

// The window closed in the middle of a game (here a journal's quit): the coins the game has
// caught are in the profile the next start reads.
TEST(Launcher, AGameEndedByClosingTheWindowKeepsTheCoinsItCaught) {
    struct stat st {};
    if (stat(VEG_RESOURCES_DIR, &st) != 0)
        GTEST_SKIP() << "built without the game's resources (VEG_ASSETS=OFF)";
    const std::string dir = vt::makeTempDir("veg-closed-");
    eng::LogCapture log;
    eng::Log::setQuiet(true);
    LaunchOptions o;
    o.headless = true;
    o.noRender = true;
    o.frames = 3000;
    o.seed = 3;
    o.autoplay = true;
    o.dataDir = dir + "data";
    o.resources = VEG_RESOURCES_DIR;
    o.start = "challenge:1";
    o.recordInput = dir + "play.txt";
    o.stats = true;
    std::ostringstream played;
    ASSERT_EQ(runLauncher(o, played), 0);
    const double caught = statsField(played.str(), "coins");
    ASSERT_GT(caught, 100) << "the game caught no coin: " << played.str();

    // The same game again, its window closed just before the end.
    {
        // Opened for appending, so the recorded game stays as it is and the quit comes ten frames
        // before the 3000 of the first run.
        std::ofstream journal(dir + "play.txt", std::ios::app);
        journal << "2990 quit\n";
    }
    // Both the files and the shared instances of the first run have to go. Otherwise the replayed
    // game could start with the coins already caught, and equal totals would prove nothing.
    vt::removeTree(dir + "data");
    UserData::releaseShare();
    DBTool::shareddatarelease();
    o.autoplay = false;
    o.recordInput.clear();
    o.replayInput = dir + "play.txt";
    // A limit beyond the first run's length: a frame count under 3000 then shows that the quit
    // ended the game and not the limit.
    o.frames = 4000;
    std::ostringstream closed;
    ASSERT_EQ(runLauncher(o, closed), 0);
    EXPECT_LT(statsField(closed.str(), "frames"), 3000);
    EXPECT_EQ(statsField(closed.str(), "coins"), caught);

    // The next start reads the profile from the disk, as a new process would.
    UserData::releaseShare();
    DBTool::shareddatarelease();
    o.replayInput.clear();
    // Two frames on this screen with neither player nor journal catch no coins, so the total has
    // to come from the profile. The data folder is kept this time for that reason.
    o.start = "stages";
    o.frames = 2;
    std::ostringstream next;
    ASSERT_EQ(runLauncher(o, next), 0);
    eng::Log::setQuiet(false);
    EXPECT_EQ(statsField(next.str(), "coins"), caught) << next.str();
    vt::removeTree(dir);
}

// Each case points the launcher at a resource folder broken in another way. The run must return 1
// and say on stderr which item it could not get.
TEST(Launcher, AGameThatCannotBeBuiltExitsWithOneNamingWhatIsMissing) {
    struct stat st {};
    if (stat(VEG_RESOURCES_DIR, &st) != 0)
        GTEST_SKIP() << "built without the game's resources (VEG_ASSETS=OFF)";
    const std::string dir = vt::makeTempDir("veg-broken-");
    const std::string banzi = slurp(std::string(VEG_RESOURCES_DIR) + "/HDTexture/banzi.plist");
    std::string noBoard = banzi;
    // The searched text is 17 characters long. The loop ends because the x put before 11.png keeps
    // the replacement from matching again.
    for (std::size_t at; (at = noBoard.find("<key>11.png</key>")) != std::string::npos;)
        noBoard.replace(at, 17, "<key>x11.png</key>");
    struct Case {
        const char* name;
        std::string resources;
        const char* expected;
    };
    std::filesystem::create_directories(dir + "empty");
    const Case cases[] = {
        {"an empty folder", dir + "empty", "the atlas pb.plist"},
        {"a damaged atlas texture",
         resourcesWith(dir + "damaged", "pb.pvr.ccz", "CCZ!\x00\x00\x00\x02truncated"),
         "the atlas pb.plist (missing or damaged)"},
        {"the board frame missing", resourcesWith(dir + "noboard", "banzi.plist", noBoard),
         "the frame 11.png of banzi.plist"},
    };
    const std::string data = dir + "data";  // named: argv keeps pointers into it
    for (const Case& c : cases) {
        // Each case starts without a profile, so nothing saved by the case before can affect it.
        vt::removeTree(data);
        const char* argv[] = {"vegetable",   "--headless",        "--no-render",
                              "--resources", c.resources.c_str(), "--data-dir",
                              data.c_str(),  "--frames",          "10"};
        const auto [code, stderrText] = launchCapturingStderr(int(std::size(argv)), argv);
        EXPECT_EQ(code, 1) << c.name;
        EXPECT_NE(stderrText.find("vegetable: the game cannot be built"), std::string::npos)
            << c.name << ": " << stderrText;
        EXPECT_NE(stderrText.find(c.expected), std::string::npos) << c.name << ": " << stderrText;
    }
    vt::removeTree(dir);
}

}  // namespace

namespace {

// In the first two cases the launcher starts well and the fault lies in a screen reached later.
// The run has to end with 1 there and name both the screen it came from and the file.
TEST(Launcher, AScreenThatCannotBeBuiltFailsVisiblyInsteadOfStayingBlank) {
    struct stat st {};
    if (stat(VEG_RESOURCES_DIR, &st) != 0)
        GTEST_SKIP() << "built without the game's resources (VEG_ASSETS=OFF)";
    namespace fs = std::filesystem;
    const std::string dir = vt::makeTempDir("veg-screens-");
    const std::string garbage(3000, '\x5a');
    const std::string noBack = resourcesWith(dir + "noback", "series_back.pvr.ccz", garbage);
    // resourcesWith has put garbage in place of the links. Deleting those files turns the case
    // from a damaged picture into a missing one.
    for (const char* folder : {"HDTexture", "Texture"})
        fs::remove(fs::path(noBack) / folder / "series_back.pvr.ccz");
    // No art file is called "none", so this is a whole copy. The database lies outside the two art
    // folders, where resourcesWith replaces nothing, and is swapped by hand, again removing the
    // link before writing.
    const std::string badDb = resourcesWith(dir + "baddb", "none", "");
    fs::remove(fs::path(badDb) / "vegetable_db.db");
    std::ofstream(fs::path(badDb) / "vegetable_db.db", std::ios::binary) << garbage;
    struct Case {
        const char* name;
        std::string resources;
        const char* frames;
        const char* expected;
        std::string names;  // what failed or where, as the message says
    };
    // The frame counts are limits that leave the player time to get from the logo to the broken
    // screen: the world selection lies behind the menu and gets 6000, while the database case
    // needs no walk and gets 10.
    const Case cases[] = {
        // A first start without network offers day 1 after the comic.
        {"the reward layer's background missing", noBack, "900",
         "vegetable: the screen after logoScene cannot be built", "series_back.pvr.ccz)"},
        // The built-in player goes on from the menu to the world selection.
        {"garbage in the world selection's atlas picture",
         resourcesWith(dir + "badselv", "selv.png", garbage), "6000",
         "vegetable: the screen after gameMainScene cannot be built", "selv.png)"},
        {"a damaged shipped database", badDb, "10",
         "missing the database vegetable_db.db (the shipped one is missing or damaged)",
         "from " + badDb},
    };
    const std::string data = dir + "data";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vt::removeTree(data);
        // The fixed seed and the start at the logo give the player the same conditions in each
        // case. The array holds pointers into c.resources and data, which both outlive the call.
        const char* argv[] = {
            "vegetable",  "--headless", "--no-render", "--start",     "logo",
            "--autoplay", "--seed",     "1",           "--resources", c.resources.c_str(),
            "--data-dir", data.c_str(), "--frames",    c.frames};
        const auto [code, stderrText] = launchCapturingStderr(int(std::size(argv)), argv);
        EXPECT_EQ(code, 1);
        EXPECT_NE(stderrText.find(c.expected), std::string::npos) << stderrText;
        EXPECT_NE(stderrText.find(c.names), std::string::npos) << stderrText;
    }
    vt::removeTree(dir);
}

}  // namespace
