// PlayHud: the heads-up display of a game, built once at set-up: the coin, jem and score
// icons, the score, combo, coin, jem and multiplier digit displays, the combo and multiplier
// signs, and one heart (over its empty outline) per life. The play layer keeps the pieces.
#pragma once

#include <vector>

namespace eng {
class Node;
class Sprite;
class SpriteBatchNode;
}  // namespace eng
class numProcess;

struct PlayHud {
    static constexpr int kCoinDisplayTag = 998;
    static constexpr int kJemDisplayTag = 999;

    numProcess* scoreDisplay = nullptr;
    numProcess* comboDisplay = nullptr;
    numProcess* coinDisplay = nullptr;
    numProcess* jemDisplay = nullptr;
    numProcess* multiplierDisplay = nullptr;
    eng::Sprite* comboSign = nullptr;
    eng::Sprite* multiplierSign = nullptr;
    std::vector<eng::Sprite*> hearts;  // heart i (1-based) has tag i

    // The digit displays go into `layer`, icons, signs and hearts into `batch`; the displays
    // show `score`, 0 combo, `coins` and `jems`, with `lives` hearts.
    static PlayHud build(eng::Node* layer, eng::SpriteBatchNode* batch, int score, int coins,
                         int jems, int lives);
};
