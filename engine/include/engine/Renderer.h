// Renderer: takes quads and triangles in design space from the node tree, merges
// consecutive ones on the same texture and blend mode into one run, and hands each run to
// the backend's SDL renderer as a single draw call. Counts the draw calls of a frame.
//
// Runs are non-indexed triangle lists (six vertices per quad): SDL's software rasteriser
// and llvmpipe both draw indexed lists several times slower.
//
// Given the surface SDL's software renderer draws into, the renderer draws the quads of the
// frame into it itself (SoftwareRasterizer) and hands SDL only what that does not draw:
// SDL blends one pixel at a time and stretches every scaled sprite through a temporary
// surface, which made a busy play frame cost several milliseconds.
//
// On a surface of its own the renderer also redraws only what changed: each frame's draws
// are recorded (texture and the version of its texels, vertices, blend, clip) and drawn at
// endFrame, compared index by index with the last frame's. The boxes of the draws that
// differ (old and new) are the damage; only those rectangles are drawn again, each with
// every draw that reaches into it, clipped to it. A pixel outside them is covered by the
// same draws, in the same order, as last frame, so it is the pixel already there. A new
// surface, a new placement of the design, or damage over most of the output redraws it all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/FrameDamage.h"
#include "engine/Letterbox.h"
#include "engine/Types.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class Texture2D;
class SoftwareRasterizer;
namespace detail {
struct Span;  // a rectangle by its corners, for the damage sums
}

// Same layout as SDL_Vertex, so a run is handed to SDL without copying.
struct Vertex {
    Vec2 pos;       // design points, y up
    Color4B color;  // tint and opacity, not premultiplied
    Vec2 uv;        // normalised texture coordinates
};

// The three modes every SDL renderer draws, then modes made for other factor pairs (values
// from kFirstCustomBlend on, one per pair, see BlendFunc::toBlendMode).
enum class BlendMode : uint8_t { Alpha, Additive, None };
constexpr uint8_t kFirstCustomBlend = 3;

// The GL-style source/destination factor pair that particle lists and older code speak.
struct BlendFunc {
    static constexpr unsigned kZero = 0, kOne = 1, kSrcColor = 0x0300, kOneMinusSrcColor = 0x0301,
                              kSrcAlpha = 0x0302, kOneMinusSrcAlpha = 0x0303, kDstAlpha = 0x0304,
                              kOneMinusDstAlpha = 0x0305, kDstColor = 0x0306,
                              kOneMinusDstColor = 0x0307;
    unsigned src = kSrcAlpha;
    unsigned dst = kOneMinusSrcAlpha;

    // (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) blends, (SRC_ALPHA, ONE) adds, (ONE, ZERO) replaces;
    // any other pair of factors SDL knows gets a mode of its own, which the renderer draws
    // as an SDL custom blend mode where it can and as nearest() where it cannot (one log
    // line per pair). A factor SDL has no equal for gives nearest() at once, with one log
    // line per pair naming `what` (the file it came from).
    BlendMode toBlendMode(const char* what = nullptr) const;
    // The closest of the three modes every renderer draws.
    BlendMode nearest() const;
    static BlendFunc fromBlendMode(BlendMode mode);
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
};

