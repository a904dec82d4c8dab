// RenderTexture: an offscreen picture that nodes are drawn into (screenshots for sharing).
// Between begin() and end() everything drawn through the renderer lands in the texture.
// Without a graphics context nothing is drawn and the saved picture is blank, so callers
// that save a screenshot still get a file.
#pragma once

#include <string>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace eng {

class Sprite;
class Texture2D;

class RenderTexture : public Node {
  public:
    enum class PixelFormat { RGBA8888, RGB565 };
    // A w x h design-point picture; RGB565 drops the alpha channel and the low colour bits
    // when the picture is read back, as a 16-bit surface would.
    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888);
    bool initWithWidthAndHeight(int width, int height, PixelFormat format);
    RenderTexture() = default;
    ~RenderTexture() override;

    // Draw into the texture with `renderer` (default: the active one).
    void begin(Renderer* renderer = nullptr);
    void beginWithClear(const Color4B& color, Renderer* renderer = nullptr);
    void end();
    // begin, the node drawn as it is placed in its scene, end.
    void renderNode(Node* node, Renderer* renderer = nullptr);
    void clear(const Color4B& color);

    // The picture as drawn so far (RGBA, rows top to bottom).
    Image newImage() const;
    // Saves in the given format whatever the name's extension; a relative name goes to the
    // writable folder. False and a log line when it cannot be written.
    bool saveToFile(const std::string& path, ImageFormat format) const;
    bool saveToFile(const std::string& path) const;  // format from the extension

    Texture2D* getTexture() const { return texture_; }
    // The sprite showing the texture (to draw the picture in a scene).
    Sprite* getSprite() const { return sprite_; }
    PixelFormat getPixelFormat() const { return format_; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

  private:
    Texture2D* texture_ = nullptr;  // retained
    Sprite* sprite_ = nullptr;      // retained
    PixelFormat format_ = PixelFormat::RGBA8888;
    Renderer* drawing_ = nullptr;  // between begin and end
    Size size_;
};

}  // namespace eng
