// Scene: the root of what the director shows; sized to the window and placed at its origin.
#pragma once

#include "engine/Node.h"

namespace eng {

class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;

  public:
    Scene() = default;

  protected:
};

}  // namespace eng
