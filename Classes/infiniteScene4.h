// infiniteScene4: challenge stage 4. Its rules are BaseScene's; its look comes from the stage
// table.
#pragma once

#include "BaseScene.h"

namespace eng {
class Scene;
}

class infiniteScene4 : public BaseScene {
  public:
    static constexpr int kStage = 4;
    static eng::Scene* scene();
    bool init() override;
    static infiniteScene4* create();
};
