// Renderer: merges quads into runs and draws each run with one SDL_RenderGeometry call on
// a non-indexed triangle list (see the header for why not indexed), or, on a surface of its
// own, draws the run's quads itself and hands SDL the rest in order.
#include "engine/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/Log.h"
#include "engine/SoftwareRasterizer.h"
#include "engine/Texture2D.h"

namespace eng {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color),
              "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord),
              "Vertex must match SDL_Vertex");

namespace {
Renderer* gActive = nullptr;

// The pairs that have a mode of their own, by mode number - kFirstCustomBlend.
std::vector<BlendFunc>& customPairs() {
    static std::vector<BlendFunc> pairs;
    return pairs;
}
constexpr std::size_t kMostCustomPairs = 255 - kFirstCustomBlend;

// Pairs already reported, so that each is said once.
bool firstReport(std::vector<BlendFunc>& seen, const BlendFunc& f) {
    if (std::find(seen.begin(), seen.end(), f) != seen.end()) return false;
    seen.push_back(f);
    return true;
}

bool sdlFactor(unsigned gl, SDL_BlendFactor& out) {
    static const std::pair<unsigned, SDL_BlendFactor> kFactors[] = {
        {BlendFunc::kZero, SDL_BLENDFACTOR_ZERO},
        {BlendFunc::kOne, SDL_BLENDFACTOR_ONE},
        {BlendFunc::kSrcColor, SDL_BLENDFACTOR_SRC_COLOR},
        {BlendFunc::kOneMinusSrcColor, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR},
        {BlendFunc::kSrcAlpha, SDL_BLENDFACTOR_SRC_ALPHA},
        {BlendFunc::kOneMinusSrcAlpha, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA},
        {BlendFunc::kDstAlpha, SDL_BLENDFACTOR_DST_ALPHA},
        {BlendFunc::kOneMinusDstAlpha, SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA},
        {BlendFunc::kDstColor, SDL_BLENDFACTOR_DST_COLOR},
        {BlendFunc::kOneMinusDstColor, SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR},
    };
    for (const auto& [factor, sdl] : kFactors)
        if (factor == gl) {
            out = sdl;
            return true;
        }
    return false;
}

const char* nameOf(BlendMode m) {
    switch (m) {
        case BlendMode::Additive:
            return "additive";
        case BlendMode::None:
            return "replacing";
        default:
            return "by alpha";
    }
}

SDL_BlendMode standardSdlBlend(BlendMode m) {
    switch (m) {
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

// The pair of a custom mode, or null for the three standard ones.
const BlendFunc* customPairOf(BlendMode m) {
    const std::size_t i = std::size_t(m);
    if (i < kFirstCustomBlend || i - kFirstCustomBlend >= customPairs().size()) return nullptr;
    return &customPairs()[i - kFirstCustomBlend];
}

SDL_BlendMode sdlBlend(BlendMode m) {
    const BlendFunc* pair = customPairOf(m);
    if (!pair) return standardSdlBlend(m);
    SDL_BlendFactor src = SDL_BLENDFACTOR_ONE, dst = SDL_BLENDFACTOR_ZERO;
    sdlFactor(pair->src, src);
    sdlFactor(pair->dst, dst);
    // Alpha is kept as plain alpha blending keeps it.
    return SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Applies `m` to a texture (or to solid drawing); a custom mode the renderer refuses falls
// back to the pair's nearest standard mode, said once per pair.
void applyBlend(SDL_Renderer* sdl, SDL_Texture* tex, BlendMode m) {
    auto set = [sdl, tex](SDL_BlendMode mode) {
        return tex ? SDL_SetTextureBlendMode(tex, mode) : SDL_SetRenderDrawBlendMode(sdl, mode);
    };
    const BlendFunc* pair = customPairOf(m);
    if (set(sdlBlend(m)) == 0 || !pair) return;
    static std::vector<BlendFunc> refused;
    const BlendMode fallback = pair->nearest();
    if (firstReport(refused, *pair))
        Log::print("Renderer: this renderer cannot draw the blend pair %u/%u; it is drawn %s",
                   pair->src, pair->dst, nameOf(fallback));
    set(standardSdlBlend(fallback));
}

// The six vertices SDL is given for a quad (corners in pixels).
//
// SDL's software renderer turns two triangles that form an upright rectangle on screen into
// a plain copy taken from the texture coordinates at its top-left and bottom-right corners.
// That is right while the texture runs along the screen's axes (flips included) but wrong
// when it runs across them: a frame stored turned in its atlas, or a sprite turned by a
// quarter. Those quads are split along the screen's other diagonal, which SDL does not take
// for a rectangle, and drawn as triangles.
void sdlQuad(const Vertex p[4], Vertex out[6]) {
    int order[6] = {0, 1, 2, 1, 3, 2};  // bottom-left, bottom-right, top-left; br, tr, tl
    const bool upright = (p[0].pos.y == p[1].pos.y && p[2].pos.y == p[3].pos.y &&
                          p[0].pos.x == p[2].pos.x && p[1].pos.x == p[3].pos.x) ||
                         (p[0].pos.x == p[1].pos.x && p[2].pos.x == p[3].pos.x &&
                          p[0].pos.y == p[2].pos.y && p[1].pos.y == p[3].pos.y);
    if (upright) {
        // Along the first edge the screen moves in x (or y); the texture must move in u (or v).
        const bool edgeAlongX = p[0].pos.y == p[1].pos.y;
        const float du = std::fabs(p[1].uv.x - p[0].uv.x), dv = std::fabs(p[1].uv.y - p[0].uv.y);
        if (edgeAlongX ? dv > du : du > dv) {
            // The diagonal shared by both triangles must not join the screen's top-left and
            // bottom-right corners; of corners 0 and 3 (or 1 and 2), pick the other pair.
            auto tlbr = [&](int i, int j) {
                return (p[i].pos.x < p[j].pos.x) == (p[i].pos.y < p[j].pos.y);
            };
            if (tlbr(1, 2)) {
                const int alt[6] = {0, 1, 3, 0, 3, 2};  // share corners 0 and 3
                std::copy(alt, alt + 6, order);
            }
        }
    }
    for (int i = 0; i < 6; ++i) out[i] = p[order[i]];
}

}  // namespace

struct detail::Span {
    int x0, y0, x1, y1;
    long long area() const { return (long long)(x1 - x0) * (y1 - y0); }
};

namespace {
using Span = detail::Span;

Span spanOf(const PixelRect& r) {
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}
PixelRect rectOf(const Span& s) {
    return {s.x0, s.y0, std::max(0, s.x1 - s.x0), std::max(0, s.y1 - s.y0)};
}
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const Span x{std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.x + a.w, b.x + b.w),
                 std::min(a.y + a.h, b.y + b.h)};
    return rectOf(x);
}
bool empty(const PixelRect& r) {
    return r.w <= 0 || r.h <= 0;
}
bool operator==(const PixelRect& a, const PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Damage is gathered on a grid of tiles this many pixels wide and high (a tile a box reaches
// is drawn again whole), and the output redrawn whole when it covers this share of it (a part
// costs little more than the whole, and clears and copies only what it covers).
constexpr int kTile = 32;
constexpr double kWholeShare = 0.7;
// Each rectangle is one pass over the frame's draws: past this many, coarser tiles.
constexpr std::size_t kMostDamageRects = 48;
constexpr int kGapTiles = 2;

// The tiles that the boxes reach, as rectangles: runs of tiles along each row, a run that
// spans the same tiles as the one above it joined to it. Returns the tiles' share of w x h.
double tileDamage(const std::vector<Span>& boxes, int w, int h, int tile,
                  std::vector<uint8_t>& marks, std::vector<PixelRect>& out) {
    out.clear();
    const int tw = (w + tile - 1) / tile, th = (h + tile - 1) / tile;
    marks.assign(std::size_t(tw) * std::size_t(th), 0);
    for (const Span& b : boxes) {
        const int x0 = std::clamp(b.x0, 0, w), x1 = std::clamp(b.x1, 0, w);
        const int y0 = std::clamp(b.y0, 0, h), y1 = std::clamp(b.y1, 0, h);
        if (x0 >= x1 || y0 >= y1) continue;
        for (int ty = y0 / tile; ty <= (y1 - 1) / tile; ++ty)
            for (int tx = x0 / tile; tx <= (x1 - 1) / tile; ++tx)
                marks[std::size_t(ty) * tw + tx] = 1;
    }
    std::size_t open = 0;  // out[open..] reach down to the row above (a taken one: w 0)
    for (int ty = 0; ty < th; ++ty) {
        const std::size_t rowStart = out.size();
        const int y = ty * tile, yEnd = std::min(h, y + tile);
        for (int tx = 0; tx < tw;) {
            if (!marks[std::size_t(ty) * tw + tx]) {
                ++tx;
                continue;
            }
            // A run takes in gaps of up to kGapTiles: a row drawn in one piece costs less
            // than in several short ones.
            int end = tx;
            for (int next = tx; next < tw && next <= end + kGapTiles; ++next)
                if (marks[std::size_t(ty) * tw + next]) end = next + 1;
            const int x = tx * tile, xEnd = std::min(w, end * tile);
            bool joined = false;
            for (std::size_t i = open; i < rowStart; ++i) {
                const PixelRect r = out[i];
                if (r.x == x && r.x + r.w == xEnd && r.y + r.h == y) {
                    // Kept open for the next row: moved to this row's part of the list.
                    out[i].w = 0;
                    out.push_back({r.x, r.y, r.w, yEnd - r.y});
                    joined = true;
                    break;
                }
            }
            if (!joined) out.push_back({x, y, xEnd - x, yEnd - y});
            tx = end;
        }
        open = rowStart;
    }
    std::erase_if(out, [](const PixelRect& r) { return r.w <= 0; });
    long long area = 0;
    for (const PixelRect& r : out) area += (long long)r.w * r.h;
    return double(area) / (double(w) * double(h));
}
}  // namespace

BlendMode BlendFunc::nearest() const {
    if (src == kOne && dst == kZero) return BlendMode::None;
    if (dst == kOne || dst == kDstAlpha || dst == kOneMinusSrcColor) return BlendMode::Additive;
    return BlendMode::Alpha;
}

BlendMode BlendFunc::toBlendMode(const char* what) const {
    if (src == kSrcAlpha && dst == kOneMinusSrcAlpha) return BlendMode::Alpha;
    if (src == kSrcAlpha && dst == kOne) return BlendMode::Additive;
    if (src == kOne && dst == kZero) return BlendMode::None;
    auto& pairs = customPairs();
    auto it = std::find(pairs.begin(), pairs.end(), *this);
    if (it != pairs.end()) return BlendMode(kFirstCustomBlend + (it - pairs.begin()));
    SDL_BlendFactor unused;
    if (sdlFactor(src, unused) && sdlFactor(dst, unused) && pairs.size() < kMostCustomPairs) {
        pairs.push_back(*this);
        return BlendMode(kFirstCustomBlend + pairs.size() - 1);
    }
    static std::vector<BlendFunc> reported;
    if (firstReport(reported, *this))
        Log::print("Renderer: the blend pair %u/%u%s%s cannot be drawn as written; it is drawn %s",
                   src, dst, what ? " of " : "", what ? what : "", nameOf(nearest()));
    return nearest();
}

BlendFunc BlendFunc::fromBlendMode(BlendMode mode) {
    if (const BlendFunc* pair = customPairOf(mode)) return *pair;
    switch (mode) {
        case BlendMode::Additive:
            return {kSrcAlpha, kOne};
        case BlendMode::None:
            return {kOne, kZero};
        default:
            return {kSrcAlpha, kOneMinusSrcAlpha};
    }
}

Renderer::Renderer(SDL_Renderer* sdl, SDL_Surface* ownTarget)
    : sdl_(sdl), previousActive_(gActive) {
    gActive = this;
    run_.reserve(6 * 1024);
    if (sdl_) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(sdl_, &w, &h) == 0 && w > 0 && h > 0) setOutputSize(w, h);
        setOwnTarget(ownTarget);
    }
}

void Renderer::setOwnTarget(SDL_Surface* t) {
    if (t == ownSurface_ && (!t || (t->pixels == ownPixels_ && t->w == ownW_ && t->h == ownH_ &&
                                    t->pitch == ownPitch_)))
        return;
    flushRun();
    if (raster_) raster_->finish();
    ownSurface_ = nullptr;
    ownPixels_ = nullptr;
    SDL_RendererInfo info;
    const bool usable = t && t->pixels && sdl_ &&
                        (t->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                         t->format->format == SDL_PIXELFORMAT_RGB888) &&
                        !SDL_MUSTLOCK(t) && SDL_GetRendererInfo(sdl_, &info) == 0 &&
                        (info.flags & SDL_RENDERER_SOFTWARE);
    redrawAll_ = true;
    if (!usable) {
        raster_.reset();
        recording_ = deferred_ = false;  // what was recorded has nowhere to go
        frame_.clear();
        return;
    }
    if (!raster_) raster_ = std::make_unique<SoftwareRasterizer>();
    raster_->setTarget(static_cast<uint32_t*>(t->pixels), t->w, t->h, t->pitch / 4);
    ownSurface_ = t;
    ownPixels_ = t->pixels;
    ownW_ = t->w;
    ownH_ = t->h;
    ownPitch_ = t->pitch;
}

Renderer::~Renderer() {
    if (gActive == this) gActive = previousActive_;
    // SDL frees its textures with the renderer; ours must not keep the handles.
    if (sdl_) Texture2D::contextDestroyed(sdl_);
}

Renderer* Renderer::active() {
    return gActive;
}

void Renderer::setDesignSize(const Size& design) {
    flushRun();
    if (design.width > 0 && design.height > 0) design_ = design;
    place();
}

void Renderer::setOutputSize(int pixelsWide, int pixelsHigh) {
    flushRun();
    if (pixelsWide > 0 && pixelsHigh > 0) {
        outW_ = pixelsWide;
        outH_ = pixelsHigh;
    }
    place();
}

void Renderer::place() {
    if (targets_.empty()) {
        // The window keeps the design's shape: one scale, centred, bars around.
        view_ = Letterbox::fit(design_, float(outW_), float(outH_));
        sx_ = sy_ = view_.scale;
        ox_ = view_.x;
        oy_ = view_.y;
        // Another placement moves every picture and the bars: nothing left can be kept.
        const float placed[6] = {sx_, ox_, oy_, view_.width, view_.height, float(outW_ + outH_)};
        if (std::memcmp(placed, placedTop_, sizeof placed) != 0) {
            std::memcpy(placedTop_, placed, sizeof placed);
            redrawAll_ = true;
        }
    } else {
        // A render texture is made for its design: stretched over the whole of it.
        view_ = Letterbox{0.f, 0.f, 1.f, float(outW_), float(outH_)};
        sx_ = float(outW_) / design_.width;
        sy_ = float(outH_) / design_.height;
        ox_ = oy_ = 0.f;
    }
}

bool Renderer::hasBars() const {
    return targets_.empty() && view_.hasBars(float(outW_), float(outH_));
}

void Renderer::beginFrame(const Color4B& c) {
    run_.clear();
    shapes_.clear();
    runTexture_ = nullptr;
    clips_.clear();
    drawCalls_ = 0;
    culled_ = 0;
    frame_.clear();
    recording_ = deferred_ = raster_ && targets_.empty();
    if (sdl_) SDL_RenderSetClipRect(sdl_, nullptr);
    clear(c);
    applyClip();
}

void Renderer::endFrame() {
    flushRun();
    while (!targets_.empty()) {
        Log::print("Renderer: a render target was left open at the end of the frame");
        popTarget();
    }
    if (!clips_.empty()) {
        clips_.clear();
        applyClip();
    }
    if (recording_) {
        recording_ = false;
        findDamage();
        if (deferred_) redraw();
        deferred_ = false;
        long long drawn = 0;
        for (const PixelRect& p : damage_.rects) drawn += (long long)p.w * p.h;
        const double all = double(ownW_) * double(ownH_);
        redrawnShareSum_ += damage_.whole ? 1.0 : all > 0 ? double(drawn) / all : 0.0;
        ++ownFrames_;
        std::swap(frame_, last_);
    } else {
        damage_.whole = true;
        damage_.rects.clear();
    }
    if (raster_) raster_->finish();
    fillBars();
    lastFrameDrawCalls_ = drawCalls_;
}

void Renderer::record(const Command& c) {
    frame_.commands.push_back(c);
}

namespace {
// The pixels a shape of `count` vertices may touch (a pixel beyond, for the rounding of
// whoever draws it), within `clip`.
PixelRect boxOf(const Vertex* v, std::size_t count, const PixelRect& clip) {
    if (count == 0) return {};
    float x0 = v[0].pos.x, x1 = x0, y0 = v[0].pos.y, y1 = y0;
    for (std::size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, v[i].pos.x);
        x1 = std::max(x1, v[i].pos.x);
        y0 = std::min(y0, v[i].pos.y);
        y1 = std::max(y1, v[i].pos.y);
    }
    const auto lo = [](float t) { return int(std::max(-1e6f, std::floor(t))) - 1; };
    const auto hi = [](float t) { return int(std::min(1e6f, std::ceil(t))) + 1; };
    return intersect(clip, rectOf(Span{lo(x0), lo(y0), hi(x1), hi(y1)}));
}

void addBox(std::vector<Span>& spans, const PixelRect& box) {
    if (!empty(box)) spans.push_back(spanOf(box));
}
}  // namespace

