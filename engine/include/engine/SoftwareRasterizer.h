// SoftwareRasterizer: draws the renderer's quads straight into a 32-bit ARGB8888 pixel buffer
// (the headless software surface), in place of SDL's software renderer, which blended every
// pixel one at a time and stretched each scaled sprite through a temporary surface. Upright
// quads are copied, or stretched to their pixel size (nearest or bilinear, as the texture
// asks, flips included) the way SDL stretches them; quads turned on screen or in their atlas
// are sampled nearest, as SDL does; blending is "by alpha", additive or replacing, with the
// quad's tint and opacity. What it does not draw (corners of different colours, other blend
// pairs) it declines, and the caller hands that to SDL.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Renderer.h"

namespace eng {

class SoftwareRasterizer {
  public:
    // Texels in ARGB8888 (one uint32_t each), rows `pitch` texels apart. `id` names these
    // texels for as long as they stay the same (0: never the same twice); stretched pictures
    // and the see-through margins of frames are remembered under it.
    struct Source {
        const uint32_t* pixels = nullptr;
        int width = 0, height = 0, pitch = 0;
        bool linear = true;  // bilinear when stretched; false: nearest
        uint64_t id = 0;
    };

    // The buffer drawn into; `pitch` in pixels. The clip is reset to the whole buffer.
    void setTarget(uint32_t* pixels, int width, int height, int pitch);
    bool hasTarget() const { return target_ != nullptr; }
    // Pixels outside [x0, x1) x [y0, y1) are left alone (clamped to the buffer).
    void setClip(int x0, int y0, int x1, int y1);
    void clearClip();
    // The whole buffer, whatever the clip. Done when next needed (finish(), or a draw that
    // does not cover the buffer with opaque pixels), so a full-screen background spares it.
    void fill(const Color4B& color);
    // The same for the pixels [x0, x1) x [y0, y1) only (clamped to the buffer): a part of the
    // picture drawn again.
    void fillRect(const Color4B& color, int x0, int y0, int x1, int y1);
    // Everything asked for is in the buffer (before anyone else reads or draws into it).
    void finish();

    // A quad in pixels (y down), corners in the renderer's order (bottom-left, bottom-right,
    // top-left, top-right of the picture); `source` null draws the vertex colour. False when
    // it is not a quad this class draws; nothing was drawn then.
    bool drawQuad(const Source* source, const Vertex corners[4], BlendMode mode);

    // Bytes held by remembered stretched pictures and margins (bounded).
    std::size_t cachedBytes() const { return cacheBytes_; }

  private:
    // A stretched picture (pixels) or a frame's rows as they are in the texture (no pixels),
    // with the first and last+1 non-transparent column of each row.
    struct Entry {
        uint64_t id = 0;
        float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        int w = 0, h = 0;
        bool linear = false;
        uint64_t lastUse = 0;
        std::vector<uint32_t> pixels;
        std::vector<uint16_t> first, end;
        std::size_t bytes() const { return pixels.size() * 4 + first.size() * 4; }
    };
    bool drawUpright(const Source& src, const Vertex c[4], BlendMode mode, const Color4B& tint);
    bool drawAffine(const Source* src, const Vertex c[4], BlendMode mode, const Color4B& tint);
    const Entry& stretched(const Source& src, float u0, float u1, float v0, float v1, int uMin,
                           int uMax, int vMin, int vMax, int w, int h);
    const Entry& margins(const Source& src, int uMin, int uMax, int vMin, int vMax);
    Entry& remember(Entry&& e);
    void blendRow(uint32_t* dst, const uint32_t* src, int n, BlendMode mode,
                  const Color4B& tint) const;
    // One colour over n pixels: what blendRow does with a row of that colour and no tint,
    // without the row (colour layers, the dimming behind a pop-up).
    static void blendSolid(uint32_t* dst, int n, uint32_t colour, BlendMode mode);

    uint32_t* target_ = nullptr;
    int width_ = 0, height_ = 0, pitch_ = 0;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
    bool fillPending_ = false;
    uint32_t fillColour_ = 0;
    int fillX0_ = 0, fillY0_ = 0, fillX1_ = 0, fillY1_ = 0;
    std::vector<Entry> cache_;
    std::size_t cacheBytes_ = 0;
    uint64_t useClock_ = 0;
    Entry scratch_;  // a picture that has no id to be remembered by
    // Per-picture column tables and one row of sampled texels, kept to spare allocations.
    std::vector<int> col0_, col1_, rowIdx0_, rowIdx1_;
    std::vector<uint16_t> colFrac_, rowFrac_;
    std::vector<uint32_t> row_;
};

}  // namespace eng
