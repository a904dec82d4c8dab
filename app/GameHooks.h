// GameHooks: the one place where the launcher meets the game. The game's screens, its
// --stats provider and its autoplay player are plugged in by installGameHooks (GameHooks.cpp),
// which the launcher and the test harness call once before the game launches.
#pragma once

#include <functional>
#include <memory>

#include <vector>

#include "engine/Backend.h"

struct GameHooks {
    // One frame of the --autoplay player: the input events it adds, in window pixels; they go
    // through the same frame loop and touch dispatcher as a player's.
    using AutoplayStep = std::function<void(std::vector<eng::InputEvent>& out)>;
    // Makes the --autoplay player; without one --autoplay plays nothing.
    std::function<AutoplayStep()> makeAutoplayer;
};

// Registers the game's screens (Navigator's registry of screen makers, which --start reads),
// its stats provider (GameStats::setProvider) and fills `hooks`.
void installGameHooks(GameHooks& hooks);
