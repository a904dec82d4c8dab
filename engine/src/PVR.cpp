// PVR: RGBA8888 PowerVR textures (header versions 2 and 3), plain or in a CCZ wrapper.
// Every size field of outside data is checked against what is really there before use.
#include "engine/PVR.h"

#include <cstdio>
#include <cstring>

#include "engine/Codec.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

namespace {
// Turns PVR bytes into an Image and an Image back into bytes. decode unwraps data that begins with
// the CCZ tag, then readHeader finds the size, channel order and pixel offset, and takePixels
// copies the pixels out. sizeOf takes the same route but stops at the header, so it inflates just
// the first bytes of a wrapped texture. In the other direction encodePVR3 builds the plain
// texture, encodeCCZ packs it and saveCCZ puts it on disk. The checks log a reason and return
// false on bad input.
constexpr uint32_t kV3Magic = 0x03525650;  // "PVR\3"
constexpr uint32_t kV2Tag = 0x21525650;    // "PVR!"
constexpr std::size_t kV3HeaderSize = 52;
constexpr std::size_t kV2HeaderSize = 52;
constexpr std::size_t kCczHeaderSize = 16;
// v3 pixel formats spell their channels and bit counts: "rgba" then 8, 8, 8, 8.
constexpr uint64_t kV3RGBA8888 = 0x0808080861626772ull;
constexpr uint64_t kV3BGRA8888 = 0x0808080861726762ull;
constexpr uint32_t kV2RGBA8888 = 0x12;
constexpr uint32_t kV2BGRA8888 = 0x1A;

uint32_t le32(const uint8_t* p) {
    // Each byte is widened before its shift; a plain uint8_t would become a signed int, and a high
    // byte shifted by 24 could overflow it.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t le64(const uint8_t* p) {
    return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32;
}
uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint16_t be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
void putLe32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
void putBe32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 3; i >= 0; --i) v.push_back(uint8_t(x >> (8 * i)));
}

// Copies w x h pixels from `src` (at least w*h*4 bytes) swapping blue and red when asked.
bool takePixels(const uint8_t* src, std::size_t avail, uint32_t w, uint32_t h, bool bgra,
                Image& out, const std::string& what) {
    // The sides are compared while still unsigned, so a huge header value cannot turn negative in
    // the casts to int below. The limit is also tested before the byte count is worked out.
    if (w == 0 || h == 0 || w > uint32_t(Image::kMaxSide) || h > uint32_t(Image::kMaxSide)) {
        Log::print("PVR: %s has a bad size %ux%u", what.c_str(), w, h);
        return false;
    }
    std::size_t need = std::size_t(w) * h * 4;
    if (avail < need) {
        Log::print("PVR: %s is truncated (%zu of %zu pixel bytes)", what.c_str(), avail, need);
        return false;
    }
    // Only the first w*h*4 bytes are taken, so anything behind them, such as smaller mipmap
    // levels, is ignored. A 2x3 image takes 24 bytes.
    std::vector<uint8_t> px(src, src + need);
    if (bgra)
        for (std::size_t i = 0; i < need; i += 4) std::swap(px[i], px[i + 2]);
    out.initWithPixels(int(w), int(h), std::move(px));
    return true;
}

// What the header of a plain texture says.
struct Header {
    uint32_t width = 0, height = 0;
    bool bgra = false;
    std::size_t pixelsAt = 0;  // offset of the first pixel byte
};

