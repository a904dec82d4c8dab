// Navigator: one function per screen the overlays and menus send the player to. Every move
// is a replacement of the running scene, some through a timed transition. Every screen is
// made by the maker registered under its name in the one registry of screen makers, which
// the launcher's hooks fill and the launcher's --start reads too, so a screen class never
// needs another screen's header; a screen with no maker leaves the player where they are
// (without a stage selection or shop hub maker, going there starts the challenge stage anew).
#pragma once

#include <functional>
#include <string>

namespace eng {
class Scene;
}

class Navigator {
  public:
    // A maker of a screen; `number` is what the screen takes (a stage or a world 1 to 4, a
    // level id 101 to 406), 0 for a screen that takes nothing.
    using Maker = std::function<eng::Scene*(int number)>;
    // A maker of a screen that takes nothing.
    using ScreenFactory = std::function<eng::Scene*()>;

    // The names of the screens in the registry; a --start text names them the same way.
    static constexpr const char* kLogo = "logo";
    static constexpr const char* kMainMenu = "menu";
    static constexpr const char* kStageSelection = "stages";
    static constexpr const char* kWorldSelection = "worlds";
    static constexpr const char* kShopHub = "shop";         // the stage it starts
    static constexpr const char* kChallenge = "challenge";  // the stage
    static constexpr const char* kMissionWorld = "map";     // the world
    static constexpr const char* kMissionLevel = "level";   // the level id, started at once
    static constexpr const char* kChosenLevel = "mission";  // the level id, chosen on its map

    // Registers the maker of the screen `name`, replacing an earlier one.
    static void addScreen(const std::string& name, Maker maker);
    static void addScreen(const std::string& name, ScreenFactory maker);
    static bool hasScreen(const std::string& name);
    // The screen `name` made with `number`; null when it has no maker or the maker failed.
    static eng::Scene* makeScreen(const std::string& name, int number = 0);
    // Runs before every screen is made; true when it changed the design size (the window
    // grew past the small one), and the move then goes without its transition, which would
    // draw the old screen in the new size.
    using BeforeMove = std::function<bool()>;
    static void setBeforeMove(BeforeMove hook);
    // Forgets every maker (tests).
    static void reset();

    // How a move looks; the screens name theirs.
    enum class Transition { None, ProgressInOut, ProgressOutIn, FadeDown, FadeUp, MoveInFromTop };
    static constexpr float kTransitionSeconds = 0.5f;

    // A new challenge game of `stage` (1 to 4; anything else plays stage 1).
    static bool restartChallenge(int stage, Transition transition = Transition::None);
    // The shop hub, from which the player starts the next game of `stage`.
    static bool toShopHub(int stage);

    // The challenge stage selection.
    static bool toChallengeStageSelection(Transition transition = Transition::None);
    // The main menu.
    static bool toMainMenu(Transition transition = Transition::None);
    // The mission world selection.
    static bool toWorldSelection(Transition transition = Transition::None);
    // The map of mission world 1 to 4 (anything else: world 1).
    static bool toMissionWorld(int world, Transition transition = Transition::None);
    // Mission level `levelId` (101 to 406), new.
    static bool startMissionLevel(int levelId);
    // A screen only its caller knows how to make (the daily reward after the logo); `where`
    // names it in the log when it cannot be made.
    static bool toScreen(const ScreenFactory& make, const char* where,
                         Transition transition = Transition::None);

    // The stage played last, 1 to 4: the profile's `challengeStage`, the one place it is kept
    // (set by the stage selection, restartChallenge and toShopHub); 1 when none.
    static int lastStage();

  private:
    static void prepare();
    static bool replaceWith(eng::Scene* scene, const char* where,
                            Transition transition = Transition::None);
};
