// The TIFF reader: the picture a particle designer embedded in a published list, the
// layouts such tools write (either byte order, grey or colour, straight or premultiplied
// alpha, PackBits strips), and every kind it does not read refused with its reason.
#include "engine/Tiff.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "RenderTestSupport.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace {

// Builds small TIFF files in memory and checks what the reader makes of them, next to one real
// picture from a fixture. A test lists Tag entries and strips, tiffOf lays them out as a file, and
// the bytes go to Image::initWithData or straight to tiff::decode. Accepted files are judged by
// single pixels, refused ones by the reason and the log line carrying it. tiffOf checks nothing,
// so a case can describe a broken file as easily as a good one.
struct Tag {
    uint16_t tag, type;  // type 3 is SHORT, 4 LONG
    std::vector<uint32_t> values;
};

// A one-picture TIFF: the strips first, then the directory, then values that do not fit in
// their entry. Width, height, strip offsets and strip byte counts are added here.
std::vector<uint8_t> tiffOf(bool big, uint32_t w, uint32_t h, std::vector<Tag> tags,
                            const std::vector<std::vector<uint8_t>>& strips) {
    auto put = [big](std::vector<uint8_t>& to, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) to.push_back(uint8_t(v >> (big ? 8 * (n - 1 - i) : 8 * i)));
    };
    std::vector<uint8_t> out =
        big ? std::vector<uint8_t>{'M', 'M', 0, 42} : std::vector<uint8_t>{'I', 'I', 42, 0};
    // Holds the place of the directory's offset, which is known only once the strips are in; the
    // first strip therefore starts at byte 8.
    put(out, 0, 4);
    std::vector<uint32_t> offsets, counts;
    for (const auto& s : strips) {
        offsets.push_back(uint32_t(out.size()));
        counts.push_back(uint32_t(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    tags.push_back({256, 4, {w}});
    tags.push_back({257, 4, {h}});
    tags.push_back({273, 4, offsets});
    tags.push_back({279, 4, counts});
    // TIFF wants its entries in ascending tag order. Callers may list theirs in any order but must
    // leave out the four added above, or those would appear twice.
    std::sort(tags.begin(), tags.end(), [](const Tag& a, const Tag& b) { return a.tag < b.tag; });
    // The directory has to start on an even offset: an 11-byte strip ends at 19 and gets one byte
    // of padding, which its byte count leaves out.
    if (out.size() % 2) out.push_back(0);
    std::vector<uint8_t> at;
    put(at, uint32_t(out.size()), 4);
    std::copy(at.begin(), at.end(), out.begin() + 4);
    // Two bytes of entry count, 12 for each entry and four for the next-directory offset come
    // first. With 12 bytes of pixels and seven tags that is 20 + 2 + 84 + 4 = 110.
    const uint32_t overflowAt = uint32_t(out.size() + 2 + 12 * tags.size() + 4);
    std::vector<uint8_t> overflow;
    put(out, uint32_t(tags.size()), 2);
    for (const Tag& t : tags) {
        put(out, t.tag, 2);
        put(out, t.type, 2);
        put(out, uint32_t(t.values.size()), 4);
        std::vector<uint8_t> v;
        for (uint32_t x : t.values) put(v, x, t.type == 3 ? 2 : 4);
        // Short values fill the field from its front in either byte order: a single SHORT 8 is 0,
        // 8, 0, 0 big-endian. Written as one four-byte number it would land in the wrong half.
        if (v.size() <= 4) {
            v.resize(4, 0);
            out.insert(out.end(), v.begin(), v.end());
        } else {
            put(out, overflowAt + uint32_t(overflow.size()), 4);
            overflow.insert(overflow.end(), v.begin(), v.end());
        }
    }
    put(out, 0, 4);
    out.insert(out.end(), overflow.begin(), overflow.end());
    return out;
}

TEST(Tiff, ReadsThePictureADesignerEmbeddedInAPublishedList) {
    // Particle Designer wrote this list with a gzip'd big-endian RGBA TIFF in it.
    const std::vector<uint8_t> bytes = enginetest::embeddedPicture("public/emissionPart.plist");
    ASSERT_TRUE(eng::tiff::isTiff(bytes.data(), bytes.size()));
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(eng::Image::sizeFromHeader(bytes.data(), bytes.size(), w, h));
    EXPECT_EQ(w, 64u);
    EXPECT_EQ(h, 64u);
    eng::Image image;
    ASSERT_TRUE(image.initWithData(bytes.data(), bytes.size()));
    ASSERT_EQ(image.width(), 64);
    ASSERT_EQ(image.height(), 64);
    // A white dot fading out: the values the file holds, pixel for pixel.
    auto rgba = [&](int x, int y) {
        const uint8_t* p = image.pixelAt(x, y);
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // Colour stays 255 while alpha falls, so the result is straight alpha; multiplied by its
    // alpha, the point at (32, 10) would read 47 in all four channels.
    EXPECT_EQ(rgba(32, 32), (std::vector<int>{255, 255, 255, 251}));
    EXPECT_EQ(rgba(20, 32), (std::vector<int>{255, 255, 255, 204}));
    EXPECT_EQ(rgba(32, 10), (std::vector<int>{255, 255, 255, 47}));
    EXPECT_EQ(rgba(0, 0), (std::vector<int>{0, 0, 0, 0}));
}

struct LayoutCase {
    const char* what;
    bool big;
    std::vector<Tag> tags;
    std::vector<std::vector<uint8_t>> strips;
    std::vector<int> pixel10;  // RGBA of pixel (1, 0)
    std::vector<int> pixel01;  // RGBA of pixel (0, 1)
};

TEST(Tiff, ReadsTheLayoutsToolsWrite) {
    const Tag grey{262, 3, {1}}, rgb{262, 3, {2}}, one{277, 3, {1}}, four{277, 3, {4}};
    const Tag bits8{258, 3, {8}}, bits8x4{258, 3, {8, 8, 8, 8}};
    // Expected pixels are straight RGBA whatever the file holds. White-is-zero is inverted (255 -
    // 55 = 200), and premultiplied colour is divided by alpha: 64 * 255 / 128 = 127.5 rounds to
    // 128. In the PackBits strip, -7 repeats the next byte 1 + 7 = 8 times for the first row, and
    // 7 copies the next 8 bytes for the second.
    const LayoutCase cases[] = {
        {"grey, little-endian",
         false,
         {grey, one, bits8},
         {{10, 20, 30, 40}},
         {20, 20, 20, 255},
         {30, 30, 30, 255}},
        {"white is zero",
         true,
         {{262, 3, {0}}, one, bits8},
         {{0, 55, 0, 0}},
         {200, 200, 200, 255},
         {255, 255, 255, 255}},
        {"premultiplied RGBA, big-endian, a strip a row",
         true,
         {rgb, four, bits8x4, {278, 3, {1}}, {338, 3, {1}}},
         {{0, 0, 0, 0, 64, 32, 0, 128}, {100, 100, 100, 255, 0, 0, 0, 0}},
         {128, 64, 0, 128},
         {100, 100, 100, 255}},
        {"straight RGBA in PackBits",
         false,
         {rgb, four, bits8x4, {259, 3, {32773}}, {338, 3, {2}}},
         // a run of 8 bytes of 9, then 8 bytes as they are
         {{uint8_t(-7), 9, 7, 1, 2, 3, 4, 5, 6, 7, 8}},
         {9, 9, 9, 9},
         {1, 2, 3, 4}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> file = tiffOf(c.big, 2, 2, c.tags, c.strips);
        eng::Image image;
        ASSERT_TRUE(image.initWithData(file.data(), file.size()));
        ASSERT_EQ(image.width(), 2);
        ASSERT_EQ(image.height(), 2);
        const uint8_t* p = image.pixelAt(1, 0);
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), c.pixel10);
        p = image.pixelAt(0, 1);
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), c.pixel01);
    }
}

