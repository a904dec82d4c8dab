// Texture2D: a picture the renderer can draw from. Knows its pixel size even without a
// graphics context (pure simulation); the SDL texture is made for the active renderer when
// one exists and remade after the context was lost (from its file, or from the pixels it
// keeps when it has no file). One texture pixel is one design point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Types.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class Texture2D : public Ref {
  public:
    // A texture from decoded pixels. `sourcePath` (may be empty) is where it can be read
    // again after a lost context; without one the pixels are kept in memory.
    static Texture2D* createWithImage(const Image& image, const std::string& sourcePath = "");
    // Turns `count` RGBA8 pixels into the texels a texture keeps (ARGB8888, see texels());
    // `texels` may be the very memory of `rgba`. True when every pixel is opaque. What making
    // a texture converts, for a worker to do ahead (any thread).
    static bool toTexels(const uint8_t* rgba, uint32_t* texels, std::size_t count);
    // A texture of a file from its texels (toTexels), taken over instead of converted.
    static Texture2D* createWithTexels(int width, int height, std::vector<uint32_t> texels,
                                       bool opaque, const std::string& sourcePath);
    // A texture the renderer draws into (render textures); its content is lost with the
    // context.
    static Texture2D* createRenderTarget(int width, int height);
    bool initWithImage(const Image& image, const std::string& sourcePath);
    bool initWithTexels(int width, int height, std::vector<uint32_t> texels, bool opaque,
                        const std::string& sourcePath);
    bool initRenderTarget(int width, int height);
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::string& getPath() const { return path_; }
    bool isRenderTarget() const { return renderTarget_; }
    // Every pixel fully opaque (render targets never count): such a texture drawn at full
    // opacity needs no blending, which spares the software renderer most of a background.
    bool isOpaque() const { return opaque_; }

    // Nearest-neighbour sampling (crisp cropped edges, digits) or linear sampling.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();
    bool isAliased() const { return aliased_; }

    // Replaces the pixels (labels re-rendered after a change); sizes may differ.
    void updateWithImage(const Image& image);

    // The SDL texture for `sdl`, made (or remade) when needed; null without a context or
    // when it cannot be made.
    SDL_Texture* sdlTexture(SDL_Renderer* sdl);
    // For a renderer that draws texels itself (Renderer::drawsOwnPixels): its copy of the
    // picture in ARGB8888, rows getPixelsWide() apart, made when needed. Such a renderer's
    // textures have no SDL texture until something is handed to SDL. Null for render targets
    // and when the picture cannot be read.
    const uint32_t* texels(SDL_Renderer* sdl);
    // Names the current texels: a new number whenever they are made again or change.
    uint64_t texelsId() const { return texelsId_; }
    // Drops the SDL texture (its context is gone or about to be) without destroying it.
    void forgetContext();
    // Remakes the SDL texture for the active renderer now.
    void reload();

    // Every live texture drops its handles into `sdl` (the renderer is being destroyed).
    static void contextDestroyed(SDL_Renderer* sdl);
    static std::size_t liveCount();

  protected:
    Texture2D();
    // Made only by its create functions, through the one autorelease helper.
    template <class T, class SetUp>
    friend T* createAutoreleasedWith(SetUp&& setUp);

  private:
    // From `source` when given, else from the kept pixels or the file.
    bool makeSdlTexture(SDL_Renderer* sdl, const std::vector<uint8_t>* source = nullptr);
    // Hands the converted texels_ to `sdl`: kept for a renderer that draws them itself,
    // made into an SDL texture otherwise.
    bool takeTexels(SDL_Renderer* sdl);
    SDL_Texture* textureFromTexels(SDL_Renderer* sdl);
    void dropCopy();
    void applyScaleMode();

    int width_ = 0;
    int height_ = 0;
    std::string path_;
    std::vector<uint8_t> pixels_;  // kept only when there is no path to read again
    bool renderTarget_ = false;
    bool opaque_ = false;
    bool aliased_ = false;
    SDL_Texture* sdl_ = nullptr;
    std::vector<uint32_t> texels_;  // owner_'s copy when it draws texels itself
    uint64_t texelsId_ = 0;
    SDL_Renderer* owner_ = nullptr;
};

}  // namespace eng
