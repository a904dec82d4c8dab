// LayerGradient: corner colours interpolated along the gradient's direction; the renderer
// blends them across the quad.
#include "engine/LayerGradient.h"

#include <cmath>

namespace eng {

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    // Straight down: start_ lies along the top edge and end_ along the bottom.
    return create(start, end, Vec2(0.f, -1.f));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end,
                                     const Vec2& direction) {
    return createAutoreleasedWith<LayerGradient>(
        [&](LayerGradient& l) { return l.initWithColor(start, end, direction); });
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction) {
    // White at full opacity is a neutral tint, so the gradient's own colours show unchanged until
    // setColor or setOpacity is called.
    if (!LayerColor::initWithColor(Color4B{255, 255, 255, 255})) return false;
    start_ = start;
    end_ = end;
    setVector(direction);
    return true;
}

void LayerGradient::setVector(const Vec2& direction) {
    // A zero vector has no direction and would make cornerColors divide by zero, so the previous
    // direction stays.
    if (direction.length() > 0.f) direction_ = direction;
}

void LayerGradient::cornerColors(Color4B out[4]) const {
    const float len = direction_.length();
    const Vec2 u = direction_ / len;
    // The unit square's extent along u. Dividing by it keeps t within 0 to 1 at any angle:
    // direction (3, 4) gives u = (0.6, 0.8), span 1.4 and corner values 0, 0.43, 0.57 and 1.
    const float span = std::fabs(u.x) + std::fabs(u.y);
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const Color3B& tint = getDisplayedColor();
    for (int i = 0; i < 4; ++i) {
        // 0 at the corner the vector points away from, 1 at the one it points to.
        float t = 0.5f + ((corners[i].x - 0.5f) * u.x + (corners[i].y - 0.5f) * u.y) / span;
        auto mix = [t](uint8_t a, uint8_t b) { return float(a) + (float(b) - float(a)) * t; };
        // The tint scales only red, green and blue; opacity reaches alpha later, in draw().
        // Rounding also absorbs a t that float error puts slightly outside 0 to 1.
        out[i] = Color4B{uint8_t(std::lround(mix(start_.r, end_.r) * tint.r / 255.f)),
                         uint8_t(std::lround(mix(start_.g, end_.g) * tint.g / 255.f)),
                         uint8_t(std::lround(mix(start_.b, end_.b) * tint.b / 255.f)),
                         uint8_t(std::lround(mix(start_.a, end_.a)))};
    }
}

}  // namespace eng
