// infiniteScene2: challenge stage 2. Its rules are BaseScene's; its look comes from the stage
// table.
#pragma once

#include "BaseScene.h"

namespace eng {
class Scene;
}

class infiniteScene2 : public BaseScene {
  public:
    static constexpr int kStage = 2;
    static eng::Scene* scene();
    bool init() override;
    static infiniteScene2* create();
};
