// Shared set-up of the drawing tests: the fixture folder (with the shipped fonts) as resource root,
// fresh texture and frame caches, and an offscreen software renderer whose pixels can be read back.
// The software renderer is used (not llvmpipe) so pixel results are the same on every machine.
// Compiled once (RenderTestSupport.cpp): a drawing test sees neither SDL's headers nor the
// caches' unless it uses them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Types.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace eng {
class Backend;
}
namespace vt {
class ResourceScope;
}

namespace enginetest {

std::string fixturesDir();
std::string fixture(const std::string& name);
// The picture a particle list in the fixtures embeds, unpacked; empty when it has none.
std::vector<uint8_t> embeddedPicture(const std::string& list);

// Fresh caches over the fixture folder for each test.
class DrawingTest : public ::testing::Test {
  protected:
    DrawingTest();
    ~DrawingTest() override;
    void SetUp() override;
    void TearDown() override;

  private:
    std::unique_ptr<vt::ResourceScope> resources_;
};

// A software renderer drawing into a surface of w x h pixels, design size as given: the
// engine's own rasteriser draws into the surface as in headless runs, or, with `SdlOnly`,
// SDL's software renderer draws everything; with `Window`, the surface is a real window's,
// opened by the desktop backend as a player's machine without a GPU would (on the X display
// when there is one, else on SDL's offscreen video driver), and each capture is presented.
class SoftwareCanvas {
  public:
    enum class Target { Surface, SdlOnly, Window };
    SoftwareCanvas(int w, int h, eng::Size design, Target target = Target::Surface);
    SoftwareCanvas(int w, int h, eng::Size design, bool sdlOnly)
        : SoftwareCanvas(w, h, design, sdlOnly ? Target::SdlOnly : Target::Surface) {}
    SoftwareCanvas(int w, int h) : SoftwareCanvas(w, h, eng::Size(float(w), float(h))) {}
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;
    bool ok() const { return sdl_ != nullptr && surface_ != nullptr; }
    eng::Renderer& renderer() { return *renderer_; }
    SDL_Surface* surface() const { return surface_; }
    // The pixels drawn so far (in a window: once presented).
    eng::Image capture();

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
::testing::AssertionResult near(RGBA got, RGBA want, int tol = 8);

}  // namespace enginetest
