// Png: the PNG reader (see Png.h). Every length in a PNG comes from outside data: the
// chunks are walked and checked whole before anything is inflated, rows are inflated one
// at a time into two row buffers and written straight into the picture, and no more than
// the rows the header promises is ever inflated.
#include "engine/Png.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>

namespace eng::png {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Chunks other than the image data a PNG may carry; a few in practice.
constexpr int kMaxSideChunks = 64;

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

unsigned be16(const uint8_t* p) {
    return unsigned(p[0]) << 8 | p[1];
}

bool isType(const uint8_t* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

// Samples a pixel of the colour type has, 0 for a type PNG does not have.
int channelsOf(int colour) {
    switch (colour) {
        case 0:
            return 1;  // grey
        case 2:
            return 3;  // RGB
        case 3:
            return 1;  // palette index
        case 4:
            return 2;  // grey and alpha
        case 6:
            return 4;  // RGBA
        default:
            return 0;
    }
}

bool depthAllowed(int colour, int depth) {
    switch (colour) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        default:
            return depth == 8 || depth == 16;
    }
}

struct Header {
    uint32_t width = 0, height = 0;
    int depth = 0, colour = 0, channels = 0;
    bool interlaced = false;
};

// The palette with the alphas of the transparency chunk (opaque black past its end), or the
// one colour, in the samples' own depth, drawn fully transparent.
struct Colours {
    std::array<std::array<uint8_t, 4>, 256> palette;
    int paletteSize = 0;
    bool keyed = false;
    unsigned key[3] = {0, 0, 0};
};

// The index'th sample of a row of samples of `depth` bits.
unsigned sampleAt(const uint8_t* row, std::size_t index, int depth) {
    if (depth == 8) return row[index];
    if (depth == 16) return be16(row + 2 * index);
    const std::size_t bit = index * depth;
    return (row[bit >> 3] >> (8 - depth - int(bit & 7))) & ((1u << depth) - 1);
}

// The neighbour closest to a + b - c (left, above, above left), left first on a tie.
int paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int bc = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bc;
}

// Bytewise sums and halved sums of four bytes at once.
uint32_t addBytes(uint32_t x, uint32_t y) {
    return ((x & 0x7f7f7f7fu) + (y & 0x7f7f7f7fu)) ^ ((x ^ y) & 0x80808080u);
}

uint32_t averageBytes(uint32_t x, uint32_t y) {
    return (x & y) + (((x ^ y) & 0xfefefefeu) >> 1);
}

uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void store32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

#if defined(__SSE2__)
// Paeth for four-byte pixels, the four channels side by side in 16-bit lanes: the filter
// the game's pictures use most, and one pixel waits for the one before it.
void paethPixels(uint8_t* row, const uint8_t* above, std::size_t n) {
    const __m128i zero = _mm_setzero_si128();
    auto widen = [zero](const uint8_t* p) {
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(load32(p))), zero);
    };
    auto magnitude = [zero](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    auto choose = [](__m128i mask, __m128i ifSet, __m128i ifClear) {
        return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
    };
    __m128i a = zero, c = zero;
    for (std::size_t i = 0; i < n; i += 4) {
        const __m128i b = widen(above + i);
        const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
        const __m128i pa = magnitude(bc), pb = magnitude(ac), pc = magnitude(_mm_add_epi16(bc, ac));
        const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
        const __m128i predicted = choose(notA, choose(_mm_cmpgt_epi16(pb, pc), c, b), a);
        a = _mm_and_si128(_mm_add_epi16(widen(row + i), predicted), _mm_set1_epi16(0xff));
        store32(row + i, uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(a, a))));
        c = b;
    }
}
#endif

