// The texture cache: one texture per file, sizes known without a graphics context, PVR and
// PNG told apart by content, damaged or missing files refused with a log line, unused
// textures dropped while used ones stay, and pictures decoded ahead on a worker the same as
// decoded when asked for.
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "RenderTestSupport.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

using eng::Texture2D;
using eng::TextureCache;

namespace {

class TextureCacheTest : public enginetest::DrawingTest {
  protected:
    void TearDown() override {
        for (const auto& f : files_) std::remove(f.c_str());
        DrawingTest::TearDown();
    }
    std::string temp(const std::string& name) {
        files_.push_back(::testing::TempDir() + name);
        return files_.back();
    }
    std::vector<std::string> files_;
};

TEST_F(TextureCacheTest, OneTexturePerFileWithItsSize) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* png = cache->addImage("atlas2.png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(cache->addImage("atlas2.png"), png);
    EXPECT_EQ(cache->textureForKey("atlas2.png"), png);
    EXPECT_EQ(png->getPixelsWide(), 64);
    EXPECT_EQ(png->getPixelsHigh(), 32);
    EXPECT_EQ(png->getContentSize(), eng::Size(64, 32));
    Texture2D* pvr = cache->addImage("atlas3.pvr.ccz");
    ASSERT_NE(pvr, nullptr);
    EXPECT_NE(pvr, png);
    EXPECT_EQ(pvr->getPixelsWide(), 64);
    // Sampling modes are remembered for the SDL texture made later.
    EXPECT_FALSE(png->isAliased());
    png->setAliasTexParameters();
    EXPECT_TRUE(png->isAliased());
    png->setAntiAliasTexParameters();
    EXPECT_FALSE(png->isAliased());
}

TEST_F(TextureCacheTest, ContentNotNameDecidesTheDecoder) {
    std::string disguised = temp("disguised_pvr.png");
    std::filesystem::copy_file(enginetest::fixture("atlas3.pvr.ccz"), disguised,
                               std::filesystem::copy_options::overwrite_existing);
    Texture2D* t = TextureCache::getInstance()->addImage(disguised);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 64);
}

