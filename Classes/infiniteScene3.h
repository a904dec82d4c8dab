// infiniteScene3: challenge stage 3. Its rules are BaseScene's; its look comes from the stage
// table.
#pragma once

#include "BaseScene.h"

namespace eng {
class Scene;
}

class infiniteScene3 : public BaseScene {
  public:
    static constexpr int kStage = 3;
    static eng::Scene* scene();
    bool init() override;
    static infiniteScene3* create();
};
