// Whole launcher runs in-process: the input of an autoplayed challenge game, recorded and
// replayed headless, is the same input at the same frames.
#include "Launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "harness/Harness.h"
#include "harness/LoopbackServer.h"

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

namespace {

// A resource folder like the shipped one, made of links to it, with one file replaced.
std::string resourcesWith(const std::string& dir, const std::string& file,
                          const std::string& bytes) {
    namespace fs = std::filesystem;
    const fs::path from(VEG_RESOURCES_DIR);
    fs::create_directories(dir);
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path to = fs::path(dir) / fs::relative(entry.path(), from);
        if (entry.is_directory())
            fs::create_directories(to);
        else
            fs::create_symlink(entry.path(), to);
    }
    for (const char* folder : {"HDTexture", "Texture"}) {
        const fs::path target = fs::path(dir) / folder / file;
        if (!fs::is_symlink(target)) continue;
        fs::remove(target);
        std::ofstream(target, std::ios::binary) << bytes;
    }
    return dir;
}

TEST(Launcher, AGameThatCannotBeBuiltExitsWithOneNamingWhatIsMissing) {
    struct stat st {};
    if (stat(VEG_RESOURCES_DIR, &st) != 0)
        GTEST_SKIP() << "built without the game's resources (VEG_ASSETS=OFF)";
    const std::string dir = vt::makeTempDir("veg-broken-");
    const std::string banzi = slurp(std::string(VEG_RESOURCES_DIR) + "/HDTexture/banzi.plist");
    std::string noBoard = banzi;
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
        vt::removeTree(data);
        const char* argv[] = {"vegetable",   "--headless",        "--no-render",
                              "--resources", c.resources.c_str(), "--data-dir",
                              data.c_str(),  "--frames",          "10"};
        std::ostringstream out, err;
        testing::internal::CaptureStderr();
        eng::Log::setQuiet(true);
        const int code = launcherMain(int(std::size(argv)), argv, out, err);
        eng::Log::setQuiet(false);
        const std::string stderrText = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1) << c.name;
        EXPECT_NE(stderrText.find("vegetable: the game cannot be built"), std::string::npos)
            << c.name << ": " << stderrText;
        EXPECT_NE(stderrText.find(c.expected), std::string::npos) << c.name << ": " << stderrText;
    }
    vt::removeTree(dir);
}

}  // namespace

namespace {

// The output of a whole program run, stdout and stderr together.
std::string programOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST(Launcher, AFailedConfigurationRequestLogsNothingThatIdentifiesTheBuild) {
    vt::LoopbackServer server;
    ASSERT_TRUE(server.ok());
    server.respond({503, "busy", "text/plain", 0});
    const std::string dir = vt::makeTempDir("veg-logs-");
    const std::string address = server.url("/Quorb/index.php");
    const char* appId = "a11d0c3e9b7d2e4f6a8c0b1d";
    const char* secret = "5ec7e71c7e5b2d8f";
    const char* profileKey = "Pk7q!x2Z";
    const std::string env = "VEGETABLE_CONFIG_URL='" + address + "?token=QUERYPART' " +
                            "VEGETABLE_APP_ID=" + appId + " VEGETABLE_CONFIG_SECRET=" + secret +
                            " VEGETABLE_PROFILE_KEY='" + profileKey + "' ";
    const std::string hostAndPort =
        address.substr(std::string("http://").size(), address.find("/Quorb") - 7);
    struct Case {
        const char* flags;
        bool addressShown;
    };
    // Enough frames for the logo and the comic: the answer is in by then.
    for (const Case& c : {Case{"", false}, Case{"--verbose", true}}) {
        SCOPED_TRACE(c.flags);
        vt::removeTree(dir + "data");
        const std::string out = programOutput(env + VEG_BINARY_DIR +
                                              "/vegetable --headless --no-render --start logo "
                                              "--frames 900 --seed 1 --data-dir " +
                                              dir + "data " + c.flags);
        ASSERT_NE(out.find("HttpClient: the request \"getModelConf\" failed: HTTP status 503"),
                  std::string::npos)
            << out;
        EXPECT_EQ(out.find(hostAndPort) != std::string::npos, c.addressShown) << out;
        for (const char* hidden : {appId, secret, profileKey, "QUERYPART"})
            EXPECT_EQ(out.find(hidden), std::string::npos) << hidden << " in\n" << out;
    }
    EXPECT_EQ(server.requests().size(), 2u);
    vt::removeTree(dir);
}

}  // namespace
