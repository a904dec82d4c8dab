// CommonTools: small shared tools of the game objects and scenes: the game's random draw,
// the circle-against-rectangle test, the particle bursts of a caught prop ball and of a
// lost heart; with them the heart row of the lives display and the stretching of a
// background picture to the screen.
#pragma once

#include <span>

#include "BaseSprite.h"
#include "engine/Types.h"

namespace eng {
class Node;
class Sprite;
class SpriteBatchNode;
}  // namespace eng

class CommonTools {
  public:
    static constexpr int kParticleTag = 301;
    static constexpr int kParticleZ = 2;

    // a + u * (b - a) with u uniform in [0, 1) from the game's one random source; never b
    // itself when a < b.
    static float randomValueBetween(float a, float b);
    // The same draw for a given fraction u (the rounding guard lives here).
    static float valueBetween(float a, float b, float u);

    // Does the circle of `c` (its centre, radius = half its width cut to whole points) meet
    // the rectangle `r` (half sizes cut to whole points)?
    static bool OverLap(const eng::Rect& c, const eng::Rect& r);
    static bool OverLapForBall(const eng::Rect& c, const eng::Rect& r) { return OverLap(c, r); }

    // A burst of `count` small sprites flying out of a ball of `ballKind` at `from`, each
    // handed to `callback` when it has flown (tag 301, z-order 2 in `batchNode`).
    static void addParticle(eng::Node* target, eng::SpriteBatchNode* batchNode, int count,
                            int ballKind, const eng::Vec2& from, NodeCallback callback);
    // A burst of `count` small hearts out of the node.
    static void addxinParticle(eng::Node* target, eng::SpriteBatchNode* batchNode, int count,
                               eng::Node* node, NodeCallback callback);

    template <class T>
    static void addParticle(T* target, eng::SpriteBatchNode* batchNode, int count, int ballKind,
                            const eng::Vec2& from, void (T::*callback)(eng::Node*)) {
        addParticle(target, batchNode, count, ballKind, from,
                    [target, callback](eng::Node* n) { (target->*callback)(n); });
    }
    template <class T>
    static void addxinParticle(T* target, eng::SpriteBatchNode* batchNode, int count,
                               eng::Node* node, void (T::*callback)(eng::Node*)) {
        addxinParticle(target, batchNode, count, node,
                       [target, callback](eng::Node* n) { (target->*callback)(n); });
    }
};

// Shows the first `lives` hearts and hides the rest; the hearts keep their places.
void livechange(int lives, std::span<eng::Sprite* const> hearts);
// Stretches the sprite over the whole screen.
void setBgScale(eng::Sprite* sprite);
