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
// Non-owning list of the live textures, which contextDestroyed walks. Being a function-local
// static, it is built on first use, even if a texture is created during static initialisation.
std::vector<Texture2D*>& registry() {
    static std::vector<Texture2D*> live;
    return live;
}
// Null when no renderer is active. The init methods then record size and source only, and the copy
// is made when sdlTexture or texels is first asked for one.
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
    // The list holds raw pointers, so the texture must leave it here or contextDestroyed would
    // follow a dangling one.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (sdl_) SDL_DestroyTexture(sdl_);
}

std::size_t Texture2D::liveCount() {
    return registry().size();
}

Texture2D* Texture2D::createWithImage(const Image& image, const std::string& sourcePath) {
    return createAutoreleasedWith<Texture2D>(
        [&](Texture2D& t) { return t.initWithImage(image, sourcePath); });
}

// Packs RGBA bytes into ARGB words: 0x10, 0x20, 0x30, 0xff becomes 0xff102030. ANDing the alphas
// leaves 0xff only if each one is 0xff, so a single 0xfe makes the result false. A count of zero
// gives true.
bool Texture2D::toTexels(const uint8_t* rgba, uint32_t* texels, std::size_t count) {
    uint32_t alphas = 0xff;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* p = rgba + 4 * i;
        const uint32_t r = p[0], g = p[1], b = p[2], a = p[3];
        texels[i] = a << 24 | r << 16 | g << 8 | b;
        alphas &= a;
    }
    return alphas == 0xff;
}

Texture2D* Texture2D::createWithTexels(int width, int height, std::vector<uint32_t> texels,
                                       bool opaque, const std::string& sourcePath) {
    return createAutoreleasedWith<Texture2D>([&](Texture2D& t) {
        return t.initWithTexels(width, height, std::move(texels), opaque, sourcePath);
    });
}

Texture2D* Texture2D::createRenderTarget(int width, int height) {
    return createAutoreleasedWith<Texture2D>(
        [&](Texture2D& t) { return t.initRenderTarget(width, height); });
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
    // Passing the pixels spares a second read of the file. A failure here does not fail the init,
    // because sdlTexture tries again later.
    if (SDL_Renderer* sdl = activeContext()) makeSdlTexture(sdl, &image.pixels());
    return true;
}

bool Texture2D::initWithTexels(int width, int height, std::vector<uint32_t> texels, bool opaque,
                               const std::string& sourcePath) {
    // A path is required because the texels are not kept as a lasting source: after a lost context
    // the picture is read from the file again. The product is taken in size_t so that large sides
    // do not overflow int.
    if (width <= 0 || height <= 0 || sourcePath.empty() ||
        texels.size() != std::size_t(width) * std::size_t(height)) {
        Log::print("Texture2D: no texels for %s", sourcePath.c_str());
        return false;
    }
    width_ = width;
    height_ = height;
    path_ = sourcePath;
    opaque_ = opaque;
    // Without a context the texels are dropped, and the first use loads the file instead.
    if (SDL_Renderer* sdl = activeContext()) {
        texels_ = std::move(texels);
        takeTexels(sdl);
    }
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
    // The file no longer matches the picture, so pixels_ becomes the source for later remakes.
    path_.clear();
    // Read before dropCopy, which clears owner_.
    SDL_Renderer* sdl = owner_ ? owner_ : activeContext();
    dropCopy();
    if (sdl) makeSdlTexture(sdl);
}

void Texture2D::dropCopy() {
    if (sdl_) SDL_DestroyTexture(sdl_);
    sdl_ = nullptr;
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<uint32_t>().swap(texels_);
    owner_ = nullptr;
}

