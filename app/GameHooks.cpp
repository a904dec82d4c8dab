// GameHooks: the game's screens are registered here as they are written; a screen without a
// maker opens the engine demo (StartTargets). Keep this file the only launcher code that
// knows the game's classes.
#include "GameHooks.h"

void installGameHooks(StartTargets& /*targets*/, GameHooks& hooks) {
    hooks.makeAutoplayer = [] { return std::make_unique<SweepAutoplayer>(); };
}
