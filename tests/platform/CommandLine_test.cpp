// The launcher's command line: a table of accepted and refused command lines, then the real
// program's exit codes and its --stats line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "harness/Harness.h"
#include "harness/Programs.h"

namespace {

// Checks the launcher's command line at two levels. The first tests call the parser in process
// through parse and inspect the action, error text and options it returns. The later ones start
// the built binary, through launch or the harness's command runner, and judge it by its exit code
// and printed text. Tables drive most checks, with the failing input added to the message so that
// a broken row can be told from its neighbours. Runs that need files get a temporary folder of
// their own.
ParsedCommandLine parse(std::vector<std::string> args) {
    // The first entry stands for the program's own name. The others borrow their characters from
    // args, which lives until parse returns. No null pointer is appended, so the parser has to
    // stop by the count.
    std::vector<const char*> argv{"vegetable"};
    for (auto& a : args) argv.push_back(a.c_str());
    return parseCommandLine(int(argv.size()), argv.data());
}

struct Bad {
    std::vector<std::string> args;
    const char* mentions;  // the message names what was wrong
};

TEST(CommandLine, RefusesBadValuesAndUnknownOptions) {
    // Many rows sit just past a limit or add one stray character. mission:107 and mission:407 are
    // refused while the later tests accept 106 and 406, 960x640x2 begins with a good size, and
    // mission:1O1 has a letter O between its digits. An option with its value missing, as in a
    // lone --frames, has to name that option too.
    const std::vector<Bad> cases = {
        {{"--bogus"}, "--bogus"},
        {{"extra"}, "extra"},
        {{"-x"}, "-x"},
        {{"--window"}, "--window"},
        {{"--window", "960"}, "--window"},
        {{"--window", "960x"}, "--window"},
        {{"--window", "x640"}, "--window"},
        {{"--window", "99x640"}, "--window"},
        {{"--window", "960x640x2"}, "--window"},
        {{"--window", "-960x640"}, "--window"},
        {{"--window", "20000x640"}, "--window"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "-5"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},
        {{"--frames", "99999999999999999999999"}, "--frames"},
        {{"--frames"}, "--frames"},
        {{"--fixed-dt", "0"}, "--fixed-dt"},
        {{"--fixed-dt", "-0.1"}, "--fixed-dt"},
        {{"--fixed-dt", "2"}, "--fixed-dt"},
        {{"--fixed-dt", "nan"}, "--fixed-dt"},
        {{"--fixed-dt", "0.01s"}, "--fixed-dt"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "0x10"}, "--seed"},
        {{"--start", "nowhere"}, "--start"},
        {{"--start", "challenge:0"}, "--start"},
        {{"--start", "challenge:5"}, "--start"},
        {{"--start", "challenge:"}, "--start"},
        {{"--start", "mission:100"}, "--start"},
        {{"--start", "mission:107"}, "--start"},
        {{"--start", "mission:200"}, "--start"},
        {{"--start", "mission:407"}, "--start"},
        {{"--start", "mission:1O1"}, "--start"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--resources", "/no/such/folder/anywhere"}, "--resources"},
        {{"--screenshot", ""}, "--screenshot"},
        {{"--headless=yes"}, "--headless"},
        {{"--no-render"}, "--no-render"},
        {{"--headless", "--no-render", "--screenshot", "x.png"}, "--screenshot"},
        {{"--record-input", ""}, "--record-input"},
        {{"--headless", "--replay-input", "/no/such/input.txt"}, "--replay-input"},
        {{"--headless", "--replay-input", "/"}, "--replay-input"},
        {{"--headless", "--replay-input", "/dev/zero"}, "--replay-input"},  // endless bytes
    };
    for (const auto& c : cases) {
        ParsedCommandLine r = parse(c.args);
        std::string line;
        // Joined only for the failure message; the parser gets the separate arguments, so an empty
        // value still reaches it as one.
        for (auto& a : c.args) line += a + " ";
        EXPECT_EQ(r.action, ParsedCommandLine::Action::Error) << line;
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << line << "-> " << r.error;
    }
}

TEST(CommandLine, AcceptsEveryOptionWithGoodValues) {
    // One line mixes both spellings of a value, --frames 600 and --fixed-dt=0.02. The seed is 2^64
    // - 1, the largest unsigned 64-bit number, so a parser that went through a signed or floating
    // type would lose it.
    ParsedCommandLine r =
        parse({"--headless", "--no-render", "--paced", "--window", "799x480", "--frames", "600",
               "--fixed-dt=0.02", "--seed", "18446744073709551615", "--start", "mission:406",
               "--autoplay", "--data-dir", "/tmp/x", "--resources", "/", "--stats", "--verbose"});
    // Stops here on a refusal, since the option checks below would then only repeat the same
    // failure.
    ASSERT_EQ(r.action, ParsedCommandLine::Action::Run) << r.error;
    const LaunchOptions& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.noRender);
    EXPECT_EQ(o.paced, true);
    // Pacing has three states: unset when neither flag is given, true for --paced and false for
    // --unpaced. Unset has to stay distinguishable from an explicit false.
    EXPECT_FALSE(parse({}).options.paced.has_value());
    EXPECT_EQ(parse({"--unpaced"}).options.paced, false);
    EXPECT_EQ(o.windowWidth, 799);
    EXPECT_EQ(o.windowHeight, 480);
    EXPECT_EQ(o.frames, 600u);
    EXPECT_DOUBLE_EQ(o.fixedDt, 0.02);
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.start, "mission:406");
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.resources, "/");
    EXPECT_TRUE(o.stats);
    EXPECT_TRUE(o.verbose);

    // Relative folders become absolute ones, so files resolve wherever the game looks.
    ParsedCommandLine rel = parse({"--data-dir", "here/data", "--resources", "."});
    ASSERT_EQ(rel.action, ParsedCommandLine::Action::Run) << rel.error;
    EXPECT_EQ(rel.options.dataDir.front(), '/');
    // Only the tail is compared, because what comes before it depends on the folder the tests run
    // in.
    EXPECT_NE(rel.options.dataDir.find("/here/data"), std::string::npos);
    EXPECT_EQ(rel.options.resources.front(), '/');

    ParsedCommandLine d = parse({});
    ASSERT_EQ(d.action, ParsedCommandLine::Action::Run);
    EXPECT_EQ(d.options.windowWidth, 960);
    EXPECT_EQ(d.options.windowHeight, 640);
    EXPECT_EQ(d.options.start, "logo");
    EXPECT_FALSE(d.options.seed.has_value());
    // Zero is what a missing --frames leaves behind. An explicit --frames 0 is refused in the
    // table above, so the two cannot be confused.
    EXPECT_EQ(d.options.frames, 0u);

    // Help wins even after a valid option has already been read.
    EXPECT_EQ(parse({"--frames", "5", "--help"}).action, ParsedCommandLine::Action::Help);
    EXPECT_EQ(parse({"--version"}).action, ParsedCommandLine::Action::Version);
}

