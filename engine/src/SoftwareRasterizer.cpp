// SoftwareRasterizer: upright quads copied or stretched row by row, other quads sampled along
// their edges, every row blended eight pixels at a time (AVX2) or four (SSE2), where the
// machine has them.
// Pixel rules: a pixel is drawn when its centre lies inside the quad; texels are sampled at
// pixel centres and never outside the quad's own texture rectangle (atlas neighbours do not
// bleed in); a quad that maps one texel to one pixel is copied without filtering.
#include "engine/SoftwareRasterizer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VEG_RASTER_AVX2 1
#endif

namespace eng {

namespace {

// x / 255 rounded, exact for every product of two bytes.
inline uint32_t div255(uint32_t x) {
    return ((x + 128) * 257) >> 16;
}

constexpr uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

inline bool isWhite(const Color4B& t) {
    return t.r == 255 && t.g == 255 && t.b == 255 && t.a == 255;
}

// Linear mix of two ARGB texels, f in 0..256 (two channels per multiply).
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    const uint32_t ag = (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// One pixel, the same arithmetic as the four-wide loop.
inline uint32_t blendOne(uint32_t d, uint32_t s, BlendMode mode, const Color4B& t, bool white) {
    uint32_t sa = s >> 24, sr = (s >> 16) & 255, sg = (s >> 8) & 255, sb = s & 255;
    if (!white) {
        sa = div255(sa * t.a);
        sr = div255(sr * t.r);
        sg = div255(sg * t.g);
        sb = div255(sb * t.b);
    }
    if (mode == BlendMode::None) return pack(sa, sr, sg, sb);
    const uint32_t da = d >> 24, dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
    if (mode == BlendMode::Additive)
        return pack(da, std::min(255u, dr + div255(sr * sa)), std::min(255u, dg + div255(sg * sa)),
                    std::min(255u, db + div255(sb * sa)));
    const uint32_t k = 255 - sa;
    return pack(sa + div255(da * k), div255(sr * sa) + div255(dr * k),
                div255(sg * sa) + div255(dg * k), div255(sb * sa) + div255(db * k));
}

#if defined(__SSE2__)
inline __m128i div255x8(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}
// Alpha of each pixel in all four of its lanes (lanes of 16 bits, two pixels).
inline __m128i alphas(__m128i px16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF);
}
#endif

// One row's pixels to blend: n texels from src onto dst.
struct PixelRun {
    uint32_t* dst;
    const uint32_t* src;
    int n;
};

#if defined(VEG_RASTER_AVX2)
// The four-wide loop of blendRow eight pixels at a time, on machines that have AVX2 (the
// same arithmetic; the lanes of each 128-bit half are unpacked and packed back in place),
// over a batch of rows, each to its end.
__attribute__((target("avx2"))) inline __m256i div255x16(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}
__attribute__((target("avx2"))) inline __m256i alphas16(__m256i px) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px, 0xFF), 0xFF);
}
// Eight pixels, or the first of them where `lanes` says so (the end of a row): lanes past it
// are neither read (they come as transparent black) nor written.
__attribute__((target("avx2"))) inline __m256i load8(const uint32_t* p, bool part, __m256i lanes) {
    return part ? _mm256_maskload_epi32(reinterpret_cast<const int*>(p), lanes)
                : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
__attribute__((target("avx2"))) inline void store8(uint32_t* p, __m256i v, bool part,
                                                   __m256i lanes) {
    if (part)
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), lanes, v);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
__attribute__((target("avx2"))) void blendEight(const PixelRun* runs, int count, BlendMode mode,
                                                const Color4B& t, bool white) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha32 = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i alphaLanes =
        _mm256_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1);
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i tint = _mm256_setr_epi16(t.b, t.g, t.r, t.a, t.b, t.g, t.r, t.a, t.b, t.g, t.r,
                                           t.a, t.b, t.g, t.r, t.a);
    const __m256i order = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (const PixelRun* run = runs; run != runs + count; ++run) {
        uint32_t* const dst = run->dst;
        const uint32_t* const src = run->src;
        const int n = run->n;
        for (int i = 0; i < n; i += 8) {
            const bool part = n - i < 8;
            const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), order);
            const __m256i s = load8(src + i, part, lanes);
            const __m256i sa = _mm256_and_si256(s, alpha32);
            if (mode != BlendMode::None) {
                if (uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero))) == 0xFFFFFFFFu)
                    continue;
                if (white && mode == BlendMode::Alpha) {
                    const __m256i opaque = _mm256_cmpeq_epi32(sa, alpha32);
                    const uint32_t o = uint32_t(_mm256_movemask_epi8(opaque));
                    if (o == 0xFFFFFFFFu) {
                        store8(dst + i, s, part, lanes);
                        continue;
                    }
                    // Each pixel wholly there or not at all (colour-keyed sprites): a choice.
                    const __m256i clear = _mm256_cmpeq_epi32(sa, zero);
                    if ((o | uint32_t(_mm256_movemask_epi8(clear))) == 0xFFFFFFFFu) {
                        store8(dst + i, _mm256_blendv_epi8(load8(dst + i, part, lanes), s, opaque),
                               part, lanes);
                        continue;
                    }
                }
            }
            __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
            if (!white) {
                sl = div255x16(_mm256_mullo_epi16(sl, tint));
                sh = div255x16(_mm256_mullo_epi16(sh, tint));
            }
            __m256i out;
            if (mode == BlendMode::None) {
                out = _mm256_packus_epi16(sl, sh);
            } else {
                const __m256i al = alphas16(sl), ah = alphas16(sh);
                __m256i pl = div255x16(_mm256_mullo_epi16(sl, al));
                __m256i ph = div255x16(_mm256_mullo_epi16(sh, ah));
                const __m256i d = load8(dst + i, part, lanes);
                if (mode == BlendMode::Additive) {
                    pl = _mm256_andnot_si256(alphaLanes, pl);
                    ph = _mm256_andnot_si256(alphaLanes, ph);
                    out = _mm256_adds_epu8(_mm256_packus_epi16(pl, ph), d);
                } else {
                    pl = _mm256_or_si256(_mm256_andnot_si256(alphaLanes, pl),
                                         _mm256_and_si256(alphaLanes, sl));
                    ph = _mm256_or_si256(_mm256_andnot_si256(alphaLanes, ph),
                                         _mm256_and_si256(alphaLanes, sh));
                    const __m256i dl = _mm256_unpacklo_epi8(d, zero),
                                  dh = _mm256_unpackhi_epi8(d, zero);
                    const __m256i rl = _mm256_add_epi16(
                        pl, div255x16(_mm256_mullo_epi16(dl, _mm256_sub_epi16(c255, al))));
                    const __m256i rh = _mm256_add_epi16(
                        ph, div255x16(_mm256_mullo_epi16(dh, _mm256_sub_epi16(c255, ah))));
                    out = _mm256_packus_epi16(rl, rh);
                }
            }
            store8(dst + i, out, part, lanes);
        }
    }
}

