// Sprite: a node that shows a rectangle of a texture, usually an atlas frame. Tint and
// opacity come from the node's displayed colour and opacity; flipping mirrors the picture
// (and a trimmed frame's offset) without changing the node's geometry.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
  public:
    static Sprite* create();
    // From an image file (through the texture cache); none and a log line when missing.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // None when the frame is null.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // None, with the assertion line "Invalid spriteFrameName: <name>", when the shared frame
    // cache has no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;
    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // --- picture ------------------------------------------------------------------------
    virtual void setTexture(Texture2D* texture);  // retained; keeps the current rectangle
    Texture2D* getTexture() const { return texture_; }
    // Shows `rect` of the texture, untrimmed, keeping the current rotation flag (so a
    // rotated atlas frame can be cropped); the content size follows the rectangle.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    // Where the visible rectangle sits inside the content box (trimmed frames).
    const Vec2& getOffsetPosition() const { return offsetPosition_; }

    // Shows the frame: its texture, rectangle, rotation, offset and original size.
    virtual void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    // A new, auto-released frame describing what is shown now.
    SpriteFrame* displayFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void setBlendFunc(const BlendFunc& f) { blend_ = f; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // --- geometry for nodes that draw a sprite their own way (progress timers) -----------
    // Local position and texture coordinate of a point given in fractions (0..1, y up) of
    // the visible rectangle.
    Vec2 vertexAt(const Vec2& alpha) const;
    Vec2 texCoordAt(const Vec2& alpha) const;
    Color4B vertexColor() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  protected:
    void updateOffsetPosition();

    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;
    bool rotated_ = false;
    Vec2 unflippedOffset_;  // the frame's offset (points, y up)
    Vec2 offsetPosition_;   // bottom-left of the visible rectangle inside the content box
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_;
};

}  // namespace eng
