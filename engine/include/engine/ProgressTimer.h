// ProgressTimer: shows part of a sprite by a percentage: a bar growing from its midpoint
// along the axes of its change rate, or a radial sweep clockwise from twelve o'clock around
// its midpoint. Reverse direction shows the part the forward timer leaves out (a bar) or
// sweeps counter-clockwise (radial).
#pragma once

#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace eng {

class Sprite;

class ProgressTimer : public Node {
  public:
    enum class Type { Radial, Bar };

    // None when the sprite is null.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);
    ProgressTimer() = default;
    ~ProgressTimer() override;

    void setType(Type t);
    Type getType() const { return type_; }
    // 0 to 100; values outside are clamped.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setMidpoint(const Vec2& m);  // fractions of the sprite, clamped to 0..1
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& r);  // 0 or 1 on each axis
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setReverseDirection(bool r);
    void setReverseProgress(bool r) { setReverseDirection(r); }
    bool isReverseDirection() const { return reverse_; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }

    void setColor(const Color3B& c) override;
    void setOpacity(uint8_t o) override;

    // The shown area as triangles in fractions of the sprite (tests, drawing).
    const std::vector<Vec2>& shownTriangles();

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  private:
    void rebuild();
    Sprite* sprite_ = nullptr;  // retained
    Type type_ = Type::Radial;
    float percentage_ = 0.f;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.f, 1.f};
    bool reverse_ = false;
    bool dirty_ = true;
    std::vector<Vec2> triangles_;  // alpha points, three per triangle
    std::vector<Vertex> vertices_;
};

}  // namespace eng