// Undoes a row's filter in place against the row above (zeros above the first row of a
// pass); `step` is the bytes of a whole pixel (one for pixels smaller than a byte). Four-byte
// pixels, what the game ships, take each pixel whole.
bool unfilter(uint8_t type, uint8_t* __restrict row, const uint8_t* __restrict above, std::size_t n,
              std::size_t step) {
    const bool whole = step == 4 && n % 4 == 0;
    switch (type) {
        case 0:
            return true;
        case 1:
            if (whole) {
                uint32_t left = 0;
                for (std::size_t i = 0; i < n; i += 4)
                    store32(row + i, left = addBytes(load32(row + i), left));
                return true;
            }
            for (std::size_t i = step; i < n; ++i) row[i] = uint8_t(row[i] + row[i - step]);
            return true;
        case 2: {
            std::size_t i = 0;
            for (; i + 8 <= n; i += 8) {
                uint64_t x, y;
                std::memcpy(&x, row + i, 8);
                std::memcpy(&y, above + i, 8);
                x = ((x & 0x7f7f7f7f7f7f7f7full) + (y & 0x7f7f7f7f7f7f7f7full)) ^
                    ((x ^ y) & 0x8080808080808080ull);
                std::memcpy(row + i, &x, 8);
            }
            for (; i < n; ++i) row[i] = uint8_t(row[i] + above[i]);
            return true;
        }
        case 3:
            if (whole) {
                uint32_t left = 0;
                for (std::size_t i = 0; i < n; i += 4)
                    store32(row + i, left = addBytes(load32(row + i),
                                                     averageBytes(left, load32(above + i))));
                return true;
            }
            for (std::size_t i = 0; i < std::min(step, n); ++i)
                row[i] = uint8_t(row[i] + (above[i] >> 1));
            for (std::size_t i = step; i < n; ++i)
                row[i] = uint8_t(row[i] + ((row[i - step] + above[i]) >> 1));
            return true;
        case 4:
#if defined(__SSE2__)
            if (whole) {
                paethPixels(row, above, n);
                return true;
            }
#endif
            if (whole) {
                int a[4] = {0, 0, 0, 0}, c[4] = {0, 0, 0, 0};
                for (std::size_t i = 0; i < n; i += 4)
                    for (int k = 0; k < 4; ++k) {
                        const int b = above[i + k];
                        a[k] = uint8_t(row[i + k] + paeth(a[k], b, c[k]));
                        row[i + k] = uint8_t(a[k]);
                        c[k] = b;
                    }
                return true;
            }
            for (std::size_t i = 0; i < std::min(step, n); ++i) row[i] = uint8_t(row[i] + above[i]);
            for (std::size_t i = step; i < n; ++i)
                row[i] = uint8_t(row[i] + paeth(row[i - step], above[i], above[i - step]));
            return true;
        default:
            return false;
    }
}

// Writes `pixels` pixels of an unfiltered row as RGBA8, `stride` bytes apart.
void expandRow(const Header& h, const Colours& c, const uint8_t* row, std::size_t pixels,
               uint8_t* out, std::size_t stride) {
    const bool wide = h.depth == 16;
    switch (h.colour) {
        case 6:
            if (!wide && stride == 4) {
                std::memcpy(out, row, pixels * 4);
                return;
            }
            for (std::size_t x = 0; x < pixels; ++x, out += stride)
                for (int k = 0; k < 4; ++k) out[k] = row[(x * 4 + k) << (wide ? 1 : 0)];
            return;
        case 4:
            for (std::size_t x = 0; x < pixels; ++x, out += stride) {
                const uint8_t grey = row[(x * 2) << (wide ? 1 : 0)];
                out[0] = out[1] = out[2] = grey;
                out[3] = row[(x * 2 + 1) << (wide ? 1 : 0)];
            }
            return;
        case 2:
            for (std::size_t x = 0; x < pixels; ++x, out += stride) {
                const unsigned r = sampleAt(row, x * 3, h.depth),
                               g = sampleAt(row, x * 3 + 1, h.depth),
                               b = sampleAt(row, x * 3 + 2, h.depth);
                const int shift = wide ? 8 : 0;
                out[0] = uint8_t(r >> shift);
                out[1] = uint8_t(g >> shift);
                out[2] = uint8_t(b >> shift);
                out[3] = c.keyed && r == c.key[0] && g == c.key[1] && b == c.key[2] ? 0 : 255;
            }
            return;
        case 0: {
            const unsigned top = (1u << h.depth) - 1;
            for (std::size_t x = 0; x < pixels; ++x, out += stride) {
                const unsigned v = sampleAt(row, x, h.depth);
                out[0] = out[1] = out[2] = uint8_t(wide ? v >> 8 : v * 255 / top);
                out[3] = c.keyed && v == c.key[0] ? 0 : 255;
            }
            return;
        }
        default:  // palette
            for (std::size_t x = 0; x < pixels; ++x, out += stride)
                std::memcpy(out, c.palette[sampleAt(row, x, h.depth)].data(), 4);
            return;
    }
}

