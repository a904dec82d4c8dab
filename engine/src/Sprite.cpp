// Sprite: a textured quad with tint, flips, rotated and trimmed atlas frames.
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace eng {

// Leaves initialisation to the helper alone, while the overloads below pass a lambda that picks
// one init method and hands its bool result back to the helper.
Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}
Sprite* Sprite::create(const std::string& file) {
    return createAutoreleasedWith<Sprite>([&](Sprite& s) { return s.initWithFile(file); });
}
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createAutoreleasedWith<Sprite>([&](Sprite& s) { return s.initWithFile(file, rect); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createAutoreleasedWith<Sprite>([&](Sprite& s) { return s.initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return createAutoreleasedWith<Sprite>(
        [&](Sprite& s) { return s.initWithTexture(texture, rect, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createAutoreleasedWith<Sprite>([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createAutoreleasedWith<Sprite>(
        [&](Sprite& s) { return s.initWithSpriteFrameName(name); });
}

Sprite::Sprite() = default;

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

// Goes straight to the three-argument overload, because the one-argument one turns a null texture
// away. The result is an empty sprite that draw() skips until it has a texture and a rectangle
// with some area.
bool Sprite::init() {
    return initWithTexture(nullptr, Rect(), false);
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) {
        Log::print("Sprite: cannot make a sprite from %s", file.c_str());
        return false;
    }
    return initWithTexture(t);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) {
        Log::print("Sprite: cannot make a sprite from %s", file.c_str());
        return false;
    }
    return initWithTexture(t, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Flips and trim offset are cleared before setTextureRect, which works out offsetPosition_
    // from them.
    flipX_ = flipY_ = false;
    unflippedOffset_ = Vec2();
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // The call above made the bare rectangle the content size. This one replaces it with the
    // frame's untrimmed size and brings in the trim offset.
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    // spriteFrameByName writes the "Invalid spriteFrameName" line when the frame is missing.
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name));
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    // The sprite holds one reference to its texture. The new one is taken before the old one is
    // dropped, and rect_ stays as it was.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void Sprite::setTextureRect(const Rect& rect) {
    // An untrimmed rectangle: the frame's trim offset no longer applies.
    unflippedOffset_ = Vec2();
    setTextureRect(rect, rotated_, rect.size);
}

// The size of rect is that of the upright picture, even when rotated is true. Content size is set
// before updateOffsetPosition, which reads it.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    setContentSize(untrimmedSize);
    updateOffsetPosition();
}

// Finds the lower left corner of the trimmed picture inside the untrimmed box: centre it, then add
// the trim offset, negated on a flipped axis. With content width 100, rectangle width 60 and
// offset 5, x is 5 + 20 = 25, leaving 15 on the right; flipped, x is -5 + 20 = 15, so the margins
// swap.
void Sprite::updateOffsetPosition() {
    const Size& cs = getContentSize();
    offsetPosition_.x =
        (flipX_ ? -unflippedOffset_.x : unflippedOffset_.x) + (cs.width - rect_.size.width) * 0.5f;
    offsetPosition_.y = (flipY_ ? -unflippedOffset_.y : unflippedOffset_.y) +
                        (cs.height - rect_.size.height) * 0.5f;
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) {
        Log::print("Sprite: setDisplayFrame with no frame");
        return;
    }
    // Set first, because the three-argument setTextureRect uses this offset; the one-argument form
    // would clear it.
    unflippedOffset_ = frame->getOffset();
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

// Builds a frame from the current state. It passes the unflipped offset, so the sprite's flips do
// not leak into the frame.
SpriteFrame* Sprite::displayFrame() const {
    return SpriteFrame::create(texture_, rect_, rotated_, unflippedOffset_, getContentSize());
}

// Compares texture, rectangle and rotation only, so frames that differ just in offset or original
// size count as the same.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_ &&
           frame->isRotated() == rotated_;
}

void Sprite::setFlipX(bool flip) {
    if (flipX_ == flip) return;
    flipX_ = flip;
    // Only the position needs updating here; texCoordAt reads the flip flags each time it is
    // called.
    updateOffsetPosition();
}

void Sprite::setFlipY(bool flip) {
    if (flipY_ == flip) return;
    flipY_ = flip;
    updateOffsetPosition();
}

Vec2 Sprite::vertexAt(const Vec2& a) const {
    return Vec2(offsetPosition_.x + a.x * rect_.size.width,
                offsetPosition_.y + a.y * rect_.size.height);
}

// Maps a corner of the quad, 0 to 1 on each axis, to texture coordinates. Flips act on the
// picture's own axes before rotation is considered, so a rotated frame mirrors the same way as an
// upright one.
Vec2 Sprite::texCoordAt(const Vec2& alpha) const {
    if (!texture_) return alpha;
    float ax = flipX_ ? 1.f - alpha.x : alpha.x;
    float ay = flipY_ ? 1.f - alpha.y : alpha.y;
    float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
    // Width and height trade places in the atlas. For origin (10, 20) and size 30 by 40, the lower
    // left corner reads texel (10, 20), the upper left (50, 20) and the lower right (10, 50).
    if (rotated_) {
        // Stored turned clockwise: the picture's left edge runs along the region's top row.
        return Vec2((rect_.origin.x + ay * rect_.size.height) / tw,
                    (rect_.origin.y + ax * rect_.size.width) / th);
    }
    // Sprite y grows upwards but texture rows grow downwards, hence 1 - ay: the bottom corners
    // read the region's last row edge.
    return Vec2((rect_.origin.x + ax * rect_.size.width) / tw,
                (rect_.origin.y + (1.f - ay) * rect_.size.height) / th);
}

Color4B Sprite::vertexColor() const {
    const Color3B& c = getDisplayedColor();
    return Color4B{c.r, c.g, c.b, getDisplayedOpacity()};
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!texture_ || rect_.size.width <= 0.f || rect_.size.height <= 0.f) return;
    Color4B color = vertexColor();
    if (color.a == 0) return;
    // Position and texture coordinate come from the same corner entry, which keeps them paired.
    static const Vec2 kCorners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].pos = transform.apply(vertexAt(kCorners[i]));
        v[i].color = color;
        v[i].uv = texCoordAt(kCorners[i]);
    }
    renderer.drawQuad(texture_, v, blend_.toBlendMode());
}

}  // namespace eng