// Makes the copy for one renderer. A copy is either sdl_ or texels_, and owner_ names the renderer
// it belongs to. Pixels come from source if given, then from pixels_, then from the file at path_.
bool Texture2D::makeSdlTexture(SDL_Renderer* sdl, const std::vector<uint8_t>* source) {
    if (owner_ == sdl && (sdl_ || !texels_.empty())) return true;
    if (owner_ != sdl) dropCopy();  // its renderer is still alive
    if (!sdl || width_ <= 0 || height_ <= 0) return false;
    // A render target has no stored picture, so a remade one does not get its earlier drawing
    // back.
    if (renderTarget_) {
        sdl_ = SDL_CreateTexture(sdl, kTextureFormat, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (!sdl_) {
            Log::print("Texture2D: cannot make a %dx%d texture: %s", width_, height_,
                       SDL_GetError());
            return false;
        }
        owner_ = sdl;
        SDL_SetTextureBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        applyScaleMode();
        return true;
    }
    Image reloaded;
    const std::vector<uint8_t>* px = source ? source : &pixels_;
    if (px->empty()) {
        if (path_.empty() || !TextureCache::loadImageFile(path_, reloaded)) {
            Log::print("Texture2D: cannot remake the texture of %s", path_.c_str());
            return false;
        }
        if (reloaded.width() != width_ || reloaded.height() != height_)
            Log::print("Texture2D: %s changed size on reload", path_.c_str());
        // The new size is adopted, because the texture and its row pitch must match the pixels
        // just loaded.
        width_ = reloaded.width();
        height_ = reloaded.height();
        px = &reloaded.pixels();
    }
    // Our pixels are RGBA bytes; the renderer keeps them in its own order.
    texels_.resize(px->size() / 4);
    opaque_ = toTexels(px->data(), texels_.data(), texels_.size());
    return takeTexels(sdl);
}

// Turns texels_ into the copy for this renderer. The counter is shared by all textures, so each
// set of texels taken gets its own number, starting at 1.
bool Texture2D::takeTexels(SDL_Renderer* sdl) {
    owner_ = sdl;
    static uint64_t lastId = 0;
    texelsId_ = ++lastId;
    Renderer* r = Renderer::active();
    // Here texels_ stays as the copy and sdl_ remains null until sdlTexture needs it.
    if (r && r->sdl() == sdl && r->drawsOwnPixels()) return true;  // SDL's copy when asked
    sdl_ = textureFromTexels(sdl);
    std::vector<uint32_t>().swap(texels_);
    // With no owner the texture counts as not made, so the next request tries again.
    if (!sdl_) owner_ = nullptr;
    return sdl_ != nullptr;
}

SDL_Texture* Texture2D::textureFromTexels(SDL_Renderer* sdl) {
    SDL_Texture* t =
        SDL_CreateTexture(sdl, kTextureFormat, SDL_TEXTUREACCESS_STATIC, width_, height_);
    // The pitch is in bytes, four per texel: a width of 256 gives 1024. If the upload fails, the
    // new texture is destroyed rather than returned without its picture.
    if (t && SDL_UpdateTexture(t, nullptr, texels_.data(), width_ * 4) != 0) {
        SDL_DestroyTexture(t);
        t = nullptr;
    }
    if (!t) {
        Log::print("Texture2D: cannot make a %dx%d texture: %s", width_, height_, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, aliased_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return t;
}

// Does nothing before a texture exists; aliased_ remembers the choice and is applied whenever one
// is made.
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

// Returns the SDL texture for this renderer, making it on demand, or null on failure. If texels_
// is the current copy, it is kept beside the new SDL texture.
SDL_Texture* Texture2D::sdlTexture(SDL_Renderer* sdl) {
    if (!sdl) return nullptr;
    if (owner_ != sdl || (!sdl_ && texels_.empty())) makeSdlTexture(sdl);
    // A renderer that draws texels itself hands SDL what it does not draw.
    if (!sdl_ && owner_ == sdl && !texels_.empty()) sdl_ = textureFromTexels(sdl);
    return sdl_;
}

const uint32_t* Texture2D::texels(SDL_Renderer* sdl) {
    if (!sdl || renderTarget_) return nullptr;
    if (owner_ != sdl || texels_.empty()) {
        // Dropped first, since makeSdlTexture returns early when this renderer already has an SDL
        // texture, and texels_ would stay empty.
        dropCopy();
        makeSdlTexture(sdl);
    }
    // Still empty if loading failed or the renderer does not draw its own pixels, as takeTexels
    // then moved them into an SDL texture.
    return texels_.empty() ? nullptr : texels_.data();
}

void Texture2D::forgetContext() {
    sdl_ = nullptr;  // destroyed with its renderer
    std::vector<uint32_t>().swap(texels_);
    owner_ = nullptr;
}

void Texture2D::reload() {
    SDL_Renderer* sdl = activeContext();
    // Same context: remake anyway, the caller says its content is gone.
    if (owner_ == sdl) dropCopy();
    if (sdl) makeSdlTexture(sdl);
}

// Clears each copy that belonged to this renderer and leaves the others alone. Owners are compared
// by address, so a stale owner_ could otherwise match a later renderer created at the same place.
void Texture2D::contextDestroyed(SDL_Renderer* sdl) {
    for (Texture2D* t : registry())
        if (t->owner_ == sdl) t->forgetContext();
}

}  // namespace eng
