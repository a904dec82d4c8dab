// LayerGradient: a colour layer shaded from one colour to another along a direction (the
// default runs from the start colour at the top to the end colour at the bottom).
#pragma once

#include "engine/LayerColor.h"

namespace eng {

class LayerGradient : public LayerColor {
  public:
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& direction);
    using LayerColor::initWithColor;  // the single-colour forms stay callable
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction);
    LayerGradient() = default;

    void setStartColor(const Color4B& c) { start_ = c; }
    void setEndColor(const Color4B& c) { end_ = c; }
    const Color4B& getStartColor() const { return start_; }
    const Color4B& getEndColor() const { return end_; }
    // Points from the start colour towards the end colour; a zero vector keeps the last one.
    void setVector(const Vec2& direction);
    const Vec2& getVector() const { return direction_; }

  protected:
    void cornerColors(Color4B out[4]) const override;

  private:
    Color4B start_{0, 0, 0, 255};
    Color4B end_{0, 0, 0, 255};
    Vec2 direction_{0.f, -1.f};
};

}  // namespace eng
