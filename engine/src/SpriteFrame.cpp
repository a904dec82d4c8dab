// SpriteFrame: a picture inside an atlas texture (see the header for the conventions).
#include "engine/SpriteFrame.h"

#include "engine/Texture2D.h"

namespace eng {

// An upright, untrimmed frame: the offset is zero and the original size equals the rectangle's
// size.
SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

// Stores the values unchecked and accepts a null texture; SpriteFrameCache tests the rectangle
// against the texture before it creates a frame.
bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    setTexture(texture);
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

// The frame holds its own reference, so the texture lives at least as long as the frames cut from
// it.
void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

// Also compares offset and original size, which Sprite::isFrameDisplayed leaves out.
bool SpriteFrame::isSameAs(const SpriteFrame* o) const {
    return o && o->texture_ == texture_ && o->rect_ == rect_ && o->rotated_ == rotated_ &&
           o->offset_ == offset_ && o->originalSize_ == originalSize_;
}

}  // namespace eng