class Renderer {
  public:
    // `sdl` may be null: nothing is drawn, but draw calls are still counted (pure simulation).
    // The newest live renderer becomes the active one (textures are made for its SDL
    // renderer). Destroy a Renderer before the SDL_Renderer it was given. `ownTarget`: the
    // ARGB8888 surface `sdl` draws into when `sdl` is SDL's software renderer; the frame is
    // then drawn into it directly (anything else is ignored and SDL draws everything).
    explicit Renderer(SDL_Renderer* sdl, SDL_Surface* ownTarget = nullptr);
    ~Renderer();
    // The surface `sdl` draws into now (a window's surface is made anew when the window is
    // resized or moves to another display); null leaves all drawing to SDL. Cheap when the
    // surface is the one already drawn into. Accepts ARGB8888 and its alpha-less twin
    // RGB888, the two layouts the rasteriser writes.
    void setOwnTarget(SDL_Surface* ownTarget);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return sdl_; }
    // Quads are drawn into the output surface here rather than by SDL.
    bool drawsOwnPixels() const { return raster_ != nullptr; }
    // The renderer the frame is drawn with (render textures and screenshots use it), or null.
    static Renderer* active();

    // The design space is scaled onto the output keeping its shape and centred (Letterbox),
    // with bars where the shapes differ; onto a render target it is stretched.
    void setDesignSize(const Size& design);
    const Size& getDesignSize() const { return design_; }
    void setOutputSize(int pixelsWide, int pixelsHigh);
    int outputWidth() const { return outW_; }
    int outputHeight() const { return outH_; }
    // Where the design area lies in the output.
    const Letterbox& viewport() const { return view_; }

    void beginFrame(const Color4B& clear);
    void endFrame();  // flushes and fills the bars; does not present
    // What the last endFrame changed on the output (the whole of it when not drawing its own
    // pixels).
    const FrameDamage& lastDamage() const { return damage_; }
    // The next frame is drawn whole: the output's pixels were changed by someone else, or a
    // full picture is wanted to compare with.
    void invalidate() { redrawAll_ = true; }
    // Of the frames drawn into our own surface, the mean share of its pixels drawn again;
    // below 0 before any.
    double redrawnShare() const {
        return ownFrames_ ? redrawnShareSum_ / double(ownFrames_) : -1.0;
    }
    // A quad: corners in the order bottom-left, bottom-right, top-left, top-right.
    // `texture` null draws a solid colour.
    void drawQuad(Texture2D* texture, const Vertex corners[4], BlendMode blend = BlendMode::Alpha);
    // A triangle list (three vertices each), e.g. polygons; `texture` may be null.
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int count,
                       BlendMode blend = BlendMode::Alpha);
    // Clip to a design-space rectangle (scroll views, transitions); nests by intersection.
    void pushClip(const Rect& designRect);
    void popClip();
    // Everything drawn so far reaches the output (handed to SDL, or in the surface).
    void flush();

    // Draws into `target` (a render texture) instead of the output until popTarget; the
    // design space `design` is stretched over the whole target. Nests.
    void pushTarget(Texture2D* target, const Size& design);
    void popTarget();
    // Fills the current target (or the output) with a colour, ignoring the clip.
    void clear(const Color4B& color);

    // Draw calls issued since beginFrame (after endFrame: the whole last frame).
    int drawCalls() const { return drawCalls_; }
    int lastFrameDrawCalls() const { return lastFrameDrawCalls_; }
    // Quads dropped because they lay wholly outside the output.
    int culledQuads() const { return culled_; }

  private:
    // One draw of the frame as recorded (a run, or a fill of the output).
    struct Command {
        Texture2D* texture = nullptr;  // compared, never used after its frame
        uint64_t version = 0;          // the texture's texels when drawn
        uint32_t firstVertex = 0, vertexCount = 0, firstShape = 0, shapeCount = 0;
        PixelRect clip, box;  // box: the pixels it may touch, within clip
        Color4B fill{};
        BlendMode blend = BlendMode::Alpha;
        bool isFill = false;
        bool unknown = false;  // contents that cannot be compared (a render target)
    };
    struct FrameRecord {
        std::vector<Command> commands;
        std::vector<Vertex> vertices;
        std::vector<uint32_t> shapes;
        std::vector<PixelRect> boxes;  // of each shape, within its draw's clip
        void clear() {
            commands.clear();
            vertices.clear();
            shapes.clear();
            boxes.clear();
        }
    };
    struct TargetState {
        Texture2D* target;
        Size design;
        int outW, outH;
        std::vector<Rect> clips;
    };
    void flushRun();
    // `only`: shapes whose `boxes` do not reach into it are skipped.
    void drawShapes(Texture2D* texture, BlendMode blend, const Vertex* vertices,
                    const uint32_t* shapes, std::size_t shapeCount, const PixelRect* only = nullptr,
                    const PixelRect* boxes = nullptr);
    void submit(Texture2D* texture, BlendMode blend, const Vertex* vertices, std::size_t count);
    void record(const Command& c);
    // Adds to spans_ the boxes where draw i of this frame and of the last one differ.
    void compareWithLast(std::size_t i, std::vector<detail::Span>& spans) const;
    void findDamage();
    void redraw();
    void setPixelClip(const PixelRect& r);
    void syncSdl();
    bool drawingOwn() const { return raster_ && targets_.empty(); }
    void applyClip();
    void place();
    bool hasBars() const;
    void fillBars();
    // The output pixels wholly inside the design area (the whole output without bars).
    PixelRect unbarred() const;
    void toPixels(Vertex& v) const;
    bool beginRun(Texture2D* texture, BlendMode blend);

    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SoftwareRasterizer> raster_;
    // What raster_ draws into, to tell a surface made anew from the one already drawn into.
    SDL_Surface* ownSurface_ = nullptr;
    void* ownPixels_ = nullptr;
    int ownW_ = 0, ownH_ = 0, ownPitch_ = 0;
    bool sdlPending_ = false;  // SDL holds draw commands it has not carried out yet
    // This frame's draws and the last frame's; recording_: between beginFrame and endFrame on
    // our own surface; deferred_: drawn at endFrame, where only the damage is drawn.
    FrameRecord frame_, last_;
    bool recording_ = false, deferred_ = false;
    bool redrawAll_ = true;
    FrameDamage damage_;
    std::vector<detail::Span> spans_;
    std::vector<uint8_t> tileMarks_;
    double redrawnShareSum_ = 0.0;
    uint64_t ownFrames_ = 0;
    PixelRect clipPx_;                 // the clip in output pixels (the whole output when none)
    PixelRect sdlClip_;                // the clip of a part drawn again, for SDL
    bool sdlClipOwed_ = false;         // SDL has not been told sdlClip_ yet
    std::vector<Color4B> barColours_;  // of the last bars filled
    float placedTop_[6] = {};          // the design's placement on the output, last seen
    // Drawing our own pixels: vertices of each shape of the run (4 for a quad in corner
    // order, else a triangle list) and, for what is handed to SDL, its triangle list.
    std::vector<uint32_t> shapes_;
    std::vector<Vertex> sdlRun_;
    Renderer* previousActive_ = nullptr;
    Size design_{480, 320};
    int outW_ = 480, outH_ = 320;
    float sx_ = 1.f, sy_ = 1.f;
    float ox_ = 0.f, oy_ = 0.f;  // the design area's top-left corner in output pixels
    Letterbox view_;
    std::vector<Vertex> run_;
    Texture2D* runTexture_ = nullptr;
    BlendMode runBlend_ = BlendMode::Alpha;
    std::vector<Rect> clips_;
    std::vector<TargetState> targets_;
    int drawCalls_ = 0;
    int lastFrameDrawCalls_ = 0;
    int culled_ = 0;
};

}  // namespace eng