TEST(CommandLine, StartTargetsCoverEveryScreen) {
    struct Case {
        const char* text;
        const char* name;
        int number;
    };
    const Case good[] = {{"logo", "logo", 0},
                         {"menu", "menu", 0},
                         {"stages", "stages", 0},
                         {"worlds", "worlds", 0},
                         {"shop", "shop", 0},
                         {"challenge:1", "challenge", 1},
                         {"challenge:4", "challenge", 4},
                         {"mission:101", "mission", 101},
                         {"mission:106", "mission", 106},
                         {"mission:301", "mission", 301},
                         {"mission:406", "mission", 406},
                         {"demo", "demo", 0}};
    for (const auto& c : good) {
        std::string name;
        // Starts at a value no row expects, so a target without a number, such as menu, passes
        // only if the parser really writes 0.
        int number = -1;
        ASSERT_TRUE(parseStartTarget(c.text, name, number)) << c.text;
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(number, c.number);
    }
}

// --- the real program --------------------------------------------------------------------

struct ProgramRun {
    // An exit status lies between 0 and 255, so -1 can never match an expected code when the
    // program could not be started.
    int code = -1;
    std::string out;
};

// The arguments go to a shell unquoted, so a path with spaces would be split. Standard error is
// thrown away, which leaves out holding standard output alone.
ProgramRun launch(const std::string& args) {
    std::string cmd = std::string(VEG_BINARY_DIR) + "/vegetable " + args + " 2>/dev/null";
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    // Output is read to its end before pclose, so a long help text cannot block the program on a
    // full pipe.
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    // pclose waits for the child and returns a wait status, not the exit code itself. The macros
    // unpack it, and anything other than a normal exit becomes -1.
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(Launcher, ExitCodesOfTheProgram) {
    EXPECT_EQ(launch("--bogus").code, 2);
    EXPECT_EQ(launch("--headless --frames -1").code, 2);
    EXPECT_EQ(launch("--window 960by640").code, 2);
    EXPECT_EQ(launch("--headless --no-render --replay-input /dev/zero").code, 2);
    {
        // Passes the file checks of the command line; its long line is found when it is read.
        const std::string dir = vt::makeTempDir("veg-longline-");
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before the program opens it.
        std::ofstream(dir + "input.txt") << "1 key back\n" << std::string(8192, '1') << "\n";
        EXPECT_EQ(launch("--headless --no-render --frames 5 --data-dir " + dir + "data" +
                         " --replay-input " + dir + "input.txt")
                      .code,
                  2);
        vt::removeTree(dir);
    }
    ProgramRun help = launch("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* opt :
         {"--headless", "--no-render", "--paced", "--unpaced", "--window", "--frames", "--fixed-dt",
          "--seed", "--start", "--autoplay", "--data-dir", "--resources", "--screenshot", "--stats",
          "--verbose", "--version"})
        EXPECT_NE(help.out.find(opt), std::string::npos) << opt;
    ProgramRun version = launch("--version");
    EXPECT_EQ(version.code, 0);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(version.out.rfind("vegetable ", 0), 0u);
}

// The libraries the game opens itself are never loaded with the program: the font library
// is opened on a worker while the game starts, SDL_mixer when a sound device is opened,
// libcurl by the first request and SDL_image by the first JPEG or saved picture, so a
// headless run that plays no sound and sends no request loads none of those three (the
// loader's own list of what it loads says so).
TEST(Launcher, TheLibrariesOpenedOnFirstUseAreLoadedOnlyWhenUsed) {
    // Libraries linked into the program load at startup, so the checks below could not hold.
    // Skipping here comes before the temporary folder is made.
    if (VEG_LINKED_LIBRARIES) GTEST_SKIP() << "this build links them";
    const std::string dir = vt::makeTempDir("veg-libs-");
    const struct {
        const char* name;
        const char* env;
        const char* args;
        bool mixer;
    } cases[] = {
        {"headless menu", "", "--headless --start menu --frames 30", false},
        {"window menu", "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
         "--start menu --frames 30", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        // LD_DEBUG=files makes the glibc loader report the files it handles, and the searches
        // below work on that report in out. DISPLAY is removed so the run cannot reach the
        // tester's own screen.
        const int code = vt::runCommand(std::string("env -u DISPLAY LD_DEBUG=files ") + c.env +
                                            " " + VEG_BINARY_DIR + "/vegetable " + c.args +
                                            " --data-dir " + dir + "data",
                                        out);
        EXPECT_EQ(code, 0) << out.substr(0, 2000);
        // Guards the checks for absence that follow: with an empty report they would all pass
        // without proving anything.
        ASSERT_NE(out.find("file=libSDL2-2.0.so.0"), std::string::npos)
            << "the loader listed nothing: " << out.substr(0, 500);
        // The loader writes "needed by" for a dependency of a linked object and other words for a
        // library opened at run time. This pattern therefore catches only the former, and SDL_ttf
        // may still appear later in the report.
        for (const char* lib : {"libSDL2_image-2.0.so.0", "libSDL2_ttf-2.0.so.0",
                                "libSDL2_mixer-2.0.so.0", "libcurl.so.4"})
            EXPECT_EQ(out.find(std::string("file=") + lib + " [0];  needed by"),
                      std::string::npos)
                << lib << " is loaded with the program";
        EXPECT_EQ(out.find("file=libSDL2_image-2.0.so.0"), std::string::npos)
            << "SDL_image loaded, though the game's pictures are PNG files the engine reads";
        EXPECT_NE(out.find("file=libSDL2_ttf-2.0.so.0"), std::string::npos)
            << "the menu's labels were laid out without SDL_ttf";
        EXPECT_EQ(out.find("file=libcurl.so.4"), std::string::npos) << "libcurl loaded";
        // Compares two truths, so the window run must load the mixer just as strictly as the
        // headless run must not.
        EXPECT_EQ(out.find("file=libSDL2_mixer-2.0.so.0") != std::string::npos, c.mixer);
    }
    vt::removeTree(dir);
}

TEST(Launcher, StatsLineHasEveryKey) {
    std::string dir = vt::makeTempDir("veg-launch-");
    ProgramRun r = launch(
        "--start demo --headless --no-render --frames 30 --fixed-dt 0.05 --seed 3 --stats "
        "--data-dir " +
        dir + "data");
    // Removed before the assertions, since a failed ASSERT leaves the test at once and would leave
    // the folder behind.
    vt::removeTree(dir);
    ASSERT_EQ(r.code, 0);
    // Exactly one line on stdout: the stats.
    ASSERT_FALSE(r.out.empty());
    // The first newline has to be the last character, which rules out both a second line and an
    // unfinished one.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    for (const char* key :
         {"frames", "sim_seconds", "wall_seconds", "scene", "state", "score", "lives", "coins",
          "jems", "wave", "thrown", "saved", "lost", "draw_calls", "peak_rss_kb"})
        EXPECT_NE(r.out.find(std::string("\"") + key + "\":"), std::string::npos) << key;
    // The closing comma keeps a longer number, such as 300, from matching.
    EXPECT_NE(r.out.find("\"frames\":30,"), std::string::npos) << r.out;
    // 30 frames of 0.05 seconds make 1.5 simulated seconds, whatever time the run really took.
    EXPECT_NE(r.out.find("\"sim_seconds\":1.500000,"), std::string::npos) << r.out;
}

}  // namespace
