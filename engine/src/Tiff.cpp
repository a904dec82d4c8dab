// Tiff: the baseline TIFF reader (see Tiff.h). Every offset and count in a TIFF comes from
// outside data, so each one is checked against the file before it is followed, and no
// pixel memory is taken before the strips are known to hold enough bytes for it.
#include "engine/Tiff.h"

#include <algorithm>

namespace eng::tiff {

namespace {
// Turns a TIFF held in memory into RGBA bytes. The signature sets the byte order for Reader,
// readDirectory collects the tags of the first directory, and decode refuses what it cannot read,
// checks the strips, unpacks them into one sample buffer and converts that to RGBA. sizeOf stops
// after the directory. The order of the steps matters: Reader tests no bounds, and the later
// arithmetic relies on limits tested earlier.
struct Reader {
    const uint8_t* data;
    std::size_t size;
    bool bigEndian;  // "MM"
    // Callers check that the bytes are inside the file.
    uint32_t u16(std::size_t at) const {
        return bigEndian ? uint32_t(data[at]) << 8 | data[at + 1]
                         : uint32_t(data[at + 1]) << 8 | data[at];
    }
    // Built from single bytes through u16, so neither the host's byte order nor the alignment of
    // the offset matters.
    uint32_t u32(std::size_t at) const {
        return bigEndian ? u16(at) << 16 | u16(at + 2) : u16(at + 2) << 16 | u16(at);
    }
};

// The tags used from the first directory, with the format's defaults.
struct Directory {
    uint32_t width = 0, height = 0;
    // The ~0u in photometric matches no colour kind that decode accepts, so a file without that
    // tag is refused.
    uint32_t compression = 1, photometric = ~0u, samples = 1, planar = 1, predictor = 1;
    // decode clamps this to the height, so a file without the tag is treated as one strip.
    uint32_t rowsPerStrip = ~0u;
    bool tiled = false;
    // The default of 1 bit makes decode refuse a file without the tag, since it accepts 8.
    std::vector<uint32_t> bits{1}, offsets, counts, extra;
};

constexpr uint32_t kNone = 1, kPackBits = 32773;
constexpr std::size_t kMaxStrips = 1u << 16;
constexpr std::size_t kMaxSamples = 8;

// The values of the directory entry at `entry` (BYTE, SHORT or LONG), at most `limit`.
bool values(const Reader& r, std::size_t entry, std::vector<uint32_t>& out, std::size_t limit) {
    const uint32_t type = r.u16(entry + 2);
    const uint32_t count = r.u32(entry + 4);
    // Another type gets unit 0 and is refused before out is touched, so a default held there
    // survives.
    const std::size_t unit = type == 1 ? 1 : type == 3 ? 2 : type == 4 ? 4 : 0;
    if (unit == 0 || count == 0 || count > limit) return false;
    const std::size_t bytes = unit * count;
    // Values of up to four bytes sit in the entry itself. Two SHORTs fit; three need 6 bytes, and
    // the field then holds an offset.
    std::size_t at = entry + 8;
    if (bytes > 4) {  // the values are elsewhere in the file
        at = r.u32(entry + 8);
        // Compared with the bytes left because at + bytes could wrap in a 32-bit size_t; testing
        // at first keeps the subtraction from wrapping.
        if (at > r.size || bytes > r.size - at) return false;
    }
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t p = at + i * unit;
        out[i] = unit == 1 ? r.data[p] : unit == 2 ? r.u16(p) : r.u32(p);
    }
    return true;
}

bool readDirectory(const Reader& r, Directory& d, std::string& why) {
    const uint32_t first = r.u32(4);
    // The directory cannot start inside the 8-byte header, and its 2-byte entry count must fit.
    // Callers have passed isTiff, so size is at least 8.
    if (first < 8 || first > r.size - 2) {
        why = "its directory is outside the file";
        return false;
    }
    const std::size_t entries = r.u16(first);
    // An entry takes 12 bytes, so after this test the reads from e to e + 11 stay inside the file.
    if (entries * 12 > r.size - first - 2) {
        why = "its directory is cut short";
        return false;
    }
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t e = first + 2 + i * 12;
        std::vector<uint32_t> v;
        auto one = [&](uint32_t& into) {
            if (values(r, e, v, 1)) into = v[0];
        };
        switch (r.u16(e)) {
            case 256:
                one(d.width);
                break;
            case 257:
                one(d.height);
                break;
            case 258:
                if (values(r, e, v, kMaxSamples)) d.bits = v;
                break;
            case 259:
                one(d.compression);
                break;
            case 262:
                one(d.photometric);
                break;
            case 273:
                // Clearing also drops a list from an earlier duplicate tag; decode then reports
                // missing strips.
                if (!values(r, e, d.offsets, kMaxStrips)) d.offsets.clear();
                break;
            case 277:
                one(d.samples);
                break;
            case 278:
                one(d.rowsPerStrip);
                break;
            case 279:
                if (!values(r, e, d.counts, kMaxStrips)) d.counts.clear();
                break;
            case 284:
                one(d.planar);
                break;
            case 317:
                one(d.predictor);
                break;
            case 322:
            case 323:
            case 324:
            case 325:
                d.tiled = true;
                break;
            case 338:
                if (values(r, e, v, kMaxSamples)) d.extra = v;
                break;
            default:
                break;
        }
    }
    if (d.width == 0 || d.height == 0) {
        why = "it states no size";
        return false;
    }
    return true;
}

