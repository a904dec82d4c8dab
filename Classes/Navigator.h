// Navigator: one function per screen the overlays and menus send the player to. Every move
// is a replacement of the running scene, some through a timed transition. Each screen is
// reached through a maker registered by the launcher's hooks, so a screen class never needs
// another screen's header; a screen with no maker leaves the player where they are (without
// a stage selection or shop hub maker, going there starts the challenge stage anew).
#pragma once

#include <functional>

namespace eng {
class Scene;
}

class Navigator {
  public:
    // A maker of a challenge game of stage 1 to 4.
    using StageFactory = std::function<eng::Scene*(int stage)>;
    // A maker of a screen that takes no argument.
    using ScreenFactory = std::function<eng::Scene*()>;

    static void setChallengeFactory(StageFactory factory);
    static void setStageSelectionFactory(ScreenFactory factory);
    static void setShopHubFactory(StageFactory factory);
    static void setMainMenuFactory(ScreenFactory factory);
    static void setWorldSelectionFactory(ScreenFactory factory);
    // A maker of the map of mission world 1 to 4.
    static void setMissionWorldFactory(StageFactory factory);
    // A maker of mission level 101 to 406.
    static void setMissionLevelFactory(StageFactory factory);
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
