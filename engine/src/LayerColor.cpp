// LayerColor: a layer filled with one colour, drawn as one untextured quad.
#include "engine/LayerColor.h"

namespace eng {

LayerColor* LayerColor::create() {
    return createAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    return createAutoreleasedWith<LayerColor>(
        [&](LayerColor& l) { return l.initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleasedWith<LayerColor>(
        [&](LayerColor& l) { return l.initWithColor(color, width, height); });
}

bool LayerColor::init() {
    // Transparent black: the layer has the window's size, but draw() submits nothing for it until
    // an opacity is set, unless the blend mode is None.
    return initWithColor(Color4B{0, 0, 0, 0});
}

bool LayerColor::initWithColor(const Color4B& color) {
    if (!Layer::init()) return false;  // the window's size
    // The colour and opacity are the layer's own fill: a dark veil must not darken the
    // buttons and panels that sit on it.
    setCascadeColorEnabled(false);
    setCascadeOpacityEnabled(false);
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The fill goes first because its Layer::init() sets the window's size, which would overwrite
    // a size given earlier.
    if (!initWithColor(color)) return false;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float w) {
    setContentSize(Size(w, getContentSize().height));
}
void LayerColor::changeHeight(float h) {
    setContentSize(Size(getContentSize().width, h));
}
void LayerColor::changeWidthAndHeight(float w, float h) {
    setContentSize(Size(w, h));
}

void LayerColor::cornerColors(Color4B out[4]) const {
    const Color3B& c = getDisplayedColor();
    // Alpha stays full because draw() multiplies it by the displayed opacity, where initWithColor
    // put color.a. Using that alpha here as well would apply it twice: 128 would come out as 64.
    for (int i = 0; i < 4; ++i) out[i] = Color4B{c.r, c.g, c.b, 255};
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    const Size& s = getContentSize();
    if (s.width <= 0.f || s.height <= 0.f) return;
    Color4B colors[4];
    cornerColors(colors);
    const uint8_t opacity = getDisplayedOpacity();
    // Index i names the same corner here as in LayerGradient::cornerColors, so both lists must
    // keep this order.
    const Vec2 corners[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    Vertex v[4];
    bool anyVisible = false;
    for (int i = 0; i < 4; ++i) {
        v[i].pos = transform.apply(corners[i]);
        v[i].color = colors[i];
        // The product is computed as int, so 255 * 255 does not overflow, and the division rounds
        // down: alpha 200 at opacity 128 gives 100.
        v[i].color.a = uint8_t(colors[i].a * opacity / 255);
        v[i].uv = Vec2();
        anyVisible = anyVisible || v[i].color.a > 0;
    }
    // With BlendMode::None a fully transparent quad is still submitted, since without blending it
    // replaces what lies beneath.
    if (!anyVisible && blend_.toBlendMode() != BlendMode::None) return;
    renderer.drawQuad(nullptr, v, blend_.toBlendMode());
}

}  // namespace eng