void Renderer::compareWithLast(std::size_t i, std::vector<Span>& spans) const {
    const bool inNew = i < frame_.commands.size(), inOld = i < last_.commands.size();
    const Command* a = inNew ? &frame_.commands[i] : nullptr;
    const Command* b = inOld ? &last_.commands[i] : nullptr;
    const bool comparable = a && b && !a->unknown && !b->unknown && a->isFill == b->isFill &&
                            a->texture == b->texture && a->version == b->version &&
                            a->blend == b->blend && a->clip == b->clip;
    if (!comparable) {
        if (b) addBox(spans, b->box);
        if (a) addBox(spans, a->box);
        return;
    }
    if (a->isFill) {
        if (!(a->fill == b->fill)) addBox(spans, a->box), addBox(spans, b->box);
        return;
    }
    // Same texture, blend and clip: shape by shape, in drawing order. A shape that differs
    // damages where it was and where it is; once the shapes stop matching in size, the rest.
    const Vertex* va = &frame_.vertices[a->firstVertex];
    const Vertex* vb = &last_.vertices[b->firstVertex];
    const uint32_t* sa = &frame_.shapes[a->firstShape];
    const uint32_t* sb = &last_.shapes[b->firstShape];
    const PixelRect* ba = &frame_.boxes[a->firstShape];
    const PixelRect* bb = &last_.boxes[b->firstShape];
    std::size_t k = 0;
    const std::size_t common = std::min(a->shapeCount, b->shapeCount);
    for (; k < common && sa[k] == sb[k]; ++k) {
        if (std::memcmp(va, vb, sizeof(Vertex) * sa[k]) != 0) {
            addBox(spans, ba[k]);
            addBox(spans, bb[k]);
        }
        va += sa[k];
        vb += sb[k];
    }
    for (std::size_t j = k; j < a->shapeCount; ++j) addBox(spans, ba[j]);
    for (std::size_t j = k; j < b->shapeCount; ++j) addBox(spans, bb[j]);
}