// Reads and checks the header of `n` bytes of plain texture; `whole` says the bytes are the
// whole texture (else only its start, and what lies beyond the header is not checked).
bool readHeader(const uint8_t* d, std::size_t n, bool whole, Header& out, const std::string& what) {
    // The length test comes first because the reads below reach up to byte 51.
    if (n >= kV3HeaderSize && le32(d) == kV3Magic) {
        uint64_t format = le64(d + 8);
        uint32_t depth = le32(d + 32);
        uint32_t meta = le32(d + 48);
        if (format != kV3RGBA8888 && format != kV3BGRA8888) {
            Log::print("PVR: %s is not RGBA8888 (format 0x%016llx)", what.c_str(),
                       static_cast<unsigned long long>(format));
            return false;
        }
        if (depth > 1) {
            Log::print("PVR: %s is a volume texture", what.c_str());
            return false;
        }
        // n is at least 52 here, so the subtraction cannot wrap. With n = 100 the metadata may
        // take up to 48 bytes.
        if (whole && meta > n - kV3HeaderSize) {
            Log::print("PVR: %s is truncated in its metadata", what.c_str());
            return false;
        }
        // Height is stored before width, at 24 and 28, while Header wants width first. The pixels
        // begin after the metadata, so 12 bytes of it put them at 64.
        out = Header{le32(d + 28), le32(d + 24), format == kV3BGRA8888, kV3HeaderSize + meta};
        return true;
    }
    // Version 2 has its tag at byte 44 and its header length at byte 0, so this test looks in a
    // different place from the one above.
    if (n >= kV2HeaderSize && le32(d + 44) == kV2Tag) {
        uint32_t headerLen = le32(d), flags = le32(d + 16);
        uint32_t type = flags & 0xff;
        if (type != kV2RGBA8888 && type != kV2BGRA8888) {
            Log::print("PVR: %s is not RGBA8888 (type 0x%02x)", what.c_str(), type);
            return false;
        }
        // The upper bound on the header length keeps n - pixelsAt in decodePlain from wrapping. A
        // mere prefix skips it, since the header may then claim more than the bytes at hand.
        if (headerLen < kV2HeaderSize || (whole && headerLen > n)) {
            Log::print("PVR: %s has a bad header length", what.c_str());
            return false;
        }
        out = Header{le32(d + 8), le32(d + 4), type == kV2BGRA8888, headerLen};
        return true;
    }
    Log::print("PVR: %s is not a PVR texture", what.c_str());
    return false;
}

bool decodePlain(const uint8_t* d, std::size_t n, Image& out, const std::string& what) {
    Header h;
    if (!readHeader(d, n, true, h, what)) return false;
    return takePixels(d + h.pixelsAt, n - h.pixelsAt, h.width, h.height, h.bgra, out, what);
}

// The CCZ wrapper's checks; `length` is the size it says the texture has.
bool checkCcz(const uint8_t* data, std::size_t size, uint32_t& length, const std::string& what) {
    if (size < kCczHeaderSize) {
        Log::print("PVR: %s is truncated in its CCZ header", what.c_str());
        return false;
    }
    // Both callers have already matched the first three bytes, so only the fourth is tested here.
    if (data[3] != '!') {
        Log::print("PVR: %s is an encrypted or unknown CCZ variant", what.c_str());
        return false;
    }
    uint16_t type = be16(data + 4);
    length = be32(data + 12);
    if (type != 0) {
        Log::print("PVR: %s uses compression %u; only zlib is read", what.c_str(), unsigned(type));
        return false;
    }
    // This bounds how much decode will ask the inflater for, whatever the wrapper claims.
    if (length == 0 || length > PVR::kMaxUncompressed) {
        Log::print("PVR: %s claims %u bytes uncompressed", what.c_str(), length);
        return false;
    }
    return true;
}
}  // namespace

bool PVR::decode(const uint8_t* data, std::size_t size, Image& out, const std::string& what) {
    if (!data || size < 4) {
        Log::print("PVR: %s is empty", what.c_str());
        return false;
    }
    if (std::memcmp(data, "CCZ", 3) != 0) return decodePlain(data, size, out, what);
    uint32_t length = 0;
    if (!checkCcz(data, size, length, what)) return false;
    // The texture's own header first: a size beyond the limit is refused before the whole
    // texture is inflated.
    std::vector<uint8_t> head;
    // A failed or short prefix is not an error yet: the full inflate below meets the same data and
    // reports it.
    if (codec::inflatePrefix(data + kCczHeaderSize, size - kCczHeaderSize, head, kV3HeaderSize) &&
        head.size() == kV3HeaderSize) {
        const bool v3 = le32(head.data()) == kV3Magic;
        const bool v2 = le32(head.data() + 44) == kV2Tag;
        const uint32_t w = v3 ? le32(head.data() + 28) : le32(head.data() + 8);
        const uint32_t h = v3 ? le32(head.data() + 24) : le32(head.data() + 4);
        // Only sides that are too large are refused here. A missing tag or a zero side is left to
        // decodePlain, which logs it.
        if ((v3 || v2) && (w > uint32_t(Image::kMaxSide) || h > uint32_t(Image::kMaxSide))) {
            Log::print("PVR: %s has a bad size %ux%u", what.c_str(), w, h);
            return false;
        }
    }
    std::vector<uint8_t> plain;
    if (!codec::inflate(data + kCczHeaderSize, size - kCczHeaderSize, plain, length)) {
        Log::print("PVR: %s has damaged or truncated compressed data", what.c_str());
        return false;
    }
    // The wrapper's length must match exactly, so a stream that ends cleanly but too early is
    // refused as well.
    if (plain.size() != length) {
        Log::print("PVR: %s inflates to %zu bytes, header says %u", what.c_str(), plain.size(),
                   length);
        return false;
    }
    return decodePlain(plain.data(), plain.size(), out, what);
}

