// Atlas frame lists as texture packers write them (formats 2 and 3, rotated and trimmed
// frames, aliases, PNG and .pvr.ccz textures), shared names across atlases, and every kind
// of bad input logged with nothing crashing.
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "RenderTestSupport.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

using eng::Rect;
using eng::Size;
using eng::SpriteFrame;
using eng::SpriteFrameCache;
using eng::Vec2;

namespace {

// Loads frame lists into the shared SpriteFrameCache and checks the frames, textures and log lines
// that result. Good lists are fixtures, which either name their own texture or are handed one; bad
// ones are put together as text, written out through scratch() and loaded by path. The cache is a
// singleton, so what one load leaves behind is seen by the next within a test: a frame count holds
// only if the cache was empty before, and a list must be removed before it can be read afresh.
// LogCapture still collects messages while Log is quiet.
class SpriteFrameCacheTest : public enginetest::DrawingTest {
  protected:
    // A file in a temporary folder that is deleted afterwards.
    std::string scratch(const std::string& name, const std::string& text) {
        // The prefix becomes part of the file name, so a list that refers to a scratch file has to
        // include it: "atlas2.png" is stored as "sfc_atlas2.png".
        std::string path = ::testing::TempDir() + "sfc_" + name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the path is returned. Binary mode keeps PNG bytes unchanged.
        std::ofstream(path, std::ios::binary) << text;
        files_.push_back(path);
        return path;
    }
    void TearDown() override {
        for (const auto& f : files_) std::remove(f.c_str());
        DrawingTest::TearDown();
    }
    std::vector<std::string> files_;
};

// Names the same three kinds of frame in each atlas. Both atlases must describe identical
// geometry, because one set of expected numbers serves both.
struct FormatCase {
    const char* plist;
    const char* plain;
    const char* turned;
    const char* trimmed;
};

TEST_F(SpriteFrameCacheTest, ReadsBothFormatsWithRotatedAndTrimmedFrames) {
    const FormatCase cases[] = {{"atlas2.plist", "plain.png", "turned.png", "trim.png"},
                                {"atlas3.plist", "plain3.png", "turned3.png", "trim3.png"}};
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.plist);
        ASSERT_TRUE(cache->addSpriteFramesWithFile(c.plist));
        EXPECT_TRUE(cache->isLoaded(c.plist));
        SpriteFrame* plain = cache->spriteFrameByName(c.plain);
        SpriteFrame* turned = cache->spriteFrameByName(c.turned);
        SpriteFrame* trimmed = cache->spriteFrameByName(c.trimmed);
        ASSERT_TRUE(plain && turned && trimmed);
        EXPECT_EQ(plain->getRect(), Rect(0, 0, 16, 8));
        EXPECT_FALSE(plain->isRotated());
        EXPECT_EQ(plain->getOriginalSize(), Size(16, 8));
        // The rectangle keeps the upright size, 16x8, although a rotated frame takes up 8x16 in
        // the texture.
        EXPECT_EQ(turned->getRect(), Rect(20, 0, 16, 8));
        EXPECT_TRUE(turned->isRotated());
        // The offset runs from the centre of the original picture to the centre of the trimmed
        // one, with y up: 4 to the right and 6 down.
        EXPECT_EQ(trimmed->getOffset(), Vec2(4, -6));
        EXPECT_EQ(trimmed->getOriginalSize(), Size(32, 32));
        ASSERT_NE(plain->getTexture(), nullptr);
        EXPECT_EQ(plain->getTexture()->getPixelsWide(), 64);
        EXPECT_EQ(plain->getTexture()->getPixelsHigh(), 32);
        EXPECT_EQ(plain->getTexture(), turned->getTexture());
    }
    // Frames of both atlases live side by side; the texture file type came from the list.
    EXPECT_NE(cache->spriteFrameByName("plain.png")->getTexture(),
              cache->spriteFrameByName("plain3.png")->getTexture());
    EXPECT_NE(cache->spriteFrameByName("plain3.png")->getTexture()->getPath().find(".pvr.ccz"),
              std::string::npos);
    // Format 3 aliases reach the same frame.
    EXPECT_EQ(cache->spriteFrameByName("plain3_alias.png"), cache->spriteFrameByName("plain3.png"));
    // A second load of the same list changes nothing.
    std::size_t before = cache->size();
    // Loading a list that is already loaded counts as success, so callers need not ask isLoaded()
    // first.
    EXPECT_TRUE(cache->addSpriteFramesWithFile("atlas2.plist"));
    EXPECT_EQ(cache->size(), before);
}

