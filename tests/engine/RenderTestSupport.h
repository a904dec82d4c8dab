// Shared set-up of the drawing tests: the fixture folder (with the shipped fonts) as resource root,
// fresh texture and frame caches, and an offscreen software renderer whose pixels can be read back.
// The software renderer is used (not llvmpipe) so pixel results are the same on every machine.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/Codec.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PlistParser.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "harness/ResourceScope.h"

namespace enginetest {

inline std::string fixturesDir() {
    return std::string(VEG_SOURCE_DIR) + "/tests/engine/fixtures";
}
inline std::string fixture(const std::string& name) {
    return fixturesDir() + "/" + name;
}
// The picture a particle list in the fixtures embeds, unpacked; empty when it has none.
inline std::vector<uint8_t> embeddedPicture(const std::string& list) {
    const eng::PlistValue d = eng::PlistParser::parseFile(fixture(list));
    std::vector<uint8_t> packed, bytes;
    if (!eng::codec::base64Decode(d["textureImageData"].asString(), packed) ||
        !eng::codec::inflate(packed.data(), packed.size(), bytes, 1u << 20))
        bytes.clear();
    return bytes;
}

// Fresh caches over the fixture folder for each test.
class DrawingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resources_.emplace(vt::ResourceScope::withShippedFonts(fixturesDir()), "");
    }
    void TearDown() override { resources_.reset(); }

  private:
    std::optional<vt::ResourceScope> resources_;
};

// A software renderer drawing into a surface of w x h pixels, design size as given: the
// engine's own rasteriser draws into the surface as in headless runs, or, with `SdlOnly`,
// SDL's software renderer draws everything; with `Window`, the surface is a real window's,
// opened by the desktop backend as a player's machine without a GPU would (on the X display
// when there is one, else on SDL's offscreen video driver), and each capture is presented.
class SoftwareCanvas {
  public:
    enum class Target { Surface, SdlOnly, Window };
    SoftwareCanvas(int w, int h, eng::Size design, Target target = Target::Surface) {
        if (target == Target::Window) {
            ::setenv("VEGETABLE_WINDOW_RENDERER", "software", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
                ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            window_ = eng::createSdlBackend();
            eng::BackendConfig config;
            config.width = w;
            config.height = h;
            config.resizable = false;
            if (window_->open(config)) {
                sdl_ = window_->renderer();
                surface_ = window_->drawSurface();
            }
        } else {
            surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            ownSurface_ = surface_;
            sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        }
        renderer_ =
            std::make_unique<eng::Renderer>(sdl_, target == Target::SdlOnly ? nullptr : surface_);
        renderer_->setOutputSize(w, h);
        renderer_->setDesignSize(design);
    }
    SoftwareCanvas(int w, int h, eng::Size design, bool sdlOnly)
        : SoftwareCanvas(w, h, design, sdlOnly ? Target::SdlOnly : Target::Surface) {}
    SoftwareCanvas(int w, int h) : SoftwareCanvas(w, h, eng::Size(float(w), float(h))) {}
    ~SoftwareCanvas() {
        renderer_.reset();  // before the SDL renderer it draws with
        if (window_) {
            window_->close();
            return;
        }
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (ownSurface_) SDL_FreeSurface(ownSurface_);
    }
    bool ok() const { return sdl_ != nullptr && surface_ != nullptr; }
    eng::Renderer& renderer() { return *renderer_; }
    SDL_Surface* surface() const { return surface_; }
    // The pixels drawn so far (in a window: once presented).
    eng::Image capture() {
        renderer_->flush();
        if (window_) window_->present(eng::FrameDamage{});
        SDL_RenderFlush(sdl_);
        eng::Image img(surface_->w, surface_->h);
        SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels().data(),
                             surface_->w * 4);
        return img;
    }

  private:
    std::unique_ptr<eng::Backend> window_;
    SDL_Surface* surface_ = nullptr;
    SDL_Surface* ownSurface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<eng::Renderer> renderer_;
};

struct RGBA {
    int r, g, b, a;
};
inline RGBA at(const eng::Image& img, int x, int y) {
    const uint8_t* p = img.pixelAt(x, y);
    return {p[0], p[1], p[2], p[3]};
}
inline ::testing::AssertionResult near(RGBA got, RGBA want, int tol = 8) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
        std::abs(got.b - want.b) <= tol && std::abs(got.a - want.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a << ") want ("
           << want.r << "," << want.g << "," << want.b << "," << want.a << ")";
}

}  // namespace enginetest
