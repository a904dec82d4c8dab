// AnimationManager: the one place where the game's motions and frame effects are built:
// a vegetable's walk-in and first leap, its bounce to the far side, a magic bottle's jump,
// the frame effects (stars, explosion, scorch, butterflies, diamonds, finger) and the
// sway and drift of background decorations. Every operation is static and hands out a new
// auto-released action for the caller to run; sizes are read from the screen each time.
#pragma once

#include <string>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Types.h"

namespace eng {
class Action;
class ActionInterval;
class FiniteTimeAction;
class Node;
class SpriteFrame;
}  // namespace eng

class VegetableSprite;

using SpriteFrameList = std::vector<eng::RefPtr<eng::SpriteFrame>>;

// Declared as an action manager for the callers' sake; it is never instantiated.
class AnimationManager : public eng::ActionManager {
  public:
    AnimationManager() = delete;

    // --- vegetable motions ----------------------------------------------------------------
    // Walk-in along the cliff and first leap, for a vegetable entering at the left edge.
    // With useSpan false the leap aims at 0.6 W - offset instead of the vegetable's leapSpan.
    static eng::ActionInterval* createLeftMovePosition(VegetableSprite* veg, int offset,
                                                       bool useSpan);
    // The same for the right edge (leftwards); the two extra arguments change nothing.
    static eng::ActionInterval* createRightMovePosition(VegetableSprite* veg, int offset,
                                                        bool useSpan);
    // Bounce off the board to the right-hand side and walk off (travelling right).
    static eng::ActionInterval* createJumpToDestination_L(VegetableSprite* veg);
    // Bounce off the board to the left-hand side and walk off (travelling left).
    static eng::ActionInterval* createJumpToDestination_R(VegetableSprite* veg);
    // A magic bottle's jump to the point.
    static eng::ActionInterval* createMagicJump(float duration, const eng::Vec2& point);

    // --- frame effects (each plays its frames once) ----------------------------------------
    // Appends the kind's eight flying frames to `list`; nothing for a value that is not a kind.
    static void playVegetableAnimate(int kind, SpriteFrameList& list);
    static eng::ActionInterval* playVegetableCollison();
    static eng::ActionInterval* playZhangZiAnimate(float delay);
    static eng::ActionInterval* playButterfly(int variant);
    static eng::ActionInterval* playDiamond(float delay);
    static eng::ActionInterval* playFinger();
    static eng::ActionInterval* playScorchAnimate();
    static eng::ActionInterval* playBombAnimate();
    static eng::ActionInterval* playAnimate(const std::string& prefix, float delay);
    static eng::ActionInterval* playSoulAnimate(float duration, const eng::Vec2& point);
    static eng::ActionInterval* playDaimondWing(float duration, bool side, float angle);

    // --- background motions (callers repeat them for ever) ---------------------------------
    static eng::ActionInterval* createWavOfStone(float duration, float distance, bool downFirst);
    static eng::ActionInterval* createWavOfVolcano(float duration, float rise, eng::Node* node);
    static eng::ActionInterval* createWavOfFog(bool rightFirst);
    static eng::ActionInterval* createWavOfCould(bool rightFirst);
    static eng::ActionInterval* createFloatOfLight(float duration, bool flag);

    // --- the numbers behind the vegetable motions (read from the screen now) ---------------
    static float speedUnit();   // S = 300 * W / 480 points per second
    static float cliffWidth();  // C: width of the cliff frame "cj1_shan.png"; 0 when missing
    // Share of the cliff walked before the leap, by leap band; 0 when not a band.
    static float cliffShare(int jumpKind);
};
