// GameHooks: the one place where the launcher meets the game. The game's screens, its
// --stats provider and its autoplay player are plugged in by installGameHooks (GameHooks.cpp),
// which the launcher and the test harness call once before the game launches.
#pragma once

#include <functional>
#include <memory>

#include "Autoplayer.h"
#include "StartTargets.h"

struct GameHooks {
    // Makes the --autoplay player; the default sweeps the board's strip.
    std::function<std::unique_ptr<Autoplayer>()> makeAutoplayer;
};

// Registers the game's screens in `targets`, its stats provider (GameStats::setProvider) and
// fills `hooks`.
void installGameHooks(StartTargets& targets, GameHooks& hooks);
