// The drawing tests' set-up (RenderTestSupport.h).
#include "RenderTestSupport.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/Backend.h"
#include "engine/Codec.h"
#include "engine/PlistParser.h"
#include "harness/ResourceScope.h"

namespace enginetest {

std::string fixturesDir() {
    return std::string(VEG_SOURCE_DIR) + "/tests/engine/fixtures";
}
std::string fixture(const std::string& name) {
    return fixturesDir() + "/" + name;
}
std::vector<uint8_t> embeddedPicture(const std::string& list) {
    const eng::PlistValue d = eng::PlistParser::parseFile(fixture(list));
    std::vector<uint8_t> packed, bytes;
    // The text is base64 around compressed data. If either step fails the result is cleared, so a
    // partly unpacked picture is not returned.
    if (!eng::codec::base64Decode(d["textureImageData"].asString(), packed) ||
        !eng::codec::inflate(packed.data(), packed.size(), bytes, 1u << 20))
        bytes.clear();
    return bytes;
}

DrawingTest::DrawingTest() = default;
DrawingTest::~DrawingTest() = default;
void DrawingTest::SetUp() {
    resources_ =
        std::make_unique<vt::ResourceScope>(vt::ResourceScope::withShippedFonts(fixturesDir()), "");
}
// A fixture that overrides this has to call it as well, or the scope lasts until the fixture is
// destroyed.
void DrawingTest::TearDown() {
    resources_.reset();
}

// Leaves ok() false when the window, surface or SDL renderer could not be made; a test has to ask
// before it captures.
SoftwareCanvas::SoftwareCanvas(int w, int h, eng::Size design, Target target) {
    if (target == Target::Window) {
        ::setenv("VEGETABLE_WINDOW_RENDERER", "software", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The variables above are set before the backend exists, so they are in place when it
        // opens the window. They stay set for the rest of the process.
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
        // Marks the surface as this object's to free; a window's surface stays with the window.
        ownSurface_ = surface_;
        sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    }
    renderer_ =
        std::make_unique<eng::Renderer>(sdl_, target == Target::SdlOnly ? nullptr : surface_);
    renderer_->setOutputSize(w, h);
    renderer_->setDesignSize(design);
}

// With a window, closing it is all that remains, as the renderer and surface came from it.
// Otherwise the SDL renderer goes before the surface it draws into.
SoftwareCanvas::~SoftwareCanvas() {
    renderer_.reset();  // before the SDL renderer it draws with
    if (window_) {
        window_->close();
        return;
    }
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (ownSurface_) SDL_FreeSurface(ownSurface_);
}

eng::Image SoftwareCanvas::capture() {
    // Drawing is still queued at two levels. The engine's renderer is flushed first, then the
    // window presents, then SDL's own queue is flushed, so that the read below sees everything.
    renderer_->flush();
    if (window_) window_->present(eng::FrameDamage{});
    SDL_RenderFlush(sdl_);
    eng::Image img(surface_->w, surface_->h);
    SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels().data(),
                         surface_->w * 4);
    return img;
}

::testing::AssertionResult near(RGBA got, RGBA want, int tol) {
    // Each channel is judged by itself and the limit counts as near: with a tolerance of 8, 200
    // accepts 192 to 208.
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol &&
        std::abs(got.b - want.b) <= tol && std::abs(got.a - want.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a << ") want ("
           << want.r << "," << want.g << "," << want.b << "," << want.a << ")";
}

}  // namespace enginetest
