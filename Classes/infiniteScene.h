// infiniteScene: challenge stage 1. Its rules are BaseScene's; its look comes from the stage table.
#pragma once

#include "BaseScene.h"

namespace eng {
class Scene;
}

class infiniteScene : public BaseScene {
  public:
    static constexpr int kStage = 1;
    static eng::Scene* scene();
    bool init() override;
    static infiniteScene* create();
};

// A new scene playing challenge stage 1 to 4, as the stage selection starts it; none for
// other numbers.
eng::Scene* makeChallengeScene(int stage);
