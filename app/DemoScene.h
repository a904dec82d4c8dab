// DemoLayer: the engine demo the launcher runs for screens the game has not registered: a
// colour layer, vegetables made from a generated texture bouncing about, a label, and a board
// the finger drags along the bottom (the same touch path the game's board uses).
#pragma once

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Types.h"

namespace eng {
class Label;
class LayerColor;
class Scene;
class Sprite;
class Texture2D;
}  // namespace eng

class DemoLayer : public eng::Layer {
  public:
    static constexpr int kSpriteCount = 40;
    static constexpr int kBoardTag = 7;
    static constexpr int kLabelTag = 8;

    static DemoLayer* create(const std::string& title);
    // A scene holding a new demo layer.
    static eng::Scene* scene(const std::string& title);
    bool initWithTitle(const std::string& title);
    DemoLayer() = default;

    void update(float dt) override;
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

    // The picture every demo sprite shows: a 32x32 round vegetable, alpha at the edges.
    static eng::Texture2D* vegetableTexture();

    int touchesSeen() const { return touches_; }
    float boardX() const;
    eng::Vec2 spritePosition(int i) const;

  private:
    struct Mover {
        eng::Sprite* sprite;  // owned by the layer (a child)
        eng::Vec2 velocity;   // design points per second
    };
    std::vector<Mover> movers_;
    eng::LayerColor* board_ = nullptr;  // a child
    int touches_ = 0;
};