void Renderer::findDamage() {
    damage_.rects.clear();
    // Drawn as it came (see flush) or nothing to compare with: all of it.
    damage_.whole = redrawAll_ || !deferred_;
    redrawAll_ = false;
    if (damage_.whole) return;
    // A pixel outside every box below is touched by the same shapes, in the same order, as
    // last frame.
    std::vector<Span>& spans = spans_;
    spans.clear();
    const std::size_t n = std::max(frame_.commands.size(), last_.commands.size());
    for (std::size_t i = 0; i < n; ++i) compareWithLast(i, spans);
    if (spans.empty()) return;
    double share = 0;
    for (int tile = kTile;; tile *= 2) {
        share = tileDamage(spans, ownW_, ownH_, tile, tileMarks_, damage_.rects);
        if (damage_.rects.size() <= kMostDamageRects) break;
    }
    // The bars are their own: filled again only when their colour changes (fillBars).
    if (hasBars()) {
        const PixelRect inside = unbarred();
        for (PixelRect& p : damage_.rects) p = intersect(p, inside);
        std::erase_if(damage_.rects, [](const PixelRect& p) { return empty(p); });
    }
    if (share >= kWholeShare) {
        damage_.whole = true;
        damage_.rects.clear();
    }
}

void Renderer::redraw() {
    const PixelRect all{0, 0, ownW_, ownH_};
    const std::vector<PixelRect> wholeOutput{all};
    for (const PixelRect& area : damage_.whole ? wholeOutput : damage_.rects) {
        for (const Command& c : frame_.commands) {
            const PixelRect clip = intersect(c.clip, area);
            if (empty(clip) || empty(intersect(c.box, area))) continue;
            setPixelClip(clip);
            if (c.isFill) {
                syncSdl();
                raster_->fillRect(c.fill, clip.x, clip.y, clip.x + clip.w, clip.y + clip.h);
                continue;
            }
            drawShapes(c.texture, c.blend, &frame_.vertices[c.firstVertex],
                       &frame_.shapes[c.firstShape], c.shapeCount, damage_.whole ? nullptr : &area,
                       &frame_.boxes[c.firstShape]);
        }
    }
    applyClip();
}