// Reads the size without touching the pixels, so a true result does not promise that decode will
// succeed: missing pixel bytes go unnoticed here. width and height are written only on success.
bool PVR::sizeOf(const uint8_t* data, std::size_t size, uint32_t& width, uint32_t& height,
                 const std::string& what) {
    if (!data || size < 4) {
        Log::print("PVR: %s is empty", what.c_str());
        return false;
    }
    Header h;
    if (std::memcmp(data, "CCZ", 3) != 0) {
        if (!readHeader(data, size, false, h, what)) return false;
    } else {
        uint32_t length = 0;
        if (!checkCcz(data, size, length, what)) return false;
        std::vector<uint8_t> head;
        if (!codec::inflatePrefix(data + kCczHeaderSize, size - kCczHeaderSize, head,
                                  kV3HeaderSize) ||
            head.size() < kV3HeaderSize) {
            Log::print("PVR: %s has damaged or truncated compressed data", what.c_str());
            return false;
        }
        if (!readHeader(head.data(), head.size(), false, h, what)) return false;
    }
    if (h.width == 0 || h.height == 0 || h.width > uint32_t(Image::kMaxSide) ||
        h.height > uint32_t(Image::kMaxSide)) {
        Log::print("PVR: %s has a bad size %ux%u", what.c_str(), h.width, h.height);
        return false;
    }
    width = h.width;
    height = h.height;
    return true;
}

bool PVR::loadFile(const std::string& fullPath, Image& out) {
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance()->getFileData(fullPath, bytes)) return false;
    return decode(bytes.data(), bytes.size(), out, fullPath);
}

// Writes thirteen 32-bit fields, which make up the 52 header bytes, in the order readHeader looks
// them up. Moving or dropping one shifts all that follow. The 64-bit format goes out low half
// first to suit le64.
std::vector<uint8_t> PVR::encodePVR3(const Image& image) {
    std::vector<uint8_t> v;
    v.reserve(kV3HeaderSize + image.pixels().size());
    putLe32(v, kV3Magic);
    putLe32(v, 0);  // flags: straight alpha
    putLe32(v, uint32_t(kV3RGBA8888));
    putLe32(v, uint32_t(kV3RGBA8888 >> 32));
    putLe32(v, 0);  // linear RGB
    putLe32(v, 0);  // unsigned normalised bytes
    putLe32(v, uint32_t(image.height()));
    putLe32(v, uint32_t(image.width()));
    putLe32(v, 1);  // depth
    putLe32(v, 1);  // surfaces
    putLe32(v, 1);  // faces
    putLe32(v, 1);  // mipmap levels
    putLe32(v, 0);  // metadata bytes
    v.insert(v.end(), image.pixels().begin(), image.pixels().end());
    return v;
}

std::vector<uint8_t> PVR::encodeCCZ(const Image& image) {
    std::vector<uint8_t> plain = encodePVR3(image);
    std::vector<uint8_t> packed = codec::deflate(plain.data(), plain.size());
    std::vector<uint8_t> v = {'C', 'C', 'Z', '!', 0, 0, 0, 2};  // zlib, version 2
    // Fills bytes 8 to 11, so that the length lands at byte 12 where checkCcz reads it. Unlike the
    // texture inside, the wrapper is big-endian. A 2x2 image gives a length of 52 + 16 = 68.
    putBe32(v, 0);
    putBe32(v, uint32_t(plain.size()));
    v.insert(v.end(), packed.begin(), packed.end());
    return v;
}

bool PVR::saveCCZ(const std::string& path, const Image& image) {
    std::vector<uint8_t> bytes = encodeCCZ(image);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Log::print("PVR: cannot write %s", path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write, and so that an
    // error while flushing the last bytes also counts as failure.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) Log::print("PVR: writing %s failed", path.c_str());
    return ok;
}

}  // namespace eng
