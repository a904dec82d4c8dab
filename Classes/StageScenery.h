// StageScenery: what the four challenge stages look like, and the backdrop built from it. The
// stages play by the same rules and differ only in this data: their atlas, background, cliffs,
// drifting clouds, decorations and particles.
#pragma once

#include <vector>

struct StageCloud {
    const char* frame;
    float ratio;    // parallax ratio, both directions
    float offsetY;  // fraction of the window height
    int level;      // 0 the back row, 1 one level in front
};

enum class StageDecoration { FloatingStones, Volcano, CloudPlatforms, TallBackdrop };

struct StageScenery {
    int stage;
    const char* atlas;           // frame list loaded when the stage is made
    const char* background;      // full-window image
    const char* sceneryTexture;  // texture of the cliff and scenery batch
    const char* cliff;           // the cliff frame the vegetables walk along
    const char* strip1;          // cloud strips drifting along the bottom (none: nullptr)
    const char* strip2;
    float cloudOffsetX;  // fraction of the window width
    bool mirroredClouds;
    std::vector<StageCloud> clouds;
    StageDecoration decoration;
    const char* leaves;  // particle lists (none: nullptr)
    const char* flowers;
};

// The scenery of challenge stage 1 to 4; stage numbers outside that range give stage 1.
const StageScenery& stageScenery(int stage);

namespace eng {
class Node;
class SpriteBatchNode;
}  // namespace eng
class ParallaxNodeExtras;

// What the play layer keeps of its backdrop: the cliff and scenery batch, the drifting clouds'
// parallax node and the clouds in table order.
struct StageBackdrop {
    eng::SpriteBatchNode* sceneryBatch = nullptr;
    ParallaxNodeExtras* parallax = nullptr;
    std::vector<eng::Node*> clouds;
};
// Adds the stage's background, cliffs, clouds, decorations and particles to `layer`.
StageBackdrop addStageBackdrop(eng::Node* layer, const StageScenery& scenery);