void Renderer::setPixelClip(const PixelRect& r) {
    raster_->setClip(r.x, r.y, r.x + r.w, r.y + r.h);
    // SDL is told only before it draws (submit): most redrawn parts it never draws into,
    // and each clip it is told is a command it queues and carries out.
    sdlClip_ = r;
    sdlClipOwed_ = true;
}

void Renderer::clear(const Color4B& c) {
    flushRun();
    if (!sdl_) return;
    if (drawingOwn()) {
        if (recording_) {
            Command f;
            f.isFill = true;
            f.fill = c;
            f.clip = f.box = PixelRect{0, 0, ownW_, ownH_};
            record(f);
        }
        if (!deferred_) {
            syncSdl();
            raster_->fill(c);
        }
        return;
    }
    sdlPending_ = true;
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(sdl_);
    applyClip();
}

void Renderer::toPixels(Vertex& v) const {
    v.pos.x = ox_ + v.pos.x * sx_;
    v.pos.y = oy_ + (design_.height - v.pos.y) * sy_;
}

bool Renderer::beginRun(Texture2D* texture, BlendMode blend) {
    if (!run_.empty() && (texture != runTexture_ || blend != runBlend_)) flushRun();
    runTexture_ = texture;
    runBlend_ = blend;
    return true;
}

