// CommandLine: the launcher's options, parsed and checked before anything starts. The option
// set is a contract: tests, tools and benchmarks call the launcher with it. A bad value or an
// unknown option is refused with a message (exit code 2); nothing is guessed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LaunchOptions {
    bool headless = false;
    bool noRender = false;
    // Held to the display's rate in real time (--paced) or drawn as fast as it can
    // (--unpaced); unset: a window is held and a headless run is not.
    std::optional<bool> paced;
    int windowWidth = 960;
    int windowHeight = 640;
    uint64_t frames = 0;   // 0: until the player quits
    double fixedDt = 0.0;  // 0: 1/60 headless, real time on the desktop
    std::optional<uint64_t> seed;
    std::string start = "logo";
    bool autoplay = false;
    std::string dataDir;    // "" until defaults are filled in
    std::string resources;  // ""  until defaults are filled in
    std::string screenshot;
    bool stats = false;
    bool verbose = false;     // every log line on stderr, not only warnings and errors
    std::string recordInput;  // every input event written to this file ("<frame> <event>")
    std::string replayInput;  // headless: input events read from such a file
};

struct ParsedCommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    LaunchOptions options;
    std::string error;  // Action::Error: what was wrong, one line
};

// Parses argv (argv[0] is the program). Accepts "--opt value" and "--opt=value".
ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

// A --start value: logo | menu | stages | worlds | shop | challenge:1..4 | mission:101..406
// (world 1..4, level 1..6) | demo (the engine demo scene, whatever the game registered). `name` is
// the word before ':' and `number` the value after (0 when none).
bool parseStartTarget(const std::string& text, std::string& name, int& number);
// The names --start accepts, each with the numbers it takes after ':' (0 to 0: none), in the
// order of the usage text.
struct StartTargetName {
    const char* name;
    int low, high;
};
const std::vector<StartTargetName>& startTargetNames();

// The usage text of --help.
std::string usageText();
std::string versionText();

// Defaults that depend on the machine: the data folder ($XDG_DATA_HOME/vegetable, else
// ~/.local/share/vegetable) and the resources (beside the binary, then the install prefix).
std::string defaultDataDir();
std::string defaultResourcesDir();
