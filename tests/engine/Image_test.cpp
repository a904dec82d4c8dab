// Pictures from outside: a PNG whose chunks claim more bytes than it holds is refused before
// the decoder sees it (libpng would skip the claimed length, a gigabyte for 24 bytes of
// file), while a real tool's PNG with its ancillary chunks still decodes.
#include "engine/Image.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/Log.h"

namespace {

std::vector<uint8_t> pngHeader() {
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
            0,    0,   4,   0,   0,    0,    4,    8,    6, 0, 0, 0,  0,   0,   0,   0};
}

TEST(Image, APngWhoseChunksRunPastItsEndNeverReachesTheDecoder) {
    std::vector<uint8_t> claimsMore = pngHeader();
    const uint8_t data[] = {0, 1, 0, 0, 'I', 'D', 'A', 'T', 1, 2, 3, 4, 5, 6, 7, 8};
    claimsMore.insert(claimsMore.end(), std::begin(data), std::end(data));
    std::vector<uint8_t> cutInAChunkHeader = pngHeader();
    const uint8_t end[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE};
    cutInAChunkHeader.insert(cutInAChunkHeader.end(), std::begin(end), std::end(end));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        // What the fuzzer found: the first chunk is no header and claims 1 GB.
        {"the fuzzer's 24 bytes",
         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x3c, 0x00, 0x00, 0x8d,
          0x49, 0x48, 0x4a, 0x44, 0x52, 0x00, 0x00, 0x4e, 0x0b, 0x42, 0x60, 0x82}},
        {"a data chunk claiming 64 KB after a good header", claimsMore},
        {"cut inside a chunk's length and type", cutInAChunkHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Image image;
        eng::LogCapture log;
        eng::Log::setQuiet(true);
        EXPECT_FALSE(image.initWithData(c.bytes.data(), c.bytes.size()));
        eng::Log::setQuiet(false);
        EXPECT_TRUE(
            log.contains("Image: picture data is a damaged PNG (a chunk runs past its end)"));
        EXPECT_EQ(log.count("Image:"), log.count("damaged PNG"));  // libpng was never asked
        EXPECT_TRUE(image.empty());
    }
}

TEST(Image, APngWithTheChunksAToolWroteDecodes) {
    // Photoshop wrote this one (pHYs, an ICC profile, cHRM) before Particle Designer embedded
    // it, zlib-packed, in its list.
    const std::vector<uint8_t> png = enginetest::embeddedPicture("public/LavaFlow.plist");
    ASSERT_FALSE(png.empty());
    eng::Image image;
    eng::LogCapture log;
    ASSERT_TRUE(image.initWithData(png.data(), png.size()));
    EXPECT_EQ(image.width(), 64);
    EXPECT_EQ(image.height(), 64);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