void Renderer::drawQuad(Texture2D* texture, const Vertex c[4], BlendMode blend) {
    // A quad wholly outside the design area costs SDL a setup for nothing.
    float minX = std::min({c[0].pos.x, c[1].pos.x, c[2].pos.x, c[3].pos.x});
    float maxX = std::max({c[0].pos.x, c[1].pos.x, c[2].pos.x, c[3].pos.x});
    float minY = std::min({c[0].pos.y, c[1].pos.y, c[2].pos.y, c[3].pos.y});
    float maxY = std::max({c[0].pos.y, c[1].pos.y, c[2].pos.y, c[3].pos.y});
    if (maxX < 0.f || maxY < 0.f || minX > design_.width || minY > design_.height) {
        ++culled_;
        return;
    }
    // An opaque picture at full opacity covers what is beneath: a copy, not a blend.
    if (blend == BlendMode::Alpha && texture && texture->isOpaque() && c[0].color.a == 255 &&
        c[1].color.a == 255 && c[2].color.a == 255 && c[3].color.a == 255)
        blend = BlendMode::None;
    beginRun(texture, blend);
    Vertex p[4] = {c[0], c[1], c[2], c[3]};
    for (Vertex& q : p) toPixels(q);
    if (drawingOwn()) {
        run_.insert(run_.end(), p, p + 4);
        shapes_.push_back(4);
        return;
    }
    std::size_t n = run_.size();
    run_.resize(n + 6);
    sdlQuad(p, &run_[n]);
}

void Renderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int count,
                             BlendMode blend) {
    if (!vertices || count < 3) return;
    count -= count % 3;
    beginRun(texture, blend);
    std::size_t n = run_.size();
    run_.insert(run_.end(), vertices, vertices + count);
    for (std::size_t i = n; i < run_.size(); ++i) toPixels(run_[i]);
    if (drawingOwn()) shapes_.push_back(uint32_t(count));
}

void Renderer::flush() {
    flushRun();
    if (deferred_) {
        // Wanted in the output now: what was recorded is drawn whole, the rest as it comes.
        deferred_ = false;
        damage_.whole = true;
        redraw();
    }
    if (raster_) raster_->finish();
}

void Renderer::flushRun() {
    if (run_.empty()) return;
    ++drawCalls_;
    if (!shapes_.empty()) {
        if (recording_) {
            Command c;
            c.texture = runTexture_;
            c.blend = runBlend_;
            if (runTexture_) {
                runTexture_->texels(sdl_);  // made now if not yet, so its version is known
                c.version = runTexture_->texelsId();
                c.unknown = runTexture_->isRenderTarget() || c.version == 0;
            }
            c.firstVertex = uint32_t(frame_.vertices.size());
            c.vertexCount = uint32_t(run_.size());
            c.firstShape = uint32_t(frame_.shapes.size());
            c.shapeCount = uint32_t(shapes_.size());
            frame_.vertices.insert(frame_.vertices.end(), run_.begin(), run_.end());
            frame_.shapes.insert(frame_.shapes.end(), shapes_.begin(), shapes_.end());
            c.clip = clipPx_;
            Span all{0, 0, 0, 0};
            std::size_t at = 0;
            for (uint32_t n : shapes_) {
                const PixelRect b = boxOf(&run_[at], n, clipPx_);
                at += n;
                frame_.boxes.push_back(b);
                if (empty(b)) continue;
                const Span s = spanOf(b);
                all = all.x1 > all.x0 ? Span{std::min(all.x0, s.x0), std::min(all.y0, s.y0),
                                             std::max(all.x1, s.x1), std::max(all.y1, s.y1)}
                                      : s;
            }
            c.box = rectOf(all);
            record(c);
        }
        if (!deferred_)
            drawShapes(runTexture_, runBlend_, run_.data(), shapes_.data(), shapes_.size());
        shapes_.clear();
    } else if (sdl_) {
        submit(runTexture_, runBlend_, run_.data(), run_.size());
    }
    run_.clear();
}

void Renderer::submit(Texture2D* texture, BlendMode blend, const Vertex* vertices,
                      std::size_t count) {
    SDL_Texture* tex = texture ? texture->sdlTexture(sdl_) : nullptr;
    if (texture && !tex) return;
    if (raster_) raster_->finish();  // a clear still owed goes beneath
    if (sdlClipOwed_) {
        // SDL treats an empty rectangle as "no clip"; clip to a pixel outside instead.
        const PixelRect& r = sdlClip_;
        const SDL_Rect px = empty(r) ? SDL_Rect{-2, -2, 1, 1} : SDL_Rect{r.x, r.y, r.w, r.h};
        SDL_RenderSetClipRect(sdl_, &px);
        sdlClipOwed_ = false;
    }
    applyBlend(sdl_, tex, blend);
    SDL_RenderGeometry(sdl_, tex, reinterpret_cast<const SDL_Vertex*>(vertices), int(count),
                       nullptr, 0);
    sdlPending_ = true;
}

