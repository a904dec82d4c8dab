// LayerColor: a layer filled with one colour (veils behind pop-ups, fades). Its size is
// the window's unless given; like every layer it ignores its anchor for positioning until
// told otherwise, and then honours it.
#pragma once

#include "engine/Renderer.h"

#include "engine/Layer.h"

namespace eng {

class LayerColor : public Layer {
  public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);
    LayerColor() = default;

    void changeWidth(float w);
    void changeHeight(float h);
    void changeWidthAndHeight(float w, float h);

    void setBlendFunc(const BlendFunc& f) { blend_ = f; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  protected:
    // Colour of each corner (bottom-left, bottom-right, top-left, top-right) before the
    // layer's displayed opacity; gradients override it.
    virtual void cornerColors(Color4B out[4]) const;
    BlendFunc blend_;
};

}  // namespace eng
