// Pictures from outside: a PNG that is not whole (chunks claiming more bytes than it holds,
// no image data, no end, a wrong checksum) is refused with one line before anything of it is
// inflated (a reader that followed the claimed lengths would skip a gigabyte for 24 bytes of
// file, or re-read a chunk forever), while a real tool's PNG with its ancillary chunks still
// decodes.
#include "engine/Image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "RenderTestSupport.h"
#include "engine/Log.h"

namespace {

// A chunk of the given type and data, with its length and a right checksum (or a wrong one).
std::vector<uint8_t> chunk(const char* type, const std::string& data, bool rightCrc = true) {
    std::vector<uint8_t> out;
    auto be32 = [&out](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
    };
    be32(uint32_t(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uint32_t crc = uint32_t(crc32(0, out.data() + 4, uInt(data.size() + 4)));
    be32(rightCrc ? crc : crc ^ 1);
    return out;
}

// Signature and the header chunk of a 4x4 RGBA picture.
std::vector<uint8_t> pngHeader() {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const std::vector<uint8_t> header =
        chunk("IHDR", std::string("\0\0\0\4\0\0\0\4\x08\x06\0\0\0", 13));
    out.insert(out.end(), header.begin(), header.end());
    return out;
}

std::vector<uint8_t> png(std::initializer_list<std::vector<uint8_t>> chunks) {
    std::vector<uint8_t> out = pngHeader();
    for (const std::vector<uint8_t>& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
}

// The image data of a 4x4 RGBA picture: four rows of a filter byte and 16 zero bytes.
std::string imageData() {
    const std::string raw(4 * 17, '\0');
    std::string packed(compressBound(uLong(raw.size())), '\0');
    uLongf length = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &length,
             reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    packed.resize(length);
    return packed;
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
        EXPECT_EQ(log.count("Image:"), log.count("damaged PNG"));  // that line alone
        EXPECT_TRUE(image.empty());
    }
}

TEST(Image, APngThatIsNotWholeIsRefusedWithOneLine) {
    const std::vector<uint8_t> text = chunk("tEXt", "Comment\0made by hand");
    const std::vector<uint8_t> data = chunk("IDAT", imageData());
    const std::vector<uint8_t> end = chunk("IEND", "");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* fault;
    };
    const Case cases[] = {
        // 48 bytes: libpng, the decoder before ours, re-read the text chunk forever.
        {"header and a text chunk only", png({text}), "no image data"},
        {"a text chunk with a wrong checksum", png({chunk("tEXt", "Comment\0x", false), data, end}),
         "a chunk's checksum is wrong"},
        {"the end chunk before any image data", png({text, end, data}), "no image data"},
        {"image data and no end chunk", png({data}), "no end chunk"},
        {"image data split by a text chunk", png({data, text, data, end}),
         "its image data is split"},
        {"a second header chunk", png({chunk("IHDR", std::string(13, '\1')), data, end}),
         "a second header chunk"},
        {"a hundred text chunks",
         [&] {
             std::vector<uint8_t> bytes = pngHeader();
             for (int i = 0; i < 100; ++i) bytes.insert(bytes.end(), text.begin(), text.end());
             const std::vector<uint8_t> rest = png({data, end});
             bytes.insert(bytes.end(), rest.begin() + 33, rest.end());
             return bytes;
         }(),
         "too many chunks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Image image;
        eng::LogCapture log;
        eng::Log::setQuiet(true);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(image.initWithData(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // no library warning
        eng::Log::setQuiet(false);
        EXPECT_EQ(log.count("Image:"), 1);
        EXPECT_TRUE(
            log.contains(std::string("Image: picture data is a damaged PNG (") + c.fault + ")"));
        EXPECT_TRUE(image.empty());
    }
    // The same pieces in the right order make a picture.
    eng::Image whole;
    const std::vector<uint8_t> bytes = png({text, data, end});
    ASSERT_TRUE(whole.initWithData(bytes.data(), bytes.size()));
    EXPECT_EQ(whole.width(), 4);
    EXPECT_EQ(whole.height(), 4);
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