bool haveAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

// n pixels of one colour. From a row of a 640-pixel surface up, x86's string store is the
// fastest way (it writes whole cache lines without reading them first): clearing a 640x480
// surface took 1.6x less time than with 16-byte stores, 2.5x less than one pixel at a time.
// Shorter runs (a damaged tile's rows) are quicker with vector stores.
void fillPixels(uint32_t* dst, std::size_t n, uint32_t colour) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    constexpr std::size_t kStringStoreFrom = 512;
    if (n >= kStringStoreFrom) {
        asm volatile("rep stosl" : "+D"(dst), "+c"(n) : "a"(colour) : "memory");
        return;
    }
#endif
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(int(colour));
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), c);
#endif
    for (; i < n; ++i) dst[i] = colour;
}

}  // namespace

void SoftwareRasterizer::setTarget(uint32_t* pixels, int width, int height, int pitch) {
    target_ = pixels;
    width_ = pixels ? std::max(0, width) : 0;
    height_ = pixels ? std::max(0, height) : 0;
    pitch_ = pitch;
    clearClip();
}

void SoftwareRasterizer::setClip(int x0, int y0, int x1, int y1) {
    clipX0_ = std::clamp(x0, 0, width_);
    clipY0_ = std::clamp(y0, 0, height_);
    clipX1_ = std::clamp(x1, clipX0_, width_);
    clipY1_ = std::clamp(y1, clipY0_, height_);
}

void SoftwareRasterizer::clearClip() {
    setClip(0, 0, width_, height_);
}

void SoftwareRasterizer::fill(const Color4B& c) {
    fillRect(c, 0, 0, width_, height_);
}

void SoftwareRasterizer::fillRect(const Color4B& c, int x0, int y0, int x1, int y1) {
    x0 = std::clamp(x0, 0, width_);
    y0 = std::clamp(y0, 0, height_);
    x1 = std::clamp(x1, x0, width_);
    y1 = std::clamp(y1, y0, height_);
    // A fill still owed elsewhere is done first, unless this one hides it.
    if (fillPending_ && !(x0 <= fillX0_ && y0 <= fillY0_ && x1 >= fillX1_ && y1 >= fillY1_))
        finish();
    fillColour_ = pack(c.a, c.r, c.g, c.b);
    fillX0_ = x0, fillY0_ = y0, fillX1_ = x1, fillY1_ = y1;
    fillPending_ = target_ != nullptr && x0 < x1 && y0 < y1;
}

