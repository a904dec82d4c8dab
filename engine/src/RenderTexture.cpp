// RenderTexture: draws nodes into an offscreen texture and reads it back to save it.
#include "engine/RenderTexture.h"

#include <SDL.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace eng {

// Redirects drawing into a texture and shows or saves the result. begin pushes the texture as the
// renderer's target and end pops it, so the two must pair up. Between them drawing_ holds the
// renderer in use; null means no drawing is open, and the other methods branch on that. saveToFile
// goes through newImage, which reads the pixels back from SDL, while visit puts the texture on
// screen through a sprite of its own.
RenderTexture* RenderTexture::create(int width, int height, PixelFormat format) {
    return createAutoreleasedWith<RenderTexture>(
        [&](RenderTexture& r) { return r.initWithWidthAndHeight(width, height, format); });
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat format) {
    if (!Node::init()) return false;
    Texture2D* t = Texture2D::createRenderTarget(width, height);
    if (!t) return false;
    texture_ = t;
    texture_->retain();
    sprite_ = Sprite::createWithTexture(texture_);
    // The sprite is never added as a child, so this reference is what keeps it alive until the
    // destructor.
    sprite_->retain();
    // With the anchor at zero, the sprite's corner sits on this node's origin and the picture
    // covers the content size exactly.
    sprite_->setAnchorPoint(Vec2());
    format_ = format;
    size_ = Size(float(width), float(height));
    setContentSize(size_);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

RenderTexture::~RenderTexture() {
    // The renderer's target stack holds a plain pointer to the texture, so the target is popped
    // before the texture is released.
    if (drawing_) end();
    if (sprite_) sprite_->release();
    if (texture_) texture_->release();
}

void RenderTexture::begin(Renderer* renderer) {
    if (drawing_) {
        Log::print("RenderTexture: begin while already drawing");
        return;
    }
    drawing_ = renderer ? renderer : Renderer::active();
    if (!drawing_) {
        Log::print("RenderTexture: no renderer to draw with");
        return;
    }
    drawing_->pushTarget(texture_, size_);
}

void RenderTexture::beginWithClear(const Color4B& color, Renderer* renderer) {
    begin(renderer);
    if (drawing_) drawing_->clear(color);
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_->popTarget();
    drawing_ = nullptr;
}

void RenderTexture::clear(const Color4B& color) {
    if (drawing_) {
        drawing_->clear(color);
        return;
    }
    // With no renderer to be had, begin leaves drawing_ null and both calls do nothing more.
    beginWithClear(color);
    end();
}

void RenderTexture::renderNode(Node* node, Renderer* renderer) {
    begin(renderer);
    if (drawing_ && node) {
        Node* parent = node->getParent();
        // Passing the parent's world transform draws the node at its world position, measured in
        // the texture's coordinates.
        node->visit(*drawing_,
                    parent ? parent->nodeToWorldTransform() : AffineTransform::identity());
    }
    end();
}

Image RenderTexture::newImage() const {
    const int w = texture_->getPixelsWide(), h = texture_->getPixelsHigh();
    Image img(w, h);
    Renderer* r = drawing_ ? drawing_ : Renderer::active();
    SDL_Renderer* sdl = r ? r->sdl() : nullptr;
    if (sdl && texture_->sdlTexture(sdl)) {
        // SDL reads from the current target, so the texture is pushed if it isn't one already;
        // otherwise quads still queued are flushed first to be included.
        if (!drawing_)
            r->pushTarget(texture_, size_);
        else
            r->flush();
        if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels().data(),
                                 w * 4) != 0)
            Log::print("RenderTexture: cannot read the picture back: %s", SDL_GetError());
        if (!drawing_) r->popTarget();
    } else {
        // Nothing was drawn: an opaque black picture of the right size.
        for (std::size_t i = 3; i < img.pixels().size(); i += 4) img.pixels()[i] = 255;
    }
    // Cuts red and blue to 5 bits and green to 6, then refills the low bits from the top ones so
    // 255 stays 255: red 200 becomes 200 | 6 = 206, green 200 becomes 200 | 3 = 203.
    if (format_ == PixelFormat::RGB565) {
        auto& px = img.pixels();
        for (std::size_t i = 0; i < px.size(); i += 4) {
            px[i] = uint8_t((px[i] & 0xF8) | (px[i] >> 5));
            px[i + 1] = uint8_t((px[i + 1] & 0xFC) | (px[i + 1] >> 6));
            px[i + 2] = uint8_t((px[i + 2] & 0xF8) | (px[i + 2] >> 5));
            px[i + 3] = 255;
        }
    }
    return img;
}

bool RenderTexture::saveToFile(const std::string& path, ImageFormat format) const {
    if (path.empty()) {
        Log::print("RenderTexture: no file name to save to");
        return false;
    }
    std::string full = path[0] == '/' ? path : FileUtils::getInstance()->getWritablePath() + path;
    return newImage().saveToFile(full, format);
}

bool RenderTexture::saveToFile(const std::string& path) const {
    return saveToFile(path, Image::formatForPath(path));
}

void RenderTexture::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    Node::visit(renderer, parentTransform);
    if (drawing_ == &renderer) return;  // never draw the texture into itself
    sprite_->visit(renderer, parentTransform.concat(nodeToParentTransform()));
}

}  // namespace eng