void Renderer::syncSdl() {
    // Our pixels go straight into the surface; what SDL was given before must be there first.
    if (sdlPending_) SDL_RenderFlush(sdl_);
    sdlPending_ = false;
}

void Renderer::drawShapes(Texture2D* texture, BlendMode blend, const Vertex* vertices,
                          const uint32_t* shapes, std::size_t shapeCount, const PixelRect* only,
                          const PixelRect* boxes) {
    SoftwareRasterizer::Source source;
    const SoftwareRasterizer::Source* src = nullptr;
    // Render targets live inside SDL, and other blend pairs are SDL's to draw or refuse.
    bool own = std::size_t(blend) < kFirstCustomBlend;
    if (texture && texture->isRenderTarget()) {
        own = false;
    } else if (texture) {
        source.pixels = texture->texels(sdl_);
        source.width = source.pitch = texture->getPixelsWide();
        source.height = texture->getPixelsHigh();
        source.linear = !texture->isAliased();
        source.id = texture->texelsId();
        src = &source;
        if (!source.pixels) return;  // nothing to draw from (logged when it was made)
    }
    std::size_t at = 0;
    for (std::size_t k = 0; k < shapeCount; ++k) {
        const uint32_t n = shapes[k];
        const Vertex* v = vertices + at;
        at += n;
        if (only && boxes && empty(intersect(boxes[k], *only))) continue;
        if (n == 4 && own) {
            if (!sdlRun_.empty()) {
                submit(texture, blend, sdlRun_.data(), sdlRun_.size());
                sdlRun_.clear();
            }
            syncSdl();
            if (raster_->drawQuad(src, v, blend)) continue;
        }
        if (n == 4) {
            Vertex six[6];
            sdlQuad(v, six);
            sdlRun_.insert(sdlRun_.end(), six, six + 6);
        } else {
            sdlRun_.insert(sdlRun_.end(), v, v + n);
        }
    }
    if (!sdlRun_.empty()) submit(texture, blend, sdlRun_.data(), sdlRun_.size());
    sdlRun_.clear();
}

