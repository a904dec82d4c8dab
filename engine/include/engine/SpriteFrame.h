// SpriteFrame: one picture inside an atlas texture. The rectangle is in texture pixels
// with its origin at the top left, sized as the picture is shown (unrotated). A rotated
// frame is stored turned 90 degrees clockwise, so it covers rect.height x rect.width pixels
// of the texture. A trimmed frame has lost its transparent border: `originalSize` is the
// size before trimming and `offset` how far the centre of what is left sits from the
// centre of the original (points, y up).
#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Texture2D;

class SpriteFrame : public Ref {
  public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);
    SpriteFrame() = default;
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

    void setRect(const Rect& r) { rect_ = r; }
    void setRotated(bool r) { rotated_ = r; }
    void setOffset(const Vec2& o) { offset_ = o; }
    void setOriginalSize(const Size& s) { originalSize_ = s; }
    void setTexture(Texture2D* texture);  // retained

    bool isSameAs(const SpriteFrame* o) const;

  private:
    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace eng
