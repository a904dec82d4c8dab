// Compressed PVR textures: what we write is read back exactly, both header versions are
// read, and truncated or damaged files are refused with a log line.
#include "engine/PVR.h"

#include <gtest/gtest.h>

#include <cstring>

#include "RenderTestSupport.h"
#include "engine/Codec.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

using eng::Image;
using eng::PVR;

namespace {

Image gradient(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.pixels()[(std::size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 7), p[1] = uint8_t(y * 13), p[2] = uint8_t(x ^ y),
            p[3] = uint8_t(255 - x);
        }
    return img;
}

void putLe32(std::vector<uint8_t>& v, std::size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

TEST(PVR, CczRoundTripKeepsEveryPixel) {
    Image src = gradient(37, 19);  // odd sizes: no power-of-two assumption
    std::vector<uint8_t> bytes = PVR::encodeCCZ(src);
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(std::memcmp(bytes.data(), "CCZ!", 4), 0);
    EXPECT_EQ(bytes[4], 0);  // zlib
    EXPECT_EQ(bytes[5], 0);
    Image back;
    ASSERT_TRUE(PVR::decode(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.width(), 37);
    EXPECT_EQ(back.height(), 19);
    EXPECT_EQ(back.pixels(), src.pixels());
}

TEST(PVR, ReadsVersionTwoAndPlainVersionThree) {
    Image src = gradient(4, 3);
    std::vector<uint8_t> v3 = PVR::encodePVR3(src);
    Image a;
    ASSERT_TRUE(PVR::decode(v3.data(), v3.size(), a));
    EXPECT_EQ(a.pixels(), src.pixels());

    std::vector<uint8_t> v2(52, 0);
    putLe32(v2, 0, 52);
    putLe32(v2, 4, 3);        // height
    putLe32(v2, 8, 4);        // width
    putLe32(v2, 16, 0x8012);  // RGBA8888 with the mipmap flag set
    putLe32(v2, 20, 4 * 3 * 4);
    putLe32(v2, 44, 0x21525650);  // "PVR!"
    v2.insert(v2.end(), src.pixels().begin(), src.pixels().end());
    Image b;
    ASSERT_TRUE(PVR::decode(v2.data(), v2.size(), b));
    EXPECT_EQ(b.pixels(), src.pixels());
    // Inside a CCZ wrapper too.
    std::vector<uint8_t> packed = eng::codec::deflate(v2.data(), v2.size());
    std::vector<uint8_t> ccz = {'C', 'C', 'Z', '!', 0, 0, 0, 1, 0, 0, 0, 0};
    for (int i = 3; i >= 0; --i) ccz.push_back(uint8_t(v2.size() >> (8 * i)));
    ccz.insert(ccz.end(), packed.begin(), packed.end());
    Image c;
    ASSERT_TRUE(PVR::decode(ccz.data(), ccz.size(), c));
    EXPECT_EQ(c.pixels(), src.pixels());
}

TEST(PVR, EveryTruncationIsRefusedWithoutACrash) {
    std::vector<uint8_t> bytes = PVR::encodeCCZ(gradient(16, 16));
    eng::Log::setQuiet(true);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        eng::LogCapture log;
        Image img;
        EXPECT_FALSE(PVR::decode(bytes.data(), n, img)) << n;
        EXPECT_TRUE(log.contains("PVR:")) << n;
    }
    eng::Log::setQuiet(false);
}

TEST(PVR, DamagedHeadersAreRefused) {
    Image src = gradient(8, 8);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logText;
    };
    std::vector<uint8_t> lying = PVR::encodeCCZ(src);
    lying[12] = 0x7f;  // claims ~2 GB uncompressed
    std::vector<uint8_t> bzip = PVR::encodeCCZ(src);
    bzip[5] = 1;
    std::vector<uint8_t> encrypted = PVR::encodeCCZ(src);
    encrypted[3] = 'p';
    std::vector<uint8_t> format = PVR::encodePVR3(src);
    format[8] = 'x';  // not rgba
    std::vector<uint8_t> huge = PVR::encodePVR3(src);
    putLe32(huge, 24, 100000);  // height beyond the data and the limit
    std::vector<uint8_t> meta = PVR::encodePVR3(src);
    putLe32(meta, 48, 0xfffffff0u);  // metadata larger than the file
    std::vector<uint8_t> shortData = PVR::encodePVR3(src);
    shortData.resize(shortData.size() - 1);
    const std::vector<Case> cases = {
        {"lying length", lying, "claims"},
        {"bzip2", bzip, "compression"},
        {"encrypted", encrypted, "encrypted"},
        {"not rgba", format, "not RGBA8888"},
        {"huge height", huge, "bad size"},
        {"metadata", meta, "metadata"},
        {"short pixels", shortData, "truncated"},
        {"garbage", std::vector<uint8_t>(64, 0xAB), "not a PVR"},
    };
    eng::Log::setQuiet(true);
    for (const Case& c : cases) {
        eng::LogCapture log;
        Image img;
        EXPECT_FALSE(PVR::decode(c.bytes.data(), c.bytes.size(), img)) << c.name;
        EXPECT_TRUE(log.contains(c.logText)) << c.name;
    }
    // Reading the size alone refuses every damaged header as well; only damage past the
    // header (metadata, pixels) goes unseen.
    for (const Case& c : cases) {
        const std::string name = c.name;
        if (name == "metadata" || name == "short pixels") continue;
        eng::LogCapture log;
        uint32_t w = 0, h = 0;
        EXPECT_FALSE(PVR::sizeOf(c.bytes.data(), c.bytes.size(), w, h)) << c.name;
        EXPECT_TRUE(log.contains(c.logText)) << c.name;
    }
    eng::Log::setQuiet(false);
}

TEST(PVR, TheSizeIsReadFromTheHeaderOfEveryKind) {
    Image src = gradient(37, 19);
    std::vector<uint8_t> ccz = PVR::encodeCCZ(src);
    std::vector<uint8_t> halfCcz(ccz.begin(), ccz.begin() + std::ptrdiff_t(ccz.size() / 2));
    std::vector<uint8_t> plain = PVR::encodePVR3(src);
    const std::vector<std::vector<uint8_t>> kinds = {ccz, plain, halfCcz};
    for (const auto& bytes : kinds) {
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(PVR::sizeOf(bytes.data(), bytes.size(), w, h));
        EXPECT_EQ(w, 37u);
        EXPECT_EQ(h, 19u);
    }
    // Cut inside the CCZ header or the texture's own header: refused.
    eng::Log::setQuiet(true);
    for (std::size_t n : {std::size_t(0), std::size_t(3), std::size_t(15), std::size_t(20)}) {
        uint32_t w = 0, h = 0;
        EXPECT_FALSE(PVR::sizeOf(ccz.data(), n, w, h)) << n;
    }
    eng::Log::setQuiet(false);
}

TEST(PVR, FixtureAtlasMatchesItsPngTwin) {
    Image fromPvr, fromPng;
    ASSERT_TRUE(eng::TextureCache::loadImageFile(enginetest::fixture("atlas3.pvr.ccz"), fromPvr));
    ASSERT_TRUE(eng::TextureCache::loadImageFile(enginetest::fixture("atlas2.png"), fromPng));
    EXPECT_EQ(fromPvr.width(), 64);
    EXPECT_EQ(fromPvr.height(), 32);
    EXPECT_EQ(fromPvr.pixels(), fromPng.pixels());
}

}  // namespace