// Lists other packers wrote, published with other engines' tests (tests/engine/fixtures/
// public/README.md): every layout from the oldest (no metadata, "x"/"y"/"originalHeight" as a
// negative number) to format 3 with aliases, rotated and trimmed frames, spaces inside the
// rectangles, a sprite size that disagrees with its rectangle. The textures are blanks of
// the size each list was made for.
struct PublicListCase {
    const char* plist;
    int textureWide, textureHigh;
    std::size_t frames;
    const char* name;
    Rect rect;
    bool rotated;
    // Measured between centres, so halves occur: in grossini_gray a picture 106 high in an
    // original of 121 leaves 15 spare rows, and -2.5 puts 5 of them below it and 10 above.
    Vec2 offset;
    Size original;
    const char* alias;  // another name of the same frame, or nullptr
};

TEST_F(SpriteFrameCacheTest, ReadsTheListsOtherPackersWrote) {
    const PublicListCase cases[] = {
        {"public/circle.plist", 64, 64, 1, "circle.png", Rect(0, 0, 64, 64), false, Vec2(0, 0),
         Size(64, 64), nullptr},
        {"public/blocks9ss.plist", 256, 256, 7, "blocks9cr.png", Rect(71, 89, 58, 48), true,
         Vec2(15, -20), Size(96, 96), nullptr},
        {"public/grossini_gray.plist", 512, 256, 14, "grossini_dance_gray_12.png",
         Rect(279, 111, 51, 106), false, Vec2(0, -2.5f), Size(85, 121), nullptr},
        // Its frames are one pixel larger than their rectangles say: the size wins.
        {"public/BeaconSheet.plist", 512, 512, 5, "Beacon-1.png", Rect(298, 288, 160, 160), false,
         Vec2(48, 48), Size(256, 256), nullptr},
        {"public/Zwoptex.plist", 2048, 2048, 6, "200x50.png", Rect(4, 1412, 800, 200), false,
         Vec2(0, 0), Size(800, 200), "200x50-2.png"},
    };
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (const PublicListCase& c : cases) {
        SCOPED_TRACE(c.plist);
        // The blank must have the list's full texture size, since frames reaching outside their
        // texture are rejected with a log line. The RefPtr holds it for the whole pass.
        eng::RefPtr<eng::Texture2D> texture =
            eng::Texture2D::createWithImage(eng::Image(c.textureWide, c.textureHigh));
        eng::LogCapture log;
        ASSERT_TRUE(cache->addSpriteFramesWithFile(c.plist, texture.get()));
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
        EXPECT_EQ(cache->size(), c.frames);
        SpriteFrame* frame = cache->findSpriteFrame(c.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRect(), c.rect);
        EXPECT_EQ(frame->isRotated(), c.rotated);
        EXPECT_EQ(frame->getOffset(), c.offset);
        EXPECT_EQ(frame->getOriginalSize(), c.original);
        EXPECT_EQ(frame->getTexture(), texture.get());
        if (c.alias) {
            EXPECT_EQ(cache->findSpriteFrame(c.alias), frame);
        }
        // Empties the cache for the next list; otherwise size() would count this list's frames as
        // well.
        cache->removeSpriteFrames();
    }
}

TEST_F(SpriteFrameCacheTest, UnknownFrameLogsTheAssertionLineAndGivesNothing) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas2.plist"));
    eng::Log::setQuiet(true);
    // Starts after the atlas has loaded, so the two failed lookups below are the only lines
    // expected.
    eng::LogCapture log;
    EXPECT_EQ(cache->spriteFrameByName("sc99_1.png"), nullptr);
    EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("sc99_2.png"), nullptr);
    // Quiet is a global setting, so it is undone before the ASSERT below, which could leave the
    // test early.
    eng::Log::setQuiet(false);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "Invalid spriteFrameName: sc99_1.png");
    EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Assert);
    EXPECT_FALSE(log.lines()[0].file.empty());
    // The entry must also carry a source position, as an assertion would.
    EXPECT_GT(log.lines()[0].line, 0);
    EXPECT_EQ(log.lines()[1].text, "Invalid spriteFrameName: sc99_2.png");
    // Existence checks stay silent.
    eng::LogCapture quiet;
    EXPECT_EQ(cache->findSpriteFrame("sc99_1.png"), nullptr);
    EXPECT_TRUE(quiet.lines().empty());
}

