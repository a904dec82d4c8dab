// The heads-up display of a game as one screen for the layout check: the score, combo, coin,
// jem and multiplier displays with their icons and signs, the hearts, a mission's goal and the
// pause button, with big numbers in every display (what a seasoned player sees). Compiled once
// (HudLayout.cpp).
#pragma once

#include "ui/OverlapCheck.h"

class BaseScene;

namespace hud {

// Fills every display of `game` with a long number and shows the multiplier.
void fill(BaseScene* game);

// The check's options for the HUD of `game`. Left out: the stage (scenery, vegetables, board,
// the hint and overlays, each checked on its own) and what the game sends through the HUD's
// batch (prop balls, falling and flying coins, souls, bottles, score popups): they cross the
// HUD on their way by design. The hearts stand edge to edge over their empty outlines, one row
// and one piece; the multiplier's number and its "x" sign read as one word, "2x".
overlap::Options layout(const BaseScene* game);

}  // namespace hud