TEST_F(TextureCacheTest, MissingAndDamagedFilesAreRefused) {
    std::string damaged = temp("damaged.png");
    std::ofstream(damaged, std::ios::binary) << "\x89PNG\r\n\x1a\n but then nothing useful";
    std::string truncated = temp("truncated.pvr.ccz");
    {
        std::ifstream in(enginetest::fixture("atlas3.pvr.ccz"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    eng::Log::setQuiet(true);
    for (const std::string& name : {std::string("no_such_picture.png"), damaged, truncated}) {
        eng::LogCapture log;
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr) << name;
        EXPECT_FALSE(log.lines().empty()) << name;
    }
    eng::LogCapture log;
    EXPECT_EQ(TextureCache::getInstance()->addImage(""), nullptr);
    EXPECT_TRUE(log.contains("no file name"));
    eng::Log::setQuiet(false);
    EXPECT_EQ(TextureCache::getInstance()->size(), 0u);
}

// A run that never draws reads only the headers: the same sizes, damaged headers still
// refused, and a texture that is drawn after all reads its pixels from its file then.
TEST_F(TextureCacheTest, WithoutDrawingOnlyTheSizesAreReadAndTheyMatch) {
    TextureCache* cache = TextureCache::getInstance();
    struct Size {
        int w, h;
    };
    std::vector<Size> decoded;
    const char* names[] = {"atlas2.png", "atlas3.pvr.ccz", "spark.png"};
    for (const char* name : names) {
        Texture2D* t = cache->addImage(name);
        ASSERT_NE(t, nullptr) << name;
        decoded.push_back({t->getPixelsWide(), t->getPixelsHigh()});
    }
    cache->removeAllTextures();
    cache->setDecodePixels(false);
    // A run without drawing still has a renderer, one with nothing to draw into.
    eng::Renderer counting(nullptr);
    for (size_t i = 0; i < 3; ++i) {
        eng::Image image;
        ASSERT_TRUE(TextureCache::loadImageSize(enginetest::fixture(names[i]), image));
        EXPECT_TRUE(image.pixels().empty()) << names[i];
        Texture2D* t = cache->addImage(names[i]);
        ASSERT_NE(t, nullptr) << names[i];
        EXPECT_EQ(t->getPixelsWide(), decoded[i].w) << names[i];
        EXPECT_EQ(t->getPixelsHigh(), decoded[i].h) << names[i];
    }
    std::string damaged = temp("damaged_header.png");
    std::ofstream(damaged, std::ios::binary) << "\x89PNG\r\n\x1a\n but then nothing useful";
    // Cut in half: the header is whole, the pixels are not, which only drawing would see.
    std::string bytes;
    {
        std::ifstream in(enginetest::fixture("atlas3.pvr.ccz"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string halfA = temp("half_a.pvr.ccz"), halfB = temp("half_b.pvr.ccz");
    for (const std::string& f : {halfA, halfB})
        std::ofstream(f, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    eng::Log::setQuiet(true);
    EXPECT_EQ(cache->addImage(damaged), nullptr);
    Texture2D* half = cache->addImage(halfA);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->getPixelsWide(), 64);

    enginetest::SoftwareCanvas canvas(64, 32);
    ASSERT_TRUE(canvas.ok());
    Texture2D* whole = cache->textureForKey("atlas2.png");
    ASSERT_NE(whole, nullptr);
    EXPECT_NE(whole->sdlTexture(canvas.renderer().sdl()), nullptr) << "made from the file";
    EXPECT_EQ(half->sdlTexture(canvas.renderer().sdl()), nullptr);
    // With a renderer about, pictures are decoded as they load, whatever the setting.
    EXPECT_EQ(cache->addImage(halfB), nullptr);
    eng::Log::setQuiet(false);
    cache->setDecodePixels(true);
}

// Whether the worker or the game thread comes first to a picture decoded ahead, the texture
// is the one addImage makes without it; a damaged picture is said once, in the same lines.
TEST_F(TextureCacheTest, APictureDecodedAheadIsThePictureDecodedWhenAskedFor) {
    enginetest::SoftwareCanvas canvas(64, 32);
    ASSERT_TRUE(canvas.ok());
    TextureCache* cache = TextureCache::getInstance();
    auto texels = [&](Texture2D* t) {
        const uint32_t* p = t ? t->texels(canvas.renderer().sdl()) : nullptr;
        return p ? std::vector<uint32_t>(p, p + t->getPixelsWide() * t->getPixelsHigh())
                 : std::vector<uint32_t>();
    };
    const std::vector<uint32_t> want = texels(cache->addImage("atlas2.png"));
    ASSERT_EQ(want.size(), 64u * 32u);
    cache->removeAllTextures();
    for (int i = 0; i < 8; ++i) {
        cache->decodeAhead("atlas2.png");
        if (i % 2) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(texels(cache->addImage("atlas2.png")), want) << i;
        cache->removeAllTextures();
    }
    // The image data's bytes scrambled under right checksums: only decoding finds it.
    std::string bytes;
    {
        std::ifstream in(enginetest::fixture("atlas2.png"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t data = bytes.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    const std::size_t length =
        std::size_t(uint8_t(bytes[data - 2])) << 8 | uint8_t(bytes[data - 1]);
    for (std::size_t i = data + 6; i < data + 4 + length; ++i) bytes[i] = char(0xff - i);
    const uint32_t crc =
        uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + data), uInt(length + 4)));
    for (int k = 0; k < 4; ++k) bytes[data + 4 + length + k] = char(crc >> (24 - 8 * k));
    const std::string damaged = temp("scrambled.png");
    std::ofstream(damaged, std::ios::binary) << bytes;
    std::vector<std::string> said[2];
    eng::Log::setQuiet(true);
    for (int ahead = 0; ahead < 2; ++ahead) {
        eng::LogCapture log;
        if (ahead) cache->decodeAhead(damaged);
        EXPECT_EQ(cache->addImage(damaged), nullptr);
        for (const eng::LogLine& line : log.lines()) said[ahead].push_back(line.text);
    }
    eng::Log::setQuiet(false);
    EXPECT_TRUE(std::any_of(said[0].begin(), said[0].end(), [](const std::string& line) {
        return line.find("is a damaged PNG (its image data is damaged)") != std::string::npos;
    }));
    EXPECT_EQ(said[1], said[0]);
    // A file that is not there is left to addImage to report.
    eng::LogCapture log;
    cache->decodeAhead("no_such_picture.png");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TextureCacheTest, UnusedTexturesAreDroppedUsedOnesKept) {
    TextureCache* cache = TextureCache::getInstance();
    eng::RefPtr<Texture2D> held = cache->addImage("atlas2.png");
    cache->addImage("spark.png");
    eng::AutoreleasePool::instance().drain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->size(), 1u);
    EXPECT_EQ(cache->textureForKey("atlas2.png"), held.get());
    EXPECT_EQ(cache->textureForKey("spark.png"), nullptr);
}

}  // namespace