// PackBits: a count byte n, then n+1 bytes as they are (n < 128) or one byte 257-n times.
bool unpackBits(const uint8_t* in, std::size_t size, uint8_t* out, std::size_t want) {
    std::size_t i = 0, o = 0;
    while (o < want && i < size) {
        // The signed value separates the cases: 2 copies the next 3 bytes, 254 becomes -2 and
        // repeats the next byte 3 times, and 128 becomes -128, which produces nothing.
        const int n = int8_t(in[i++]);
        if (n >= 0) {
            const std::size_t run = std::size_t(n) + 1;
            // A run that would cross the end of the strip is refused, not shortened.
            if (run > size - i || run > want - o) return false;
            std::copy_n(in + i, run, out + o);
            i += run;
            o += run;
        } else if (n != -128) {
            const std::size_t run = std::size_t(1 - n);
            if (i >= size || run > want - o) return false;
            std::fill_n(out + o, run, in[i++]);
            o += run;
        }
    }
    return o == want;
}
}  // namespace

bool isTiff(const uint8_t* data, std::size_t size) {
    if (!data || size < 8) return false;
    return (data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
           (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42);
}

// Success does not promise that decode will take the file: its colours, layout or compression are
// not looked at here.
bool sizeOf(const uint8_t* data, std::size_t size, uint32_t& width, uint32_t& height) {
    if (!isTiff(data, size)) return false;
    Reader r{data, size, data[0] == 'M'};
    Directory d;
    std::string why;
    if (!readDirectory(r, d, why)) return false;
    width = d.width;
    height = d.height;
    return true;
}

// width, height and rgba are written after the last check, so on failure they keep what they held.
bool decode(const uint8_t* data, std::size_t size, int& width, int& height,
            std::vector<uint8_t>& rgba, std::string& why) {
    if (!isTiff(data, size)) {
        why = "it is no TIFF";
        return false;
    }
    Reader r{data, size, data[0] == 'M'};
    Directory d;
    if (!readDirectory(r, d, why)) return false;
    const std::size_t colours = d.photometric <= 1 ? 1 : d.photometric == 2 ? 3 : 0;
    if (colours == 0) {
        why = "its colours (photometric " + std::to_string(d.photometric) + ") are not read";
        return false;
    }
    if (d.samples < colours || d.samples > kMaxSamples || d.bits.empty() ||
        !std::all_of(d.bits.begin(), d.bits.end(), [](uint32_t b) { return b == 8; })) {
        why = "only 8 bits a sample are read";
        return false;
    }
    // With one sample a pixel, separate planes and whole pixels are the same layout, so planar
    // does not matter then.
    if (d.tiled || (d.planar != 1 && d.samples > 1)) {
        why = "only pictures in strips of whole pixels are read";
        return false;
    }
    if ((d.compression != kNone && d.compression != kPackBits) || d.predictor != 1) {
        why = "its compression " + std::to_string(d.compression) + " is not read";
        return false;
    }
    // At most 268435456 pixels pass, for instance 16384 x 16384. That keeps each side within an
    // int and the RGBA buffer within 1 GiB.
    if (uint64_t(d.width) * d.height > (1ull << 28)) {
        why = "it is too large";
        return false;
    }
    // A height of 100 with 32 rows a strip gives 131 / 32 = 4 strips, the last with 4 rows. The
    // lower bound of 1 prevents a division by zero.
    const std::size_t rows = std::clamp<uint32_t>(d.rowsPerStrip, 1, d.height);
    const std::size_t strips = (d.height + rows - 1) / rows;
    if (d.offsets.size() < strips || d.counts.size() < strips) {
        why = "its strips are missing";
        return false;
    }
    const std::size_t rowBytes = std::size_t(d.width) * d.samples;
    uint64_t available = 0;
    for (std::size_t s = 0; s < strips; ++s) {
        if (d.offsets[s] > size || d.counts[s] > size - d.offsets[s]) {
            why = "a strip is outside the file";
            return false;
        }
        available += d.counts[s];
    }
    // PackBits turns two bytes into at most 128: fewer bytes cannot fill the picture (strips
    // that share bytes count them once).
    const uint64_t need = uint64_t(rowBytes) * d.height;
    available = std::min<uint64_t>(available, size);
    // A grey 100 x 100 picture needs 10000 bytes: 157 packed bytes pass, as 157 * 64 = 10048,
    // while 156 give 9984 and fail. Each strip is still checked on its own below.
    if (available * (d.compression == kPackBits ? 64 : 1) < need) {
        why = "its strips are cut short";
        return false;
    }
    std::vector<uint8_t> samples(need);
    for (std::size_t s = 0; s < strips; ++s) {
        // The last strip is cut to the rows that remain, so writing stays inside samples.
        const std::size_t first = s * rows, count = std::min(rows, std::size_t(d.height) - first);
        const std::size_t want = count * rowBytes;
        const uint8_t* in = data + d.offsets[s];
        uint8_t* out = samples.data() + first * rowBytes;
        if (d.compression == kNone) {
            if (d.counts[s] < want) {
                why = "a strip is cut short";
                return false;
            }
            std::copy_n(in, want, out);
        } else if (!unpackBits(in, d.counts[s], out, want)) {
            why = "a strip is damaged";
            return false;
        }
    }
    // The first extra sample is the alpha; associated (premultiplied) alpha is undone.
    const bool alpha = d.samples > colours;
    // Without the value 1 in tag 338 the extra sample still serves as alpha, but the colours stay
    // as stored.
    const bool premultiplied = alpha && !d.extra.empty() && d.extra[0] == 1;
    const bool whiteIsZero = d.photometric == 0;
    rgba.assign(std::size_t(d.width) * d.height * 4, 0);
    for (std::size_t p = 0, n = std::size_t(d.width) * d.height; p < n; ++p) {
        const uint8_t* in = samples.data() + p * d.samples;
        uint8_t* out = rgba.data() + p * 4;
        for (std::size_t c = 0; c < 3; ++c) {
            const uint8_t v = in[colours == 3 ? c : 0];
            out[c] = whiteIsZero ? uint8_t(255 - v) : v;
        }
        out[3] = alpha ? in[colours] : 255;
        // Alpha 0 would divide by zero, and 255 changes nothing. Adding half the alpha rounds:
        // colour 64 at alpha 128 becomes (16320 + 64) / 128 = 128. The cap catches a colour larger
        // than its alpha.
        if (premultiplied && out[3] > 0 && out[3] < 255)
            for (std::size_t c = 0; c < 3; ++c)
                out[c] = uint8_t(std::min(255u, (unsigned(out[c]) * 255u + out[3] / 2) / out[3]));
    }
    width = int(d.width);
    height = int(d.height);
    return true;
}

}  // namespace eng::tiff