// The image data's zlib stream, handed out a row at a time across its chunks. Its own
// checksum is not computed: every chunk's checksum was checked already.
class Inflater {
  public:
    explicit Inflater(std::vector<std::pair<const uint8_t*, std::size_t>> chunks)
        : chunks_(std::move(chunks)) {
        ok_ = inflateInit2(&z_, -MAX_WBITS) == Z_OK;
    }
    ~Inflater() {
        if (ok_) inflateEnd(&z_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // The stream's two header bytes: deflate, a window zlib takes, no preset dictionary.
    const char* start() {
        if (!ok_) return "no memory to inflate its image data";
        uint8_t header[2];
        for (uint8_t& byte : header) {
            while (z_.avail_in == 0)
                if (!nextChunk()) return "its image data is cut short";
            byte = *z_.next_in++;
            --z_.avail_in;
        }
        if ((header[0] & 0x0f) != Z_DEFLATED || (header[0] >> 4) > 7 || (header[1] & 0x20) ||
            (header[0] << 8 | header[1]) % 31 != 0)
            return "its image data is no zlib stream";
        return nullptr;
    }

    // Fills `out` with the next `n` bytes; null when done, else why not.
    const char* read(uint8_t* out, std::size_t n) {
        z_.next_out = out;
        z_.avail_out = uInt(n);
        while (z_.avail_out > 0) {
            if (z_.avail_in == 0 && !nextChunk()) return "its image data is cut short";
            const int rc = inflate(&z_, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                if (z_.avail_out > 0) return "its image data is cut short";
            } else if (rc != Z_OK && (rc != Z_BUF_ERROR || z_.avail_in > 0)) {
                return "its image data is damaged";
            }
        }
        return nullptr;
    }

  private:
    bool nextChunk() {
        if (next_ == chunks_.size()) return false;
        z_.next_in = const_cast<Bytef*>(chunks_[next_].first);
        z_.avail_in = uInt(chunks_[next_].second);
        ++next_;
        return true;
    }

    std::vector<std::pair<const uint8_t*, std::size_t>> chunks_;
    std::size_t next_ = 0;
    z_stream z_{};
    bool ok_ = false;
};

// The seven passes of an interlaced picture: first column and row, and the steps.
struct Pass {
    uint32_t x0, y0, dx, dy;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr Pass kWhole[1] = {{0, 0, 1, 1}};

}  // namespace

bool isPng(const uint8_t* data, std::size_t size) {
    return data && size >= 8 && std::equal(kSignature, kSignature + 8, data);
}

namespace {

// Why the file is not whole, or null when it is (see Png.h). Every stated length is held
// against the bytes there are before it is followed: a 24-byte file claiming a gigabyte costs
// nothing.
const char* fault(const uint8_t* data, std::size_t size) {
    if (!isPng(data, size)) return "no PNG signature";
    enum { BeforeData, InData, AfterData } stage = BeforeData;
    int sideChunks = 0;
    for (std::size_t at = 8;;) {
        if (size - at < 12) return "a chunk runs past its end";
        const std::size_t length = be32(data + at);
        if (length > size - at - 12) return "a chunk runs past its end";
        const uint8_t* type = data + at + 4;
        const bool header = isType(type, "IHDR");
        if (at == 8 && (!header || length != 13)) return "no header chunk";
        if (at > 8 && header) return "a second header chunk";
        if (isType(type, "IDAT")) {
            if (stage == AfterData) return "its image data is split";
            stage = InData;
        } else {
            if (stage == InData) stage = AfterData;
            if (++sideChunks > kMaxSideChunks) return "too many chunks";
        }
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        if (crc32(0, type, uInt(length + 4)) != be32(type + 4 + length))
            return "a chunk's checksum is wrong";
#endif
        if (isType(type, "IEND")) return stage == BeforeData ? "no image data" : nullptr;
        at += 12 + length;
        if (at == size) return stage == BeforeData ? "no image data" : "no end chunk";
    }
}

}  // namespace

bool decode(const uint8_t* data, std::size_t size, int& width, int& height,
            std::vector<uint8_t>& rgba, std::string& why) {
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    const bool decoded = decodeInto(
        data, size,
        [&](int pixelsWide, int pixelsHigh) {
            w = pixelsWide;
            h = pixelsHigh;
            pixels.resize(std::size_t(w) * std::size_t(h) * 4);
            return pixels.data();
        },
        why);
    if (!decoded) return false;
    width = w;
    height = h;
    rgba = std::move(pixels);
    return true;
}

bool decodeInto(const uint8_t* data, std::size_t size, const PixelsFor& pixelsFor,
                std::string& why) {
    if (const char* f = fault(data, size)) {
        why = f;
        return false;
    }
    Header h;
    Colours colours;
    colours.palette.fill({0, 0, 0, 255});
    const uint8_t* transparency = nullptr;
    std::size_t transparencyLength = 0;
    std::vector<std::pair<const uint8_t*, std::size_t>> imageData;
    // The chunks up to the end chunk are whole (above): walk them for the header, palette and
    // image data. What follows the end chunk was never checked and is no part of the picture.
    for (std::size_t at = 8;;) {
        const std::size_t length = be32(data + at);
        const uint8_t* type = data + at + 4;
        const uint8_t* body = type + 4;
        if (isType(type, "IEND")) break;
        if (isType(type, "IHDR")) {
            h.width = be32(body);
            h.height = be32(body + 4);
            h.depth = body[8];
            h.colour = body[9];
            h.channels = channelsOf(h.colour);
            if (h.width == 0 || h.height == 0 || h.width > 0x7fffffffu || h.height > 0x7fffffffu) {
                why = "its header gives no size";
                return false;
            }
            if (h.channels == 0 || !depthAllowed(h.colour, h.depth)) {
                why = "its header's colour type and bit depth are not PNG's";
                return false;
            }
            if (body[10] != 0 || body[11] != 0 || body[12] > 1) {
                why = "its header names an unknown compression, filter or interlace method";
                return false;
            }
            h.interlaced = body[12] == 1;
        } else if (isType(type, "PLTE") || isType(type, "tRNS")) {
            if (!imageData.empty()) {
                why = "its palette or transparency comes after the image data";
                return false;
            }
            if (type[0] == 'P') {
                if (length == 0 || length % 3 != 0 || length > 3 * 256) {
                    why = "its palette is not a whole number of colours up to 256";
                    return false;
                }
                colours.paletteSize = int(length / 3);
                for (int i = 0; i < colours.paletteSize; ++i)
                    colours.palette[i] = {body[3 * i], body[3 * i + 1], body[3 * i + 2], 255};
            } else {
                transparency = body;
                transparencyLength = length;
            }
        } else if (isType(type, "IDAT")) {
            imageData.emplace_back(body, length);
        }
        at += 12 + length;
    }
    if (h.colour == 3 && colours.paletteSize == 0) {
        why = "it has palette colours and no palette";
        return false;
    }
    // Transparency beside a palette gives its first colours' alphas; beside grey or RGB, the
    // one colour that is transparent. Pictures with an alpha channel have no use for it.
    if (transparency) {
        if (h.colour == 3) {
            const std::size_t n = std::min<std::size_t>(transparencyLength, 256);
            for (std::size_t i = 0; i < n; ++i) colours.palette[i][3] = transparency[i];
        } else if (h.colour == 0 && transparencyLength == 2) {
            colours.keyed = true;
            colours.key[0] = be16(transparency) & ((1u << h.depth) - 1);
        } else if (h.colour == 2 && transparencyLength == 6) {
            colours.keyed = true;
            for (int k = 0; k < 3; ++k)
                colours.key[k] = be16(transparency + 2 * k) & ((1u << h.depth) - 1);
        }
    }

    const std::size_t bitsPerPixel = std::size_t(h.channels) * h.depth;
    const std::size_t step = std::max<std::size_t>(1, bitsPerPixel / 8);
    const std::size_t widest = (h.width * bitsPerPixel + 7) / 8;
    std::vector<uint8_t> row(widest + 1), above(widest + 1);
    Inflater stream(std::move(imageData));
    if (const char* f = stream.start()) {
        why = f;
        return false;
    }
    uint8_t* const pixels = pixelsFor(int(h.width), int(h.height));
    if (!pixels) {
        why = "no memory for its pixels";
        return false;
    }
    const Pass* passes = h.interlaced ? kAdam7 : kWhole;
    for (const Pass* pass = passes; pass != passes + (h.interlaced ? 7 : 1); ++pass) {
        if (pass->x0 >= h.width || pass->y0 >= h.height) continue;
        const std::size_t columns = (h.width - pass->x0 + pass->dx - 1) / pass->dx;
        const std::size_t bytes = (columns * bitsPerPixel + 7) / 8;
        std::fill(above.begin(), above.end(), 0);
        for (uint32_t y = pass->y0; y < h.height; y += pass->dy) {
            if (const char* f = stream.read(row.data(), bytes + 1)) {
                why = f;
                return false;
            }
            if (!unfilter(row[0], row.data() + 1, above.data() + 1, bytes, step)) {
                why = "a row has an unknown filter";
                return false;
            }
            expandRow(h, colours, row.data() + 1, columns,
                      pixels + (std::size_t(y) * h.width + pass->x0) * 4, pass->dx * 4);
            std::swap(row, above);
        }
    }
    return true;
}

}  // namespace eng::png
