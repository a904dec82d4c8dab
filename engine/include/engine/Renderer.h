// Renderer: takes quads and triangles in design space from the node tree, merges
// consecutive ones on the same texture and blend mode into one run, and hands each run to
// the backend's SDL renderer as a single draw call. Counts the draw calls of a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Types.h"

struct SDL_Renderer;

namespace eng {

class Texture2D;

// Same layout as SDL_Vertex, so a run is handed to SDL without copying.
struct Vertex {
    Vec2 pos;       // design points, y up
    Color4B color;  // tint and opacity, not premultiplied
    Vec2 uv;        // normalised texture coordinates
};

enum class BlendMode : uint8_t { Alpha, Additive, None };

class Renderer {
public:
    // `sdl` may be null: nothing is drawn, but draw calls are still counted (pure simulation).
    explicit Renderer(SDL_Renderer* sdl);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return sdl_; }

    // The design space is stretched onto the output in both directions.
    void setDesignSize(const Size& design);
    const Size& getDesignSize() const { return design_; }
    void setOutputSize(int pixelsWide, int pixelsHigh);

    void beginFrame(const Color4B& clear);
    void endFrame();  // flushes; does not present
    // A quad: corners in the order bottom-left, bottom-right, top-left, top-right.
    // `texture` null draws a solid colour.
    void drawQuad(Texture2D* texture, const Vertex corners[4], BlendMode blend = BlendMode::Alpha);
    // A triangle list (three vertices each), e.g. polygons; `texture` may be null.
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int count,
                       BlendMode blend = BlendMode::Alpha);
    // Clip to a design-space rectangle (scroll views, transitions); nests by intersection.
    void pushClip(const Rect& designRect);
    void popClip();
    void flush();

    // Draw calls issued since beginFrame (after endFrame: the whole last frame).
    int drawCalls() const { return drawCalls_; }
    int lastFrameDrawCalls() const { return lastFrameDrawCalls_; }

private:
    void flushRun();
    SDL_Renderer* sdl_ = nullptr;
    Size design_{480, 320};
    int outW_ = 480, outH_ = 320;
    std::vector<Vertex> run_;
    Texture2D* runTexture_ = nullptr;
    BlendMode runBlend_ = BlendMode::Alpha;
    std::vector<Rect> clips_;
    int drawCalls_ = 0;
    int lastFrameDrawCalls_ = 0;
};

}  // namespace eng