void SoftwareRasterizer::finish() {
    if (!fillPending_) return;
    fillPending_ = false;
    const std::size_t w = std::size_t(fillX1_ - fillX0_);
    if (w == std::size_t(pitch_)) {  // whole rows of the buffer: one run
        fillPixels(target_ + std::size_t(fillY0_) * pitch_, w * std::size_t(fillY1_ - fillY0_),
                   fillColour_);
        return;
    }
    for (int y = fillY0_; y < fillY1_; ++y)
        fillPixels(target_ + std::size_t(y) * pitch_ + fillX0_, w, fillColour_);
}

void SoftwareRasterizer::blendRow(uint32_t* dst, const uint32_t* src, int n, BlendMode mode,
                                  const Color4B& t) const {
    const bool white = isWhite(t);
    if (mode == BlendMode::None && white) {
        std::memcpy(dst, src, std::size_t(n) * 4);
        return;
    }
    int i = 0;
#if defined(VEG_RASTER_AVX2)
    if (n >= 8 && haveAvx2()) {  // whole groups of eight; the rest four and one at a time
        i = n & ~7;
        const PixelRun run{dst, src, i};
        blendEight(&run, 1, mode, t, white);
    }
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha32 = _mm_set1_epi32(int(0xFF000000u));
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i tint = _mm_setr_epi16(t.b, t.g, t.r, t.a, t.b, t.g, t.r, t.a);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i sa = _mm_and_si128(s, alpha32);
        if (mode != BlendMode::None) {
            // Transparent margins cost a test, not a blend (a tint never raises alpha).
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
            if (white && mode == BlendMode::Alpha) {
                const __m128i opaque = _mm_cmpeq_epi32(sa, alpha32);
                const int o = _mm_movemask_epi8(opaque);
                if (o == 0xFFFF) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
                    continue;
                }
                if ((o | _mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero))) == 0xFFFF) {
                    __m128i* p = reinterpret_cast<__m128i*>(dst + i);
                    _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(opaque, s),
                                                     _mm_andnot_si128(opaque, _mm_loadu_si128(p))));
                    continue;
                }
            }
        }
        __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
        if (!white) {
            sl = div255x8(_mm_mullo_epi16(sl, tint));
            sh = div255x8(_mm_mullo_epi16(sh, tint));
        }
        __m128i out;
        if (mode == BlendMode::None) {
            out = _mm_packus_epi16(sl, sh);
        } else {
            const __m128i al = alphas(sl), ah = alphas(sh);
            // Colour times its alpha; the alpha lane itself is kept.
            __m128i pl = div255x8(_mm_mullo_epi16(sl, al));
            __m128i ph = div255x8(_mm_mullo_epi16(sh, ah));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
            if (mode == BlendMode::Additive) {
                pl = _mm_andnot_si128(alphaLanes, pl);
                ph = _mm_andnot_si128(alphaLanes, ph);
                out = _mm_adds_epu8(_mm_packus_epi16(pl, ph), d);
            } else {
                pl = _mm_or_si128(_mm_andnot_si128(alphaLanes, pl), _mm_and_si128(alphaLanes, sl));
                ph = _mm_or_si128(_mm_andnot_si128(alphaLanes, ph), _mm_and_si128(alphaLanes, sh));
                const __m128i dl = _mm_unpacklo_epi8(d, zero), dh = _mm_unpackhi_epi8(d, zero);
                const __m128i rl =
                    _mm_add_epi16(pl, div255x8(_mm_mullo_epi16(dl, _mm_sub_epi16(c255, al))));
                const __m128i rh =
                    _mm_add_epi16(ph, div255x8(_mm_mullo_epi16(dh, _mm_sub_epi16(c255, ah))));
                out = _mm_packus_epi16(rl, rh);
            }
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < n; ++i) {
        const uint32_t s = src[i];
        if (mode != BlendMode::None && (s >> 24) == 0) continue;
        dst[i] = white && mode == BlendMode::Alpha && (s >> 24) == 255
                     ? s
                     : blendOne(dst[i], s, mode, t, white);
    }
}