void Renderer::pushClip(const Rect& designRect) {
    flushRun();
    Rect r = designRect;
    if (!clips_.empty()) {
        const Rect& top = clips_.back();
        float x0 = std::max(r.getMinX(), top.getMinX()), y0 = std::max(r.getMinY(), top.getMinY());
        float x1 = std::min(r.getMaxX(), top.getMaxX()), y1 = std::min(r.getMaxY(), top.getMaxY());
        r = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    clips_.push_back(r);
    applyClip();
}

void Renderer::popClip() {
    flushRun();
    if (clips_.empty()) {
        Log::print("Renderer: popClip without a clip");
        return;
    }
    clips_.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    if (!sdl_) return;
    sdlClipOwed_ = false;
    // With bars, nothing is drawn outside the design area (pictures placed off screen).
    const bool bars = hasBars();
    if (clips_.empty() && !bars) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        if (raster_) raster_->clearClip();
        clipPx_ = PixelRect{0, 0, raster_ ? ownW_ : outW_, raster_ ? ownH_ : outH_};
        return;
    }
    const Rect r = clips_.empty() ? Rect(0, 0, design_.width, design_.height) : clips_.back();
    int x0 = int(std::floor(ox_ + r.getMinX() * sx_ + 0.5f));
    int x1 = int(std::floor(ox_ + r.getMaxX() * sx_ + 0.5f));
    int yTop = int(std::floor(oy_ + (design_.height - r.getMaxY()) * sy_ + 0.5f));
    int yBottom = int(std::floor(oy_ + (design_.height - r.getMinY()) * sy_ + 0.5f));
    if (bars) {
        x0 = std::max(x0, int(ox_));
        yTop = std::max(yTop, int(oy_));
        x1 = std::min(x1, int(std::floor(ox_ + view_.width + 0.5f)));
        yBottom = std::min(yBottom, int(std::floor(oy_ + view_.height + 0.5f)));
    }
    SDL_Rect px{x0, yTop, std::max(0, x1 - x0), std::max(0, yBottom - yTop)};
    if (raster_) raster_->setClip(px.x, px.y, px.x + px.w, px.y + px.h);
    clipPx_ = intersect(PixelRect{px.x, px.y, px.w, px.h},
                        PixelRect{0, 0, raster_ ? ownW_ : outW_, raster_ ? ownH_ : outH_});
    if (px.w == 0 || px.h == 0) {
        // SDL treats an empty rectangle as "no clip"; clip to a pixel outside instead.
        px = SDL_Rect{-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(sdl_, &px);
}

PixelRect Renderer::unbarred() const {
    if (!hasBars()) return PixelRect{0, 0, outW_, outH_};
    // The whole pixels the design area covers; a pixel it covers in part is bar.
    const int vx = int(std::ceil(ox_)), vy = int(std::ceil(oy_));
    const int vw = std::max(1, int(std::floor(ox_ + view_.width)) - vx);
    const int vh = std::max(1, int(std::floor(oy_ + view_.height)) - vy);
    return PixelRect{vx, vy, vw, vh};
}

void Renderer::fillBars() {
    if (!sdl_ || !hasBars()) {
        barColours_.clear();
        return;
    }
    flush();
    // Each bar takes the average colour of a line of the design area beside it, so the scene's
    // background seems to go on into it. The line lies a little inside the edge (1/80 of the
    // width): what a scene lays along its very edge, a warning frame that blinks red, must not
    // flood the bars.
    const PixelRect inside = unbarred();
    const int vx = inside.x, vy = inside.y, vw = inside.w, vh = inside.h;
    const int in = std::min(vw / 80, std::min(vw, vh) / 2);
    struct Bar {
        SDL_Rect fill, edge;
    };
    std::vector<Bar> bars;
    if (vx > 0 || vx + vw < outW_) {
        bars.push_back({{0, 0, vx, outH_}, {vx + in, vy, 1, vh}});
        bars.push_back({{vx + vw, 0, outW_ - vx - vw, outH_}, {vx + vw - 1 - in, vy, 1, vh}});
    }
    if (vy > 0 || vy + vh < outH_) {
        bars.push_back({{vx, 0, vw, vy}, {vx, vy + in, vw, 1}});
        bars.push_back({{vx, vy + vh, vw, outH_ - vy - vh}, {vx, vy + vh - 1 - in, vw, 1}});
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    std::vector<uint32_t> line;
    barColours_.resize(bars.size());
    for (std::size_t k = 0; k < bars.size(); ++k) {
        const Bar& b = bars[k];
        if (b.fill.w <= 0 || b.fill.h <= 0) continue;
        line.assign(std::size_t(b.edge.w) * std::size_t(b.edge.h), 0u);
        if (SDL_RenderReadPixels(sdl_, &b.edge, SDL_PIXELFORMAT_ARGB8888, line.data(),
                                 b.edge.w * 4) != 0)
            continue;
        uint64_t r = 0, g = 0, bl = 0;
        for (uint32_t p : line) {
            r += (p >> 16) & 0xff;
            g += (p >> 8) & 0xff;
            bl += p & 0xff;
        }
        const uint64_t n = line.size();
        const Color4B colour{Uint8(r / n), Uint8(g / n), Uint8(bl / n), 255};
        // A bar of the same colour is still there, unless the whole output was drawn again.
        if (!damage_.whole && colour == barColours_[k]) continue;
        barColours_[k] = colour;
        SDL_SetRenderDrawColor(sdl_, colour.r, colour.g, colour.b, 255);
        SDL_RenderFillRect(sdl_, &b.fill);
        if (!damage_.whole) damage_.rects.push_back({b.fill.x, b.fill.y, b.fill.w, b.fill.h});
    }
    sdlPending_ = true;
    applyClip();
}

void Renderer::pushTarget(Texture2D* target, const Size& design) {
    flushRun();
    targets_.push_back({target, design_, outW_, outH_, clips_});
    clips_.clear();
    if (sdl_) {
        SDL_Texture* tex = target ? target->sdlTexture(sdl_) : nullptr;
        if (SDL_SetRenderTarget(sdl_, tex) != 0)
            Log::print("Renderer: cannot draw into a texture: %s", SDL_GetError());
    }
    outW_ = target ? target->getPixelsWide() : outW_;
    outH_ = target ? target->getPixelsHigh() : outH_;
    setDesignSize(design);
    applyClip();
}

void Renderer::popTarget() {
    flushRun();
    if (targets_.empty()) {
        Log::print("Renderer: popTarget without a target");
        return;
    }
    TargetState s = targets_.back();
    targets_.pop_back();
    if (sdl_) {
        SDL_Texture* tex = nullptr;
        if (!targets_.empty() && targets_.back().target)
            tex = targets_.back().target->sdlTexture(sdl_);
        SDL_SetRenderTarget(sdl_, tex);
    }
    outW_ = s.outW;
    outH_ = s.outH;
    clips_ = s.clips;
    setDesignSize(s.design);
    applyClip();
}

}  // namespace eng
