// CommandLine: a table of options, each with its own parser, so that every option is read and
// refused the same way.
#include "CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "engine/FileUtils.h"
#include "engine/InputJournal.h"

#ifndef VEG_VERSION
// A fallback for builds that don't define the version themselves. It must be a quoted string,
// because versionText() joins it to a std::string.
#define VEG_VERSION "0.0.0"
#endif
#ifndef VEG_INSTALL_RESOURCES
// Likewise only a fallback: a build that installs elsewhere defines its own folder, again as a
// quoted string. defaultResourcesDir() hands it to the engine's lookup.
#define VEG_INSTALL_RESOURCES "/usr/local/share/vegetable"
#endif

namespace {

// Both bounds are inclusive and apply to width and height alike. The --window error message spells
// out the same two numbers as text, so change them together.
constexpr int kMinWindow = 100;
constexpr int kMaxWindow = 16384;

// Reads plain decimal digits only. The digit check comes first because strtoull would itself
// accept leading spaces and a sign, and would wrap "-1" to a huge value. Twenty characters is the
// length of the largest 64-bit number, 18446744073709551615; a larger 20-digit number is caught by
// ERANGE. `out` is left alone on failure.
bool parseUnsigned(const std::string& s, uint64_t& out) {
    if (s.empty() || s.size() > 20) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0') return false;
    out = v;
    return true;
}

// Accepts lo to hi inclusive. The range is tested on the 64-bit value, before narrowing:
// 4294967396 would become 100 as an int, but is refused here. `lo` and `hi` must not be negative,
// since the casts would turn them into huge numbers.
bool parseInt(const std::string& s, int lo, int hi, int& out) {
    uint64_t v = 0;
    if (!parseUnsigned(s, v) || v < uint64_t(lo) || v > uint64_t(hi)) return false;
    out = int(v);
    return true;
}

// stat follows symbolic links, so a link to a folder counts as one. A path that can't be examined
// gives false.
bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Folders are kept absolute: the engine resolves files against them from anywhere.
std::string absolute(const std::string& path) {
    // An empty path stays empty instead of turning into the current folder.
    if (path.empty() || path[0] == '/') return path;
    char cwd[PATH_MAX] = {};
    // If the current folder can't be read, the path stays relative rather than failing the option.
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

// One row of the table. `apply` checks the value and stores it in the options; for an option
// without a value it gets an empty string and ignores it.
struct Option {
    const char* name;
    bool takesValue;
    // Returns "" on success, else what is wrong with the value.
    std::function<std::string(LaunchOptions&, const std::string&)> apply;
};

// parseCommandLine() looks options up here, so a new option needs a row, plus its own lines in
// usageText(), which is not built from this table.
const Option kOptions[] = {
    {"--headless", false,
     [](LaunchOptions& o, const std::string&) {
         o.headless = true;
         return std::string();
     }},
    {"--no-render", false,
     [](LaunchOptions& o, const std::string&) {
         o.noRender = true;
         return std::string();
     }},
    {"--paced", false,
     [](LaunchOptions& o, const std::string&) {
         // --paced and --unpaced write the same field, so whichever comes later on the command
         // line wins.
         o.paced = true;
         return std::string();
     }},
    {"--unpaced", false,
     [](LaunchOptions& o, const std::string&) {
         o.paced = false;
         return std::string();
     }},
    {"--window", true,
     [](LaunchOptions& o, const std::string& v) {
         auto x = v.find('x');
         int w = 0, h = 0;
         // The missing 'x' is tested first, as the substr calls rely on its position. "960x640"
         // splits into 960 and 640; "960x640x2" leaves "640x2" for the height, which the digit
         // check refuses. Neither size is stored unless both are good.
         if (x == std::string::npos || !parseInt(v.substr(0, x), kMinWindow, kMaxWindow, w) ||
             !parseInt(v.substr(x + 1), kMinWindow, kMaxWindow, h))
             return std::string("expects WxH in pixels, each from 100 to 16384 (e.g. 960x640)");
         o.windowWidth = w;
         o.windowHeight = h;
         return std::string();
     }},
    {"--frames", true,
     [](LaunchOptions& o, const std::string& v) {
         uint64_t n = 0;
         if (!parseUnsigned(v, n) || n == 0) return std::string("expects a whole number above 0");
         o.frames = n;
         return std::string();
     }},
    {"--fixed-dt", true,
     [](LaunchOptions& o, const std::string& v) {
         char* end = nullptr;
         errno = 0;
         // strtod is skipped for an empty value, which leaves `end` null; the v.empty() test below
         // must therefore stay ahead of the one that reads *end.
         double s = v.empty() ? 0.0 : std::strtod(v.c_str(), &end);
         // "abc" and "0.5s" fail because `end` stops before the end of the text. strtod also reads
         // "inf" and "nan" as numbers, hence the isfinite test.
         if (v.empty() || errno != 0 || *end != '\0' || !std::isfinite(s) || s <= 0.0 || s > 1.0)
             return std::string("expects seconds above 0 and at most 1 (e.g. 0.0166667)");
         o.fixedDt = s;
         return std::string();
     }},
    {"--seed", true,
     [](LaunchOptions& o, const std::string& v) {
         uint64_t n = 0;
         if (!parseUnsigned(v, n)) return std::string("expects a whole number from 0");
         o.seed = n;
         return std::string();
     }},
    {"--start", true,
     [](LaunchOptions& o, const std::string& v) {
         std::string name;
         int number = 0;
         // The parse serves only as a check here: the text is stored whole, and the name and
         // number are dropped.
         if (!parseStartTarget(v, name, number))
             return std::string(
                 "expects logo, menu, stages, worlds, shop, challenge:1..4, mission:101..406 or "
                 "demo");
         o.start = v;
         return std::string();
     }},
    {"--autoplay", false,
     [](LaunchOptions& o, const std::string&) {
         o.autoplay = true;
         return std::string();
     }},
    {"--data-dir", true,
     [](LaunchOptions& o, const std::string& v) {
         if (v.empty()) return std::string("expects a folder");
         // The folder need not exist yet, unlike the one for --resources.
         o.dataDir = absolute(v);
         return std::string();
     }},
    {"--resources", true,
     [](LaunchOptions& o, const std::string& v) {
         if (!isDirectory(v)) return std::string("expects an existing folder");
         o.resources = absolute(v);
         return std::string();
     }},
    {"--screenshot", true,
     [](LaunchOptions& o, const std::string& v) {
         if (v.empty()) return std::string("expects a file name");
         // Kept as typed, so a relative name is not pinned to the current folder as the two folder
         // options are.
         o.screenshot = v;
         return std::string();
     }},
    {"--record-input", true,
     [](LaunchOptions& o, const std::string& v) {
         if (v.empty()) return std::string("expects a file name");
         o.recordInput = v;
         return std::string();
     }},
    {"--replay-input", true,
     [](LaunchOptions& o, const std::string& v) {
         // A device or a FIFO (/dev/zero) is no recorded input, and neither is a file no
         // recording grows to.
         struct stat st {};
         // The order matters: st holds the file's type and size only once stat has succeeded. An
         // empty value fails at access.
         if (access(v.c_str(), R_OK) != 0 || stat(v.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
             st.st_size > eng::InputJournal::kMaxBytes)
             return std::string("expects a readable regular file of at most 64 MB");
         o.replayInput = v;
         return std::string();
     }},
    {"--stats", false,
     [](LaunchOptions& o, const std::string&) {
         o.stats = true;
         return std::string();
     }},
    {"--verbose", false,
     [](LaunchOptions& o, const std::string&) {
         o.verbose = true;
         return std::string();
     }},
};

}  // namespace

// Each entry is a name with the lowest and highest number it takes; a high of 0 means it takes
// none. The --start error message and usageText() list the same targets by hand.
const std::vector<StartTargetName>& startTargetNames() {
    static const std::vector<StartTargetName> names = {
        {"logo", 0, 0}, {"menu", 0, 0},      {"stages", 0, 0},      {"worlds", 0, 0},
        {"shop", 0, 0}, {"challenge", 1, 4}, {"mission", 101, 406}, {"demo", 0, 0},
    };
    return names;
}

// Splits "challenge:3" into "challenge" and 3. Targets without a number give 0. `name` and
// `number` are written only on success.
bool parseStartTarget(const std::string& text, std::string& name, int& number) {
    const auto colon = text.find(':');
    // Without a colon the position is npos, and substr then returns the whole text.
    const std::string head = text.substr(0, colon);
    for (const StartTargetName& t : startTargetNames()) {
        if (head != t.name) continue;
        const bool takesNumber = t.high != 0;
        // Refuses both mismatches: "menu:1" has a number it can't use, and "challenge" lacks the
        // one it needs.
        if (takesNumber != (colon != std::string::npos)) return false;
        int n = 0;
        if (takesNumber && !parseInt(text.substr(colon + 1), t.low, t.high, n)) return false;
        // A mission level is world 1..4, level 1..6.
        if (head == "mission" && (n % 100 < 1 || n % 100 > 6)) return false;
        name = head;
        number = n;
        return true;
    }
    return false;
}

// Works from left to right and stops at the first problem, or at --help or --version, so "--help
// --bogus" gives help while "--bogus --help" gives an error. Options are applied as they are met,
// so a repeated one takes its last value.
ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
    ParsedCommandLine r;
    auto fail = [&r](std::string message) {
        r.action = ParsedCommandLine::Action::Error;
        r.error = std::move(message);
        // Returns a copy of the result, including the options applied before the failure.
        return r;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (arg == "--help" || arg == "-h") {
            r.action = ParsedCommandLine::Action::Help;
            return r;
        }
        if (arg == "--version") {
            r.action = ParsedCommandLine::Action::Version;
            return r;
        }
        std::string key = arg, value;
        bool inlineValue = false;
        // Splits "--window=800x600" at the first '=', so a value may itself contain one.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            key = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        const Option* opt = nullptr;
        // Names must match in full; a shortened "--win" is unknown.
        for (const auto& o : kOptions)
            if (key == o.name) opt = &o;
        if (!opt) return fail("unknown option '" + arg + "' (see --help)");
        // inlineValue tells "--data-dir=" from "--data-dir": the first has an empty value, which
        // its parser judges, while the second takes the next argument, even one that starts with
        // dashes.
        if (opt->takesValue && !inlineValue) {
            if (i + 1 >= argc) return fail(std::string(opt->name) + " needs a value");
            value = argv[++i];
        } else if (!opt->takesValue && inlineValue) {
            return fail(std::string(opt->name) + " takes no value");
        }
        std::string problem = opt->apply(r.options, value);
        if (!problem.empty()) return fail(std::string(opt->name) + " '" + value + "': " + problem);
    }
    const LaunchOptions& o = r.options;
    // Checks between options wait until the loop is done, so that the order in which they were
    // typed makes no difference.
    if (o.noRender && !o.headless) return fail("--no-render is for --headless runs only");
    if (o.noRender && !o.screenshot.empty())
        return fail("--screenshot needs drawing; it cannot go with --no-render");
    return r;
}

std::string usageText() {
    return "usage: vegetable [options]\n"
           "  --headless            no window, no sound device (the headless backend)\n"
           "  --no-render           with --headless: skip drawing (pure simulation speed)\n"
           "  --paced               with --headless: hold the loop to 60 frames a second by\n"
           "                        sleeping, by the window's own frame clock (as a window\n"
           "                        is unless --unpaced); --stats then gives its presents\n"
           "  --unpaced             in a window: draw the next frame as soon as one is shown,\n"
           "                        to time a window's frame beside a headless one\n"
           "  --window WxH          window size in pixels (default 960x640; below 800 wide\n"
           "                        gives the small design size)\n"
           "  --frames N            stop after N frames\n"
           "  --fixed-dt S          advance the clock by S seconds each frame (default 1/60\n"
           "                        when headless, real time in a window)\n"
           "  --seed N              seed of the game's random source (default: a new one)\n"
           "  --start WHAT          logo (default) | menu | stages | worlds | shop |\n"
           "                        challenge:1..4 | mission:101..406 | demo (the engine's\n"
           "                        own test scene)\n"
           "  --autoplay            the built-in player plays: it drags the board through the\n"
           "                        real touch path (VEGETABLE_AUTOPLAY_INPUT=keys: holds the\n"
           "                        arrow keys instead), at VEGETABLE_AUTOPLAY_SKILL=strong\n"
           "                        (default), medium, careless or still; it revives when it\n"
           "                        can (VEGETABLE_AUTOPLAY_REVIVE=0: never)\n"
           "  --data-dir DIR        the writable folder (default $XDG_DATA_HOME/vegetable,\n"
           "                        else ~/.local/share/vegetable)\n"
           "  --resources DIR       the shipped resources (default: beside the binary, then\n"
           "                        the install prefix)\n"
           "  --screenshot FILE     write a PNG of the last frame\n"
           "  --stats               print one JSON line at exit\n"
           "  --verbose             log everything, not only warnings and errors (also\n"
           "                        VEGETABLE_VERBOSE=1)\n"
           "  --record-input FILE   write every input event with its frame to FILE\n"
           "  --replay-input FILE   play the input events of FILE at their frames, headless or\n"
           "                        in a window (exact when the recorded run used --fixed-dt)\n"
           "  --help, --version\n"
           "Keys: arrows, Enter and Escape (or a game controller's d-pad, A and B) are up, down,\n"
           "enter and back; F11 toggles fullscreen; the mouse is the finger.\n"
           "Environment: VEGETABLE_CONFIG_URL, VEGETABLE_APP_ID, VEGETABLE_CONFIG_SECRET and\n"
           "VEGETABLE_PROFILE_KEY override the build's settings.\n"
           "Exit codes: 0 done, 1 could not start, 2 bad command line.\n";
}

std::string versionText() {
    return std::string("vegetable ") + VEG_VERSION + "\n";
}

std::string defaultDataDir() {
    return eng::FileUtils::platformWritablePath();
}

std::string defaultResourcesDir() {
    return eng::FileUtils::platformResourceRoot(VEG_INSTALL_RESOURCES);
}
