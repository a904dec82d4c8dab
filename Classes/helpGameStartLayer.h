// helpGameStartLayer: the hint over a new game until its first touch: a picture and a hand
// swinging along the bottom of the screen to show the player how to drag the board. It
// listens to touches without claiming them, so the first touch always reaches the play
// layer beneath, which then removes the hint.
#pragma once

#include "engine/Layer.h"

namespace eng {
class Sprite;
}

class helpGameStartLayer : public eng::Layer {
  public:
    static constexpr int kTouchPriority = 1;

    static helpGameStartLayer* create();
    bool init() override;

    bool onTouchBegan(eng::Touch* touch) override;

    eng::Sprite* getHand() const { return hand_; }

    helpGameStartLayer() = default;

  private:
    eng::Sprite* hand_ = nullptr;  // in the layer's batch
};
