// Texture2D: pixel size always known; the SDL texture made for the active renderer and
// remade after a lost context (see the header).
#include "engine/Texture2D.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace eng {

namespace {
// The order SDL's software renderer draws into (the headless surface and most windows):
// blending a texture of the same order takes SDL's fast path, and an opaque copy is a plain
// memory copy; a texture of another order is converted pixel by pixel on every draw, which
// made a full-screen background cost a millisecond a frame. OpenGL takes this order as well.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;
}  // namespace

namespace {
std::vector<Texture2D*>& registry() {
    static std::vector<Texture2D*> live;
    return live;
}
SDL_Renderer* activeContext() {
    Renderer* r = Renderer::active();
    return r ? r->sdl() : nullptr;
}
}  // namespace

Texture2D::Texture2D() {
    registry().push_back(this);
}

Texture2D::~Texture2D() {
    auto& live = registry();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (sdl_) SDL_DestroyTexture(sdl_);
}

std::size_t Texture2D::liveCount() {
    return registry().size();
}

Texture2D* Texture2D::createWithImage(const Image& image, const std::string& sourcePath) {
    auto* t = new Texture2D();
    if (!t->initWithImage(image, sourcePath)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createRenderTarget(int width, int height) {
    auto* t = new Texture2D();
    if (!t->initRenderTarget(width, height)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool Texture2D::initWithImage(const Image& image, const std::string& sourcePath) {
    if (image.empty()) {
        Log::print("Texture2D: empty picture%s%s", sourcePath.empty() ? "" : " for ",
                   sourcePath.c_str());
        return false;
    }
    width_ = image.width();
    height_ = image.height();
    path_ = sourcePath;
    if (path_.empty()) pixels_ = image.pixels();  // nothing to read it back from
    if (SDL_Renderer* sdl = activeContext()) makeSdlTexture(sdl, &image.pixels());
    return true;
}

bool Texture2D::initRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) {
        Log::print("Texture2D: bad render target size %dx%d", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    renderTarget_ = true;
    if (SDL_Renderer* sdl = activeContext()) makeSdlTexture(sdl);
    return true;
}

void Texture2D::updateWithImage(const Image& image) {
    if (image.empty()) return;
    width_ = image.width();
    height_ = image.height();
    pixels_ = image.pixels();
    path_.clear();
    if (sdl_) {
        SDL_DestroyTexture(sdl_);
        sdl_ = nullptr;
    }
    if (SDL_Renderer* sdl = owner_ ? owner_ : activeContext()) makeSdlTexture(sdl);
}

bool Texture2D::makeSdlTexture(SDL_Renderer* sdl, const std::vector<uint8_t>* source) {
    if (sdl_ && owner_ == sdl) return true;
    if (sdl_ && owner_ != sdl) SDL_DestroyTexture(sdl_);  // its renderer is still alive
    sdl_ = nullptr;
    owner_ = nullptr;
    if (!sdl || width_ <= 0 || height_ <= 0) return false;
    if (renderTarget_) {
        sdl_ = SDL_CreateTexture(sdl, kTextureFormat, SDL_TEXTUREACCESS_TARGET, width_, height_);
    } else {
        Image reloaded;
        const std::vector<uint8_t>* px = source ? source : &pixels_;
        if (px->empty()) {
            if (path_.empty() || !TextureCache::loadImageFile(path_, reloaded)) {
                Log::print("Texture2D: cannot remake the texture of %s", path_.c_str());
                return false;
            }
            if (reloaded.width() != width_ || reloaded.height() != height_)
                Log::print("Texture2D: %s changed size on reload", path_.c_str());
            width_ = reloaded.width();
            height_ = reloaded.height();
            px = &reloaded.pixels();
        }
        opaque_ = true;
        for (std::size_t i = 3; i < px->size() && opaque_; i += 4) opaque_ = (*px)[i] == 255;
        sdl_ = SDL_CreateTexture(sdl, kTextureFormat, SDL_TEXTUREACCESS_STATIC, width_, height_);
        // Our pixels are RGBA bytes; the texture keeps them in the renderer's own order.
        static thread_local std::vector<uint8_t> converted;
        converted.resize(px->size());
        const int pitch = width_ * 4;
        if (sdl_ && (SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_RGBA32, px->data(), pitch,
                                       kTextureFormat, converted.data(), pitch) != 0 ||
                     SDL_UpdateTexture(sdl_, nullptr, converted.data(), pitch) != 0)) {
            SDL_DestroyTexture(sdl_);
            sdl_ = nullptr;
        }
        // A large scratch buffer is not worth keeping for the next small texture.
        if (converted.capacity() > (std::size_t(4) << 20)) std::vector<uint8_t>().swap(converted);
    }
    if (!sdl_) {
        Log::print("Texture2D: cannot make a %dx%d texture: %s", width_, height_, SDL_GetError());
        return false;
    }
    owner_ = sdl;
    SDL_SetTextureBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    applyScaleMode();
    return true;
}

void Texture2D::applyScaleMode() {
    if (sdl_) SDL_SetTextureScaleMode(sdl_, aliased_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

void Texture2D::setAliasTexParameters() {
    aliased_ = true;
    applyScaleMode();
}

void Texture2D::setAntiAliasTexParameters() {
    aliased_ = false;
    applyScaleMode();
}

SDL_Texture* Texture2D::sdlTexture(SDL_Renderer* sdl) {
    if (!sdl) return nullptr;
    if (!sdl_ || owner_ != sdl) makeSdlTexture(sdl);
    return sdl_;
}

void Texture2D::forgetContext() {
    sdl_ = nullptr;
    owner_ = nullptr;
}

void Texture2D::reload() {
    SDL_Renderer* sdl = activeContext();
    if (sdl_ && owner_ == sdl) {
        // Same context: remake anyway, the caller says its content is gone.
        SDL_DestroyTexture(sdl_);
        sdl_ = nullptr;
        owner_ = nullptr;
    }
    if (sdl) makeSdlTexture(sdl);
}

void Texture2D::contextDestroyed(SDL_Renderer* sdl) {
    for (Texture2D* t : registry())
        if (t->owner_ == sdl) t->forgetContext();
}

}  // namespace eng
