// LayerColor: a layer filled with one colour (veils behind pop-ups, fades). Its size is
// the window's unless given; like every layer it ignores its anchor for positioning until
// told otherwise, and then honours it.
#pragma once

#include "engine/Renderer.h"

// The layer base comes from the node tree's module; until it lands, a plain node stands in.
#if __has_include("engine/Layer.h")
#include "engine/Layer.h"
#define ENG_LAYERCOLOR_BASE Layer
#else
#include "engine/Node.h"
#define ENG_LAYERCOLOR_BASE Node
#endif

namespace eng {

class LayerColor : public ENG_LAYERCOLOR_BASE {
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