void SoftwareRasterizer::blendSolid(uint32_t* dst, int n, uint32_t colour, BlendMode mode) {
    const uint32_t sa = colour >> 24;
    if (mode == BlendMode::None || (mode == BlendMode::Alpha && sa == 255)) {
        fillPixels(dst, std::size_t(n), colour);
        return;
    }
    if (sa == 0) return;
    // The source's share is the same for every pixel: worked out once, as blendOne does.
    const uint32_t pr = div255(((colour >> 16) & 255) * sa),
                   pg = div255(((colour >> 8) & 255) * sa), pb = div255((colour & 255) * sa);
    const uint32_t k = 255 - sa;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    if (mode == BlendMode::Additive) {
        const __m128i add = _mm_set1_epi32(int(pack(0, pr, pg, pb)));
        for (; i + 4 <= n; i += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(dst + i);
            _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), add));
        }
    } else {
        const __m128i kk = _mm_set1_epi16(short(k));
        const __m128i share = _mm_setr_epi16(short(pb), short(pg), short(pr), short(sa), short(pb),
                                             short(pg), short(pr), short(sa));
        for (; i + 4 <= n; i += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(dst + i);
            const __m128i d = _mm_loadu_si128(p);
            const __m128i dl = _mm_unpacklo_epi8(d, zero), dh = _mm_unpackhi_epi8(d, zero);
            const __m128i rl = _mm_add_epi16(share, div255x8(_mm_mullo_epi16(dl, kk)));
            const __m128i rh = _mm_add_epi16(share, div255x8(_mm_mullo_epi16(dh, kk)));
            _mm_storeu_si128(p, _mm_packus_epi16(rl, rh));
        }
    }
#endif
    for (; i < n; ++i) {
        const uint32_t d = dst[i];
        const uint32_t da = d >> 24, dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
        if (mode == BlendMode::Additive)
            dst[i] =
                pack(da, std::min(255u, dr + pr), std::min(255u, dg + pg), std::min(255u, db + pb));
        else
            dst[i] = pack(sa + div255(da * k), pr + div255(dr * k), pg + div255(dg * k),
                          pb + div255(db * k));
    }
}

bool SoftwareRasterizer::drawQuad(const Source* src, const Vertex c[4], BlendMode mode) {
    if (!target_) return false;
    if (mode != BlendMode::Alpha && mode != BlendMode::Additive && mode != BlendMode::None)
        return false;
    const Color4B tint = c[0].color;
    for (int i = 1; i < 4; ++i)
        if (!(c[i].color == tint)) return false;  // shaded corners
    if (src && (!src->pixels || src->width <= 0 || src->height <= 0)) return false;
    if (tint.a == 0 && mode != BlendMode::None) return true;
    if (clipX0_ >= clipX1_ || clipY0_ >= clipY1_) return true;
    const Vec2 &p0 = c[0].pos, &p1 = c[1].pos, &p2 = c[2].pos, &p3 = c[3].pos;
    const bool upright = (p0.y == p1.y && p2.y == p3.y && p0.x == p2.x && p1.x == p3.x) ||
                         (p0.x == p1.x && p2.x == p3.x && p0.y == p2.y && p1.y == p3.y);
    if (src && upright && drawUpright(*src, c, mode, tint)) return true;
    return drawAffine(src, c, mode, tint);
}