TEST(PVR, AHeaderClaimingAHugeSizeIsRefusedBeforeItIsInflated) {
    // A CCZ whose texture header says 20000x20000 (the pixels themselves are not there).
    std::vector<uint8_t> plain = PVR::encodePVR3(eng::Image(1, 1));
    for (int i = 0; i < 4; ++i) {
        plain[24 + i] = uint8_t(20000u >> (8 * i));
        plain[28 + i] = uint8_t(20000u >> (8 * i));
    }
    std::vector<uint8_t> packed = eng::codec::deflate(plain.data(), plain.size());
    std::vector<uint8_t> ccz = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    const uint32_t claimed = PVR::kMaxUncompressed;  // what the whole texture would take
    for (int i = 3; i >= 0; --i) ccz.push_back(uint8_t(claimed >> (8 * i)));
    ccz.insert(ccz.end(), packed.begin(), packed.end());
    eng::LogCapture log;
    eng::Log::setQuiet(true);
    eng::Image out;
    EXPECT_FALSE(PVR::decode(ccz.data(), ccz.size(), out, "huge.pvr.ccz"));
    eng::Log::setQuiet(false);
    EXPECT_TRUE(log.contains("huge.pvr.ccz has a bad size 20000x20000"));
}

TEST(PVR, PictureHeadersTellTheirSizeWithoutDecoding) {
    // PNG: signature, IHDR length and type, then width and height.
    const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0,    13,
                           'I',  'H', 'D', 'R', 0,    0,    0x4e, 0x20, 0, 0, 0x4e, 0x20};
    // JPEG: start of image, an APP0 segment, then a baseline frame header.
    const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0,    4,    'J',  'F', 0xFF,
                            0xC0, 0,    11,   8,    0x03, 0x00, 0x05, 0x00};
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(eng::Image::sizeFromHeader(png, sizeof png, w, h));
    EXPECT_EQ(w, 20000u);
    EXPECT_EQ(h, 20000u);
    ASSERT_TRUE(eng::Image::sizeFromHeader(jpeg, sizeof jpeg, w, h));
    EXPECT_EQ(w, 1280u);
    EXPECT_EQ(h, 768u);
    EXPECT_FALSE(eng::Image::sizeFromHeader(png, 20, w, h));  // cut short
    EXPECT_FALSE(eng::Image::sizeFromHeader(jpeg, 9, w, h));
    // And the decoder is never asked: a 20000x20000 PNG header is refused as it is.
    eng::Image img;
    eng::LogCapture log;
    eng::Log::setQuiet(true);
    EXPECT_FALSE(img.initWithData(png, sizeof png));
    eng::Log::setQuiet(false);
    EXPECT_TRUE(log.contains("is 20000x20000, outside the sizes accepted; not decoded"));
}