TEST_F(SpriteFrameCacheTest, RemovingFramesByFileLeavesTheOthers) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas2.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas3.plist"));
    // The RefPtr holds a reference of its own, which keeps the frame alive once the cache drops
    // it.
    eng::RefPtr<SpriteFrame> kept = cache->spriteFrameByName("plain.png");
    cache->removeSpriteFramesFromFile("atlas2.plist");
    EXPECT_EQ(cache->findSpriteFrame("plain.png"), nullptr);
    EXPECT_NE(cache->findSpriteFrame("plain3.png"), nullptr);
    EXPECT_EQ(kept->getRect(), Rect(0, 0, 16, 8));  // a frame in use outlives its removal
    // The list's name has to be forgotten along with its frames; if it still counted as loaded,
    // the next load would add nothing.
    EXPECT_FALSE(cache->isLoaded("atlas2.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas2.plist"));  // and can be loaded again
    EXPECT_NE(cache->findSpriteFrame("plain.png"), nullptr);
    cache->removeSpriteFrames();
    EXPECT_EQ(cache->size(), 0u);
}

TEST_F(SpriteFrameCacheTest, BadListsAreLoggedNotFatal) {
    // Leaves the frames dictionary open. A case appends its frames and then a metadata text, which
    // begins by closing that dictionary; the damaged case simply stops midway.
    const std::string header =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>";
    const std::string missingMeta =
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>missing_texture.png</string></dict></dict></plist>";
    // Textures are named relative to the list: a copy of the fixture's sits beside them.
    {
        std::ifstream in(enginetest::fixture("atlas2.png"), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        scratch("atlas2.png", bytes.str());
    }
    const std::string fixtureMeta =
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>sfc_atlas2.png</string></dict></dict></plist>";
    // loads is the expected return value and logText a fragment that must appear in the log. The
    // two are independent: a list can load and still have a frame reported.
    struct Case {
        const char* name;
        std::string text;
        bool loads;
        const char* logText;
    };
    // The fixture texture is 64x32. A frame at (60,30) sized 16x8 would reach (76,38), so far.png
    // is dropped while ok.png still makes the load succeed; with no usable frame left the result
    // is false. The 40x8 frame would fit upright, but rotated it needs 40 rows of 32. 4294967298
    // is 2^32 + 2, which cut to 32 bits would pass for format 2, so it must be judged at full
    // width.
    const std::vector<Case> cases = {
        {"damaged", header + "<key>a.png</key><dict><key>frame</key>", false, "damaged"},
        {"missing texture", header + missingMeta, false, "cannot be loaded"},
        {"outside texture",
         header +
             "<key>far.png</key><dict><key>frame</key><string>{{60,30},{16,8}}</string></dict>"
             "<key>ok.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>" +
             fixtureMeta,
         true, "outside its texture"},
        {"bad rect",
         header + "<key>bad.png</key><dict><key>frame</key><string>{{1,2}}</string></dict>" +
             fixtureMeta,
         false, "damaged"},
        {"an escaping texture name",
         header + "</dict><key>metadata</key><dict><key>textureFileName</key>"
                  "<string>../../etc/passwd</string></dict></dict></plist>",
         false, "leaves the resource folder"},
        {"an absolute texture name",
         header + "</dict><key>metadata</key><dict><key>textureFileName</key>"
                  "<string>/etc/passwd</string></dict></dict></plist>",
         false, "leaves the resource folder"},
        {"a frame that is not a dictionary",
         header + "<key>odd.png</key><string>{{0,0},{4,4}}</string>" + fixtureMeta, false,
         "frame odd.png of"},
        {"a format beyond int",
         header + "</dict><key>metadata</key><dict><key>format</key><integer>4294967298"
                  "</integer><key>textureFileName</key><string>sfc_atlas2.png</string></dict>"
                  "</dict></plist>",
         false, "unknown format 4294967298"},
        {"rotated past the edge",
         header +
             "<key>r.png</key><dict><key>frame</key><string>{{0,0},{40,8}}</string>"
             "<key>rotated</key><true/></dict>" +
             fixtureMeta,
         false, "outside its texture"},
    };
    eng::Log::setQuiet(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a fragment logged by an earlier one cannot satisfy this
        // check.
        eng::LogCapture log;
        // Each case name is different and so gives its own path; a repeated path could be taken
        // for a list already loaded.
        std::string path = scratch(std::string(c.name) + ".plist", c.text);
        EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path), c.loads);
        EXPECT_TRUE(log.contains(c.logText));
    }
    // ok.png came from the third case, so this also shows that the bad lists after it did not
    // disturb frames already in the cache.
    EXPECT_NE(SpriteFrameCache::getInstance()->findSpriteFrame("ok.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->findSpriteFrame("far.png"), nullptr);
    eng::LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("no_such_atlas.plist"));
    EXPECT_TRUE(log.contains("not found"));
    eng::Log::setQuiet(false);
}

}  // namespace
