// Navigator: one function per screen the overlays send the player to. Every move is a
// replacement of the running scene. Screens that are not built yet are reached through a
// registered maker; until the stage selection and the shop hub have theirs, going there
// starts the challenge stage anew (the play scenes register the challenge maker).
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
    // Forgets every maker (tests).
    static void reset();

    // A new challenge game of `stage` (1 to 4; anything else plays stage 1).
    static bool restartChallenge(int stage);
    // The shop hub, from which the player starts the next game of `stage`.
    static bool toShopHub(int stage);
    // The challenge stage selection.
    static bool toChallengeStageSelection();

    // The stage played last (set by restartChallenge and toShopHub), 1 when none.
    static int lastStage();

  private:
    static bool replaceWith(eng::Scene* scene, const char* where);
};
