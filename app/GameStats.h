// GameStats: what --stats reports about the game. The game registers a provider that fills
// in its state (score, lives, what the play layer is doing); without one the fields read as
// the menu's defaults. The launcher adds the run's own figures and prints one JSON line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GameStatsSnapshot {
    std::string scene;           // class name of the running layer ("" : the launcher finds it)
    std::string state = "menu";  // waiting, running, paused, revive, ended, won, lost or menu
    long long score = 0;
    int lives = 0;
    int coins = 0;
    int jems = 0;
    int wave = 0;
    int thrown = 0;
    int saved = 0;
    int lost = 0;
    // A mission game: its level id (0: not a mission), target, stars (0 to 3) and outcome.
    int level = 0;
    int target = 0;
    int stars = 0;
    bool won = false;
    double playSeconds = 0;  // the game's time in play (running, not paused or offering)
};

class GameStats {
  public:
    virtual ~GameStats() = default;
    virtual void fill(GameStatsSnapshot& out) const = 0;

    static void setProvider(std::unique_ptr<GameStats> provider);
    static const GameStats* provider();
};

// The figures of the run itself.
struct RunFigures {
    uint64_t frames = 0;
    double simSeconds = 0.0;
    double wallSeconds = 0.0;
    int drawCalls = 0;
    long peakRssKb = 0;
    double cpuSeconds = 0.0;  // user and system time of this process
    // The mean share of the output drawn again each frame (only what changed is); below 0
    // when the engine does not draw the pixels itself.
    double redrawnShare = -1.0;
    // A window run: frames presented a second, the rate the loop is held to, whether by
    // vsync, and how late the frame clock woke (99th percentile, ms). presents == 0: none.
    uint64_t presents = 0;
    double presentedFps = 0.0;
    double refreshHz = 0.0;
    bool vsync = false;
    double paceLateMedianMs = 0.0, paceLateP99Ms = 0.0;
};

// The game's snapshot as the provider (or the defaults) give it, with the scene name taken
// from the running scene when the provider leaves it empty.
GameStatsSnapshot currentGameStats();
// Class name of the running scene's first layer (or of the scene itself); "" without one.
std::string runningLayerName();
// Peak resident memory of this process in kB.
long peakRssKb();
// CPU seconds (user and system) this process has used.
double cpuSeconds();
// One line of JSON, no newline.
std::string statsJson(const RunFigures& run, const GameStatsSnapshot& game);

// The screens of the run, by the class name of their layer in order of first visit; the
// launcher notes the running scene after every frame (transitions are not screens).
void noteSceneShown();
const std::vector<std::string>& scenesVisited();
void clearScenesVisited();
// `json` (one object) with "scenes_visited" added as its last field.
std::string withScenesVisited(const std::string& json);
// One line of the long-run watch: the simulated minute, the live nodes, objects and textures
// and the screen shown.
std::string soakLine(int minute);