struct RefusedCase {
    const char* what;
    std::vector<Tag> tags;
    std::vector<std::vector<uint8_t>> strips;
    const char* reason;
};

TEST(Tiff, RefusesWhatItDoesNotReadWithTheReason) {
    const Tag rgb{262, 3, {2}}, three{277, 3, {3}}, bits8x3{258, 3, {8, 8, 8}};
    const std::vector<uint8_t> pixels(12, 7);
    // A 2x2 RGB picture needs 12 bytes, so the 3-byte strip falls short, while in the last case
    // the first run alone unpacks to 1 + 127 = 128.
    const RefusedCase cases[] = {
        {"LZW", {rgb, three, bits8x3, {259, 3, {5}}}, {pixels}, "its compression 5 is not read"},
        {"palette", {{262, 3, {3}}, {277, 3, {1}}, {258, 3, {8}}}, {pixels}, "photometric 3"},
        {"16 bits a sample", {rgb, three, {258, 3, {16, 16, 16}}}, {pixels}, "8 bits a sample"},
        {"bits left at the default 1", {rgb, three}, {pixels}, "8 bits a sample"},
        {"tiled", {rgb, three, bits8x3, {322, 3, {16}}}, {pixels}, "strips of whole pixels"},
        {"a strip cut short", {rgb, three, bits8x3}, {{1, 2, 3}}, "cut short"},
        {"PackBits running past the picture",
         {rgb, three, bits8x3, {259, 3, {32773}}},
         {{uint8_t(-127), 1, uint8_t(-127), 1}},
         "a strip is damaged"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> file = tiffOf(false, 2, 2, c.tags, c.strips);
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        std::string why;
        EXPECT_FALSE(eng::tiff::decode(file.data(), file.size(), w, h, rgba, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        eng::Image image;
        eng::LogCapture log;
        // Only EXPECT stands between the two setQuiet calls: a failing ASSERT would return from
        // the test and leave logging quiet for later ones.
        eng::Log::setQuiet(true);
        EXPECT_FALSE(image.initWithData(file.data(), file.size()));
        eng::Log::setQuiet(false);
        EXPECT_TRUE(log.contains("Image: cannot decode the TIFF picture data: " + why));
    }
    // A file cut before its directory.
    const std::vector<uint8_t> file = tiffOf(false, 2, 2, {rgb, three, bits8x3}, {pixels});
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string why;
    // The 12 bytes of pixels end at 20, where the directory starts, so a length of 12 leaves its
    // offset pointing past the end.
    EXPECT_FALSE(eng::tiff::decode(file.data(), 12, w, h, rgba, why));
    EXPECT_EQ(why, "its directory is outside the file");
}

// The file claims 400 million pixels but holds a single byte of them. The size message, rather
// than one about a short strip, shows that the limit is checked first. The header reader still
// reports the size, so the limit belongs to initWithData.
TEST(Tiff, AHugeClaimedSizeIsRefusedBeforeAnyPixelIsRead) {
    const std::vector<uint8_t> file =
        tiffOf(true, 20000, 20000, {{262, 3, {1}}, {277, 3, {1}}, {258, 3, {8}}}, {{0}});
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(eng::Image::sizeFromHeader(file.data(), file.size(), w, h));
    EXPECT_EQ(w, 20000u);
    EXPECT_EQ(h, 20000u);
    eng::Image image;
    eng::LogCapture log;
    eng::Log::setQuiet(true);
    EXPECT_FALSE(image.initWithData(file.data(), file.size()));
    eng::Log::setQuiet(false);
    EXPECT_TRUE(log.contains("is 20000x20000, outside the sizes accepted; not decoded"));
}

}  // namespace