namespace {
// A coordinate cut toward zero, as SDL cuts it, but one within a thousandth of a whole number
// taken as that number (SDL would lose a column to float rounding there).
int wholeTexel(float t) {
    const float r = std::round(t);
    return std::fabs(t - r) < 1e-3f ? int(r) : int(t);
}

// The bounding box of a quad's corners (`uv`: of its texture coordinates).
struct Box {
    float x0, y0, x1, y1;
};
Box boxOf(const Vertex c[4], bool uv) {
    const Vec2& f = uv ? c[0].uv : c[0].pos;
    Box b{f.x, f.y, f.x, f.y};
    for (int i = 1; i < 4; ++i) {
        const Vec2& p = uv ? c[i].uv : c[i].pos;
        b.x0 = std::min(b.x0, p.x);
        b.x1 = std::max(b.x1, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// Output pixels [first, end) whose centres lie in [lo, hi), clipped to [c0, c1).
void pixelRange(float lo, float hi, int c0, int c1, int& first, int& end) {
    first = std::max(c0, int(std::ceil(lo - 0.5f)));
    end = std::min(c1, int(std::ceil(hi - 0.5f)));
}

// The texel table of one axis of a picture stretched to n pixels: pixel k shows the texels
// around t0 + (k + 0.5) * (t1 - t0) / n (t1 < t0 when mirrored), kept in [tMin, tMax); mixed
// by frac/256 between i0 and i1 when `wantLinear` and the axis is really stretched. Returns
// whether it mixes.
bool axisTable(int n, float t0, float t1, int tMin, int tMax, bool wantLinear, std::vector<int>& i0,
               std::vector<int>& i1, std::vector<uint16_t>& frac) {
    i0.resize(std::size_t(std::max(n, 0)));
    i1.resize(i0.size());
    frac.resize(i0.size());
    const float scale = (t1 - t0) / float(n);
    const bool linear = wantLinear && std::fabs(std::fabs(t1 - t0) - float(n)) >= 1e-3f;
    for (int k = 0; k < n; ++k) {
        const float t = t0 + (float(k) + 0.5f) * scale;
        if (linear) {
            const float tc = t - 0.5f;
            const float fl = std::floor(tc);
            const int a = int(fl);
            i0[k] = std::clamp(a, tMin, tMax - 1);
            i1[k] = std::clamp(a + 1, tMin, tMax - 1);
            frac[k] = uint16_t(std::clamp(int((tc - fl) * 256.f + 0.5f), 0, 256));
        } else {
            i0[k] = i1[k] = std::clamp(int(std::floor(t)), tMin, tMax - 1);
            frac[k] = 0;
        }
    }
    return linear;
}
}  // namespace

namespace {
constexpr std::size_t kMostCachedBytes = std::size_t(8) << 20;
constexpr std::size_t kMostCachedEntries = 512;
}  // namespace

SoftwareRasterizer::Entry& SoftwareRasterizer::remember(Entry&& e) {
    if (e.id == 0) {  // nothing to know it by next time
        scratch_ = std::move(e);
        return scratch_;
    }
    // The least recently used go first.
    while (!cache_.empty() &&
           (cacheBytes_ + e.bytes() > kMostCachedBytes || cache_.size() >= kMostCachedEntries)) {
        auto oldest =
            std::min_element(cache_.begin(), cache_.end(),
                             [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        cacheBytes_ -= oldest->bytes();
        *oldest = std::move(cache_.back());
        cache_.pop_back();
    }
    cacheBytes_ += e.bytes();
    cache_.push_back(std::move(e));
    return cache_.back();
}

const SoftwareRasterizer::Entry& SoftwareRasterizer::margins(const Source& src, int uMin, int uMax,
                                                             int vMin, int vMax) {
    const float k0 = float(uMin), k1 = float(uMax), k2 = float(vMin), k3 = float(vMax);
    for (Entry& e : cache_)
        if (e.id == src.id && e.w < 0 && e.u0 == k0 && e.u1 == k1 && e.v0 == k2 && e.v1 == k3) {
            e.lastUse = ++useClock_;
            return e;
        }
    Entry e;
    e.id = src.id;
    e.u0 = k0, e.u1 = k1, e.v0 = k2, e.v1 = k3;
    e.w = -1;
    e.lastUse = ++useClock_;
    const int rows = vMax - vMin;
    e.first.assign(std::size_t(rows), 0);
    e.end.assign(std::size_t(rows), 0);
    for (int r = 0; r < rows; ++r) {
        const uint32_t* row = src.pixels + std::size_t(vMin + r) * src.pitch;
        int a = uMin, b = uMax;
        while (a < b && (row[a] >> 24) == 0) ++a;
        while (b > a && (row[b - 1] >> 24) == 0) --b;
        e.first[r] = uint16_t(a - uMin);
        e.end[r] = uint16_t(b - uMin);
    }
    return remember(std::move(e));
}

const SoftwareRasterizer::Entry& SoftwareRasterizer::stretched(const Source& src, float u0,
                                                               float u1, float v0, float v1,
                                                               int uMin, int uMax, int vMin,
                                                               int vMax, int w, int h) {
    for (Entry& e : cache_)
        if (e.id == src.id && e.w == w && e.h == h && e.linear == src.linear && e.u0 == u0 &&
            e.u1 == u1 && e.v0 == v0 && e.v1 == v1) {
            e.lastUse = ++useClock_;
            return e;
        }
    Entry e;
    e.id = src.id;
    e.u0 = u0, e.u1 = u1, e.v0 = v0, e.v1 = v1;
    e.w = w, e.h = h;
    e.linear = src.linear;
    e.lastUse = ++useClock_;
    const bool colsLinear = axisTable(w, u0, u1, uMin, uMax, src.linear, col0_, col1_, colFrac_);
    const bool rowsLinear =
        axisTable(h, v0, v1, vMin, vMax, src.linear, rowIdx0_, rowIdx1_, rowFrac_);
    e.pixels.resize(std::size_t(w) * std::size_t(h));
    e.first.assign(std::size_t(h), 0);
    e.end.assign(std::size_t(h), 0);
    for (int r = 0; r < h; ++r) {
        const uint32_t* a = src.pixels + std::size_t(rowIdx0_[r]) * src.pitch;
        const uint32_t* b = src.pixels + std::size_t(rowIdx1_[r]) * src.pitch;
        const uint32_t fy = rowsLinear ? rowFrac_[r] : 0;
        uint32_t* out = e.pixels.data() + std::size_t(r) * w;
        if (colsLinear) {
            for (int i = 0; i < w; ++i) {
                const uint32_t top = lerp(a[col0_[i]], a[col1_[i]], colFrac_[i]);
                out[i] = fy ? lerp(top, lerp(b[col0_[i]], b[col1_[i]], colFrac_[i]), fy) : top;
            }
        } else if (fy) {
            for (int i = 0; i < w; ++i) out[i] = lerp(a[col0_[i]], b[col0_[i]], fy);
        } else {
            for (int i = 0; i < w; ++i) out[i] = a[col0_[i]];
        }
        int first = 0, end = w;
        while (first < end && (out[first] >> 24) == 0) ++first;
        while (end > first && (out[end - 1] >> 24) == 0) --end;
        e.first[r] = uint16_t(first);
        e.end[r] = uint16_t(end);
    }
    return remember(std::move(e));
}

bool SoftwareRasterizer::drawUpright(const Source& src, const Vertex c[4], BlendMode mode,
                                     const Color4B& tint) {
    const auto [x0, y0, x1, y1] = boxOf(c, false);
    if (!(x1 > x0) || !(y1 > y0)) return true;  // no area
    // The texture must run along the screen's axes: u changes with x only, v with y only.
    const Vertex *tl = nullptr, *br = nullptr;
    for (int i = 0; i < 4; ++i) {
        if (c[i].pos.x == x0 && c[i].pos.y == y0) tl = &c[i];
        if (c[i].pos.x == x1 && c[i].pos.y == y1) br = &c[i];
    }
    if (!tl || !br) return false;
    for (int i = 0; i < 4; ++i) {
        const Vertex& v = c[i];
        const float wantU = v.pos.x == x0 ? tl->uv.x : br->uv.x;
        const float wantV = v.pos.y == y0 ? tl->uv.y : br->uv.y;
        if (std::fabs(v.uv.x - wantU) > 1e-6f || std::fabs(v.uv.y - wantV) > 1e-6f) return false;
    }
    // SDL's rectangles: whole texels and whole pixels, each corner and extent cut toward
    // zero as SDL cuts them (see wholeTexel), so pictures land where they did.
    const auto whole = wholeTexel;
    const int su = whole(tl->uv.x * float(src.width));
    const int sv = whole(tl->uv.y * float(src.height));
    int sw = whole(br->uv.x * float(src.width) - float(su));
    int sh = whole(br->uv.y * float(src.height) - float(sv));
    const int X0 = whole(x0), Y0 = whole(y0);
    const int X1 = X0 + whole(x1 - x0), Y1 = Y0 + whole(y1 - y0);
    // Texels from (u0, v0) to (u1, v1), mirrored where they run backwards.
    const float u0 = float(su), u1 = float(su + sw), v0 = float(sv), v1 = float(sv + sh);
    const int uMin = std::max(0, std::min(su, su + sw)),
              uMax = std::min(src.width, std::max(su, su + sw));
    const int vMin = std::max(0, std::min(sv, sv + sh)),
              vMax = std::min(src.height, std::max(sv, sv + sh));
    const int cx0 = std::max(X0, clipX0_), cx1 = std::min(X1, clipX1_);
    const int cy0 = std::max(Y0, clipY0_), cy1 = std::min(Y1, clipY1_);
    if (uMax <= uMin || vMax <= vMin || X1 <= X0 || Y1 <= Y0 || cx0 >= cx1 || cy0 >= cy1)
        return true;
    if (fillPending_) {
        // A replacing picture over the whole fill leaves nothing of it to see.
        const bool covers = mode == BlendMode::None && cx0 <= fillX0_ && cy0 <= fillY0_ &&
                            cx1 >= fillX1_ && cy1 >= fillY1_;
        if (covers)
            fillPending_ = false;
        else
            finish();
    }
    const bool blends = mode != BlendMode::None;
    // Rows y0..y1-1, each as rowAt(y, run) gives it (false: nothing in that row). Gathered
    // and blended in batches, the eight-wide loop is set up once a batch, not once a row.
    auto blendRows = [&](int y0, int y1, auto rowAt) {
        PixelRun run{};
#if defined(VEG_RASTER_AVX2)
        if (haveAvx2() && (blends || !isWhite(tint))) {
            constexpr int kBatch = 64;
            PixelRun runs[kBatch];
            int k = 0;
            for (int y = y0; y < y1; ++y) {
                if (!rowAt(y, runs[k])) continue;
                if (++k == kBatch) blendEight(runs, k, mode, tint, isWhite(tint)), k = 0;
            }
            if (k) blendEight(runs, k, mode, tint, isWhite(tint));
            return;
        }
#endif
        for (int y = y0; y < y1; ++y)
            if (rowAt(y, run)) blendRow(run.dst, run.src, run.n, mode, tint);
    };

    if (sw == X1 - X0 && sh == Y1 - Y0) {
        // One texel per pixel: rows straight from the texture.
        const int dx = su - X0, dy = sv - Y0;
        const int xa = std::max(cx0, uMin - dx), xb = std::min(cx1, uMax - dx);
        const int ya = std::max(cy0, vMin - dy), yb = std::min(cy1, vMax - dy);
        if (xa >= xb || ya >= yb) return true;
        const Entry* m = blends ? &margins(src, uMin, uMax, vMin, vMax) : nullptr;
        blendRows(ya, yb, [&](int y, PixelRun& run) {
            const int ty = y + dy;
            int a = xa, b = xb;
            if (m) {
                a = std::max(a, uMin + m->first[ty - vMin] - dx);
                b = std::min(b, uMin + m->end[ty - vMin] - dx);
                if (a >= b) return false;
            }
            run = {target_ + std::size_t(y) * pitch_ + a,
                   src.pixels + std::size_t(ty) * src.pitch + (a + dx), b - a};
            return true;
        });
        return true;
    }
    // Stretched (or mirrored): to the quad's pixel size first, as SDL does, and remembered,
    // since the same frame is drawn at the same size frame after frame (trails above all).
    const Entry& e = stretched(src, u0, u1, v0, v1, uMin, uMax, vMin, vMax, X1 - X0, Y1 - Y0);
    blendRows(cy0, cy1, [&](int y, PixelRun& run) {
        const int r = y - Y0;
        int a = cx0, b = cx1;
        if (blends) {
            a = std::max(a, X0 + int(e.first[r]));
            b = std::min(b, X0 + int(e.end[r]));
            if (a >= b) return false;
        }
        run = {target_ + std::size_t(y) * pitch_ + a,
               e.pixels.data() + std::size_t(r) * e.w + (a - X0), b - a};
        return true;
    });
    return true;
}

bool SoftwareRasterizer::drawAffine(const Source* src, const Vertex quad[4], BlendMode mode,
                                    const Color4B& tint) {
    // Only parallelograms (any affine picture of a rectangle), with texture coordinates that
    // follow the same map.
    auto fourth = [](const Vec2& a, const Vec2& b, const Vec2& o) {
        return Vec2(a.x + b.x - o.x, a.y + b.y - o.y);
    };
    const Vec2 q3 = fourth(quad[1].pos, quad[2].pos, quad[0].pos);
    if (std::fabs(quad[3].pos.x - q3.x) > 0.01f || std::fabs(quad[3].pos.y - q3.y) > 0.01f)
        return false;
    const Vec2 t3 = fourth(quad[1].uv, quad[2].uv, quad[0].uv);
    if (src && (std::fabs(quad[3].uv.x - t3.x) > 1e-5f || std::fabs(quad[3].uv.y - t3.y) > 1e-5f))
        return false;
    // As SDL's triangles: corners on whole pixels and texture corners on whole texels (cut
    // toward zero), so turned pictures keep the pixels they had. The fourth corner follows
    // from the other three.
    Vertex c[4];
    for (int i = 0; i < 3; ++i) {
        c[i] = quad[i];
        c[i].pos = Vec2(float(int(quad[i].pos.x)), float(int(quad[i].pos.y)));
        if (src) {
            c[i].uv =
                Vec2(float(wholeTexel(quad[i].uv.x * float(src->width))) / float(src->width),
                     float(wholeTexel(quad[i].uv.y * float(src->height))) / float(src->height));
        }
    }
    c[3] = quad[3];
    c[3].pos = fourth(c[1].pos, c[2].pos, c[0].pos);
    c[3].uv = fourth(c[1].uv, c[2].uv, c[0].uv);
    const Vec2 &p0 = c[0].pos, &p1 = c[1].pos, &p2 = c[2].pos;
    const float e1x = p1.x - p0.x, e1y = p1.y - p0.y, e2x = p2.x - p0.x, e2y = p2.y - p0.y;
    const float det = e1x * e2y - e1y * e2x;
    if (std::fabs(det) < 1e-6f) return true;  // no area
    const Box box = boxOf(c, false);
    int yFirst, yEnd;
    pixelRange(box.y0, box.y1, clipY0_, clipY1_, yFirst, yEnd);
    if (yFirst >= yEnd) return true;

    // Along the picture: a runs 0..1 from corner 0 to corner 1, b from corner 0 to corner 2.
    const float ax = e2y / det, bx = -e1y / det;
    float w = 1, h = 1, U0 = 0, V0 = 0, dUa = 0, dUb = 0, dVa = 0, dVb = 0;
    int uMin = 0, uMax = 1, vMin = 0, vMax = 1;
    if (src) {
        w = float(src->width);
        h = float(src->height);
        U0 = c[0].uv.x * w;
        V0 = c[0].uv.y * h;
        dUa = (c[1].uv.x - c[0].uv.x) * w;
        dUb = (c[2].uv.x - c[0].uv.x) * w;
        dVa = (c[1].uv.y - c[0].uv.y) * h;
        dVb = (c[2].uv.y - c[0].uv.y) * h;
        const Box t = boxOf(c, true);
        uMin = std::max(0, int(std::lround(t.x0 * w)));
        uMax = std::min(src->width, int(std::lround(t.x1 * w)));
        vMin = std::max(0, int(std::lround(t.y0 * h)));
        vMax = std::min(src->height, int(std::lround(t.y1 * h)));
        if (uMax <= uMin || vMax <= vMin) return true;
    }
    finish();
    const float dudx = ax * dUa + bx * dUb, dvdx = ax * dVa + bx * dVb;
    const uint32_t solid = pack(tint.a, tint.r, tint.g, tint.b);
    row_.resize(std::size_t(width_));
    for (int y = yFirst; y < yEnd; ++y) {
        const float dy = float(y) + 0.5f - p0.y;
        // a and b at x = 0 of this row.
        const float a0 = (-p0.x * e2y - dy * e2x) / det;
        const float b0 = (dy * e1x + p0.x * e1y) / det;
        float lo = -1e30f, hi = 1e30f;
        bool empty = false;
        for (const auto& [k, k0] : {std::pair{ax, a0}, std::pair{bx, b0}}) {
            if (std::fabs(k) < 1e-12f) {
                empty = empty || k0 < 0.f || k0 > 1.f;
                continue;
            }
            const float t1 = -k0 / k, t2 = (1.f - k0) / k;
            lo = std::max(lo, std::min(t1, t2));
            hi = std::min(hi, std::max(t1, t2));
        }
        if (empty || !(hi > lo)) continue;
        int xFirst, xEnd, xRow, unused;
        pixelRange(lo, hi, clipX0_, clipX1_, xFirst, xEnd);
        if (xFirst >= xEnd) continue;
        const int n = xEnd - xFirst;
        uint32_t* dst = target_ + std::size_t(y) * pitch_ + xFirst;
        if (!src) {
            blendSolid(dst, n, solid, mode);
            continue;
        }
        // Texture points in 1/65536 texel, stepped from the row's first pixel in the buffer
        // whatever the clip: whole numbers, so a part of the picture drawn again gets the
        // very same texels.
        pixelRange(lo, hi, 0, width_, xRow, unused);
        const float xc = float(xRow) + 0.5f;
        const float a = a0 + ax * xc, b = b0 + bx * xc;
        constexpr float kFix = 65536.f;
        const int64_t du = std::llround(dudx * kFix), dv = std::llround(dvdx * kFix);
        int64_t u = std::llround((U0 + a * dUa + b * dUb) * kFix) + int64_t(xFirst - xRow) * du;
        int64_t v = std::llround((V0 + a * dVa + b * dVb) * kFix) + int64_t(xFirst - xRow) * dv;
        if (src->linear) {
            // Turned pictures are mixed from the four texels around each pixel's centre, so
            // a spinning ball keeps a smooth outline instead of a stair of whole texels.
            for (int i = 0; i < n; ++i, u += du, v += dv) {
                const int64_t su = u - 32768, sv = v - 32768;  // from texel centres
                const int iu = int(su >> 16), iv = int(sv >> 16);
                const int u0 = std::clamp(iu, uMin, uMax - 1);
                const int u1 = std::clamp(iu + 1, uMin, uMax - 1);
                const int v0 = std::clamp(iv, vMin, vMax - 1);
                const int v1 = std::clamp(iv + 1, vMin, vMax - 1);
                const uint32_t wu = uint32_t(su >> 8) & 255u, wv = uint32_t(sv >> 8) & 255u;
                const uint32_t* r0 = src->pixels + std::size_t(v0) * src->pitch;
                const uint32_t* r1 = src->pixels + std::size_t(v1) * src->pitch;
                row_[i] = lerp(lerp(r0[u0], r0[u1], wu), lerp(r1[u0], r1[u1], wu), wv);
            }
        } else {
            for (int i = 0; i < n; ++i, u += du, v += dv) {
                const int tu = std::clamp(int(u >> 16), uMin, uMax - 1);
                const int tv = std::clamp(int(v >> 16), vMin, vMax - 1);
                row_[i] = src->pixels[std::size_t(tv) * src->pitch + tu];
            }
        }
        blendRow(dst, row_.data(), n, mode, tint);
    }
    return true;
}

}  // namespace eng
