// The shipped resources as the game sees them: every atlas, frame, image and particle list of
// the pipeline's name list loads through the engine's own loaders at both sizes, each frame and
// image is the listed size (HD exactly twice the small one), every sound decodes through
// SDL_mixer with a sensible length, and the list holds every name the game code asks for.
// Skipped when the resources have not been built.
#include <SDL.h>
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../engine/backend/sdl/MixerFunctions.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "harness/ResourceScope.h"

namespace {

namespace fs = std::filesystem;

// A width and height in pixels at the small size. Tests multiply them by the scale of the folder
// under test.
struct Box {
    int w = 0, h = 0;
};
struct AtlasEntry {
    std::string plist, texture;
    std::map<std::string, Box> frames;
};
// The name list in memory. When it cannot be parsed or names no atlas, loaded stays false and the
// tests skip instead of passing over empty lists.
struct Manifest {
    std::vector<AtlasEntry> atlases;
    std::map<std::string, Box> images;
    std::map<std::string, std::string> particles;  // list -> texture
    // Name to the shortest and longest length allowed, in seconds.
    std::map<std::string, std::pair<double, double>> sounds;
    bool loaded = false;
};

// Reads a [width, height] pair. Both entries must be present, as neither is checked for null.
Box boxOf(const cJSON* pair) {
    return Box{cJSON_GetArrayItem(pair, 0)->valueint, cJSON_GetArrayItem(pair, 1)->valueint};
}

// The name list the pipeline writes at configure time.
const Manifest& manifest() {
    // Parsed on first use and kept for the whole run, so every test reads the same list.
    static Manifest m = [] {
        Manifest out;
        std::ifstream in(std::string(VEG_BINARY_DIR) + "/assets_manifest.json");
        std::stringstream text;
        text << in.rdbuf();
        cJSON* root = cJSON_Parse(text.str().c_str());
        // A missing file ends here too: the stream gives no text and an empty text does not parse.
        if (!root) return out;
        const cJSON* item = nullptr;
        // A list absent from the file gives no turns of the loop, because the macro accepts a null
        // array.
        cJSON_ArrayForEach(item, cJSON_GetObjectItem(root, "atlases")) {
            AtlasEntry a;
            a.plist = cJSON_GetObjectItem(item, "plist")->valuestring;
            a.texture = cJSON_GetObjectItem(item, "texture")->valuestring;
            const cJSON* fr = nullptr;
            // Frames are an object rather than an array, so each child's key is the frame name and
            // its value the size pair.
            cJSON_ArrayForEach(fr, cJSON_GetObjectItem(item, "frames")) a.frames[fr->string] =
                boxOf(fr);
            out.atlases.push_back(a);
        }
        cJSON_ArrayForEach(item, cJSON_GetObjectItem(root, "images")) out.images[item->string] =
            boxOf(item);
        cJSON_ArrayForEach(item, cJSON_GetObjectItem(root, "particles")) {
            out.particles[item->string] = item->valuestring;
        }
        cJSON_ArrayForEach(item, cJSON_GetObjectItem(root, "sounds")) {
            out.sounds[item->string] = {cJSON_GetArrayItem(item, 0)->valuedouble,
                                        cJSON_GetArrayItem(item, 1)->valuedouble};
        }
        // Every name was copied into a std::string above, so nothing in the result points into the
        // freed tree.
        cJSON_Delete(root);
        out.loaded = !out.atlases.empty();
        return out;
    }();
    return m;
}

// The list and the resources are checked separately, because the list can exist before the
// resources do. One HD atlas list stands for the whole set.
bool resourcesBuilt() {
    return manifest().loaded && fs::exists(fs::path(VEG_RESOURCES_DIR) / "HDTexture" / "pb.plist");
}

// One run of the suite: the folder is the search path and also the test's name suffix, and scale
// is the factor on the listed sizes.
struct SizeCase {
    const char* folder;
    int scale;
};
// Found by GoogleTest through the argument's type, so failures show the folder name instead of raw
// bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.folder;
}

// Points the engine at one size's folder for the length of a test. The parameter chooses the
// folder, and each test body runs once per size.
class ShippedResources : public ::testing::TestWithParam<SizeCase> {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, and leaves resources_ empty,
        // which TearDown's reset accepts.
        if (!resourcesBuilt()) GTEST_SKIP() << "resources not built in " << VEG_RESOURCES_DIR;
        resources_.emplace(VEG_RESOURCES_DIR, GetParam().folder);
    }
    void TearDown() override { resources_.reset(); }
    // The texture came from this size's folder, not from the root fallback.
    static bool fromOwnFolder(const eng::Texture2D* t) {
        // The slashes on both sides matter: "/Texture/" is not found in a path through
        // "/HDTexture/", so the two sizes cannot be taken for each other. A null texture counts as
        // a failure.
        return t &&
               t->getPath().find(std::string("/") + GetParam().folder + "/") != std::string::npos;
    }

  private:
    // Optional so that the scope can open after the skip check and close in TearDown, before the
    // fixture itself is destroyed.
    std::optional<vt::ResourceScope> resources_;
};

// Loads each atlas through the frame cache and compares every listed frame with what the cache
// returns. A frame listed as 40 by 30 must measure 40 by 30 from Texture and 80 by 60 from
// HDTexture.
TEST_P(ShippedResources, EveryAtlasFrameLoadsAtItsListedSize) {
    const int k = GetParam().scale;
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    eng::LogCapture log;
    // Counts look-ups rather than distinct names. A name present in two atlases would count twice
    // here but fill one place in the cache, and the comparison at the end would fail.
    std::size_t frames = 0;
    for (const AtlasEntry& a : manifest().atlases) {
        SCOPED_TRACE(a.plist);
        ASSERT_TRUE(cache->addSpriteFramesWithFile(a.plist));
        const eng::Texture2D* texture = nullptr;
        for (const auto& [name, box] : a.frames) {
            eng::SpriteFrame* f = cache->spriteFrameByName(name);
            ASSERT_NE(f, nullptr) << name;
            EXPECT_EQ(f->getRect().size.width, box.w * k) << name;
            EXPECT_EQ(f->getRect().size.height, box.h * k) << name;
            EXPECT_EQ(f->getOriginalSize().width, box.w * k) << name;
            // Frames must be stored upright, which is why width and height are compared above
            // without swapping them.
            EXPECT_FALSE(f->isRotated()) << name;
            // The first frame sets the texture that the atlas' other frames are held to.
            if (!texture) texture = f->getTexture();
            EXPECT_EQ(f->getTexture(), texture) << name << " is not on its atlas' texture";
            ++frames;
        }
        // Still null only when the atlas lists no frames at all, which would leave nothing to
        // check below.
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(fromOwnFolder(texture)) << texture->getPath();
        EXPECT_NE(texture->getPath().find(a.texture), std::string::npos) << texture->getPath();
        EXPECT_LE(texture->getPixelsWide(), 2048);
        EXPECT_LE(texture->getPixelsHigh(), 2048);
    }
    // Frame names are unique across atlases: the cache holds exactly one frame per name.
    EXPECT_EQ(cache->size(), frames);
    // The capture began before the first atlas was loaded, so this covers every load and look-up
    // above.
    EXPECT_FALSE(log.contains("Invalid spriteFrameName"));
}

// A vegetable stands on its frame's bottom edge; a drawing that reaches the top or a side is
// cut there (the shop shows the pictures large: leaves, crowns and hats were cut flat).
TEST_P(ShippedResources, EveryVegetableIsDrawnWhollyInsideItsFrame) {
    const AtlasEntry* vegetables = nullptr;
    for (const AtlasEntry& a : manifest().atlases)
        if (a.plist == "shucai1.plist") vegetables = &a;
    ASSERT_NE(vegetables, nullptr);
    eng::Image atlas;
    ASSERT_TRUE(atlas.initWithFile(std::string(VEG_RESOURCES_DIR) + "/" + GetParam().folder + "/" +
                                   vegetables->texture));
    const int k = GetParam().scale;
    constexpr uint8_t kClear = 20;  // what is fainter than this does not show as a cut
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(vegetables->plist));
    int checked = 0;
    for (const auto& [name, box] : vegetables->frames) {
        if (name.rfind("sc", 0) != 0 || name.find('_') == std::string::npos) continue;
        const eng::Rect r = cache->spriteFrameByName(name)->getRect();
        const int x0 = int(r.origin.x), y0 = int(r.origin.y), w = box.w * k, h = box.h * k;
        int top = 0, sides = 0;
        for (int x = 0; x < w; ++x) top += atlas.pixelAt(x0 + x, y0)[3] > kClear;
        for (int y = 0; y < h; ++y)
            sides += (atlas.pixelAt(x0, y0 + y)[3] > kClear) +
                     (atlas.pixelAt(x0 + w - 1, y0 + y)[3] > kClear);
        EXPECT_EQ(top, 0) << name << " is cut at the top";
        EXPECT_EQ(sides, 0) << name << " is cut at a side";
        ++checked;
    }
    EXPECT_EQ(checked, 15 * 8);
}

// Images and particle lists load by file name, without an atlas. Both must take their texture from
// the folder under test, and a particle list must also describe something visible: at least one
// particle with a life above zero.
TEST_P(ShippedResources, EveryImageAndParticleListLoads) {
    const int k = GetParam().scale;
    for (const auto& [name, box] : manifest().images) {
        eng::Texture2D* t = eng::TextureCache::getInstance()->addImage(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(fromOwnFolder(t)) << t->getPath();
        EXPECT_EQ(t->getPixelsWide(), box.w * k) << name;
        EXPECT_EQ(t->getPixelsHigh(), box.h * k) << name;
    }
    for (const auto& [plist, textureName] : manifest().particles) {
        // The pointer holds its own reference while the checks run and gives it up at the end of
        // each turn.
        eng::RefPtr<eng::ParticleSystemQuad> p(eng::ParticleSystemQuad::create(plist));
        ASSERT_NE(p.get(), nullptr) << plist;
        EXPECT_GT(p->getTotalParticles(), 0) << plist;
        EXPECT_GT(p->getLife(), 0.f) << plist;
        ASSERT_NE(p->getTexture(), nullptr) << plist;
        EXPECT_TRUE(fromOwnFolder(p->getTexture())) << p->getTexture()->getPath();
        EXPECT_NE(p->getTexture()->getPath().find(textureName), std::string::npos);
    }
}

// The last argument names each run after its folder, as in
// BothSizes/ShippedResources.EveryImageAndParticleListLoads/HDTexture. GoogleTest allows just
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(BothSizes, ShippedResources,
                         ::testing::Values(SizeCase{"Texture", 1}, SizeCase{"HDTexture", 2}),
                         [](const auto& info) { return std::string(info.param.folder); });

// HD frames are twice their small twins, read through the engine from both folders.
TEST(ShippedResourcesPair, HdFramesAreTwiceTheSmallOnes) {
    if (!resourcesBuilt()) GTEST_SKIP() << "resources not built";
    // Filled on the first turn and read on the second, so Texture has to come before HDTexture in
    // the loop. In the other order the look-up would create zero sizes to compare with.
    std::map<std::string, eng::Size> small;
    eng::FileUtils* fu = eng::FileUtils::getInstance();
    // The file settings are shared by the whole process, so they are saved here and put back at
    // the end.
    const std::string savedRoot = fu->getResourceRoot(), savedSearch = fu->getSearchPath();
    fu->setResourceRoot(VEG_RESOURCES_DIR);
    for (const char* folder : {"Texture", "HDTexture"}) {
        // Both folders use the same list and frame names. Without emptying the caches, small
        // frames left from the first turn could answer for the HD ones.
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        fu->setSearchPath(folder);
        for (const AtlasEntry& a : manifest().atlases) {
            ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(a.plist));
            for (const auto& entry : a.frames) {
                eng::SpriteFrame* f =
                    eng::SpriteFrameCache::getInstance()->findSpriteFrame(entry.first);
                ASSERT_NE(f, nullptr) << folder << " " << entry.first;
                const eng::Size s = f->getOriginalSize();
                if (std::string(folder) == "Texture") {
                    small[entry.first] = s;
                } else {
                    // One pixel of slack allows for rounding: a small frame 33 wide accepts an HD
                    // width from 65 to 67.
                    EXPECT_NEAR(s.width, 2 * small[entry.first].width, 1.0) << entry.first;
                    EXPECT_NEAR(s.height, 2 * small[entry.first].height, 1.0) << entry.first;
                }
            }
        }
    }
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    // Drained after the caches are gone, so that objects waiting in the pool are let go before the
    // next test.
    eng::AutoreleasePool::instance().drain();
    fu->setResourceRoot(savedRoot);
    fu->setSearchPath(savedSearch);
}

// Every shipped sound decoded by SDL_mixer (the desktop audio backend) as 44.1 kHz mono
// 16-bit samples, handed to `use` with its name; skips when there is no sound driver.
template <class Use>
void forEachDecodedSound(Use use) {
    if (!resourcesBuilt()) GTEST_SKIP() << "resources not built";
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    const eng::MixerFunctions* mix = eng::MixerFunctions::get();
    ASSERT_NE(mix, nullptr) << "the desktop's SDL_mixer is missing (tools/install-deps.sh)";
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << SDL_GetError();
    if (mix->OpenAudio(44100, AUDIO_S16SYS, 1, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        GTEST_SKIP() << SDL_GetError();
    }
    mix->Init(MIX_INIT_MP3);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    mix->QuerySpec(&freq, &format, &channels);
    for (const auto& [name, range] : manifest().sounds) {
        const std::string path = std::string(VEG_RESOURCES_DIR) + "/" + name;
        Mix_Chunk* chunk = mix->LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
        EXPECT_NE(chunk, nullptr) << name << ": " << SDL_GetError();
        if (!chunk) continue;
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        use(name, range, std::vector<int16_t>(samples, samples + chunk->alen / 2),
            double(chunk->alen) / (freq * channels * 2));
        mix->FreeChunk(chunk);
    }
    mix->CloseAudio();
    mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Every sound decodes through SDL_mixer and lasts as promised.
TEST(ShippedSounds, EveryMp3DecodesWithASensibleLength) {
    // Both ends of the listed range are allowed. The samples themselves are not needed here, just
    // the length.
    forEachDecodedSound([](const std::string& name, const std::pair<double, double>& range,
                           const std::vector<int16_t>&, double seconds) {
        EXPECT_GE(seconds, range.first) << name;
        EXPECT_LE(seconds, range.second) << name;
        // True for names that begin with "index". These must last half a minute even where the
        // list would accept less.
        if (name.rfind("index", 0) == 0) {
            EXPECT_GE(seconds, 30.0) << name;
        }
    });
}

// The mixer adds the music and every cue sounding at once at full volume, so each sound keeps
// its headroom: music (and the bonus jingle that stands in for it) peaks below -9.5 dBFS, a
// cue below -7.5 dBFS; and every cue's loudest tenth of a second stands at least 6 dB over
// the usual level of the music, so it is heard over it.
TEST(ShippedSounds, EverySoundLeavesTheMixHeadroomAndCuesStandOverTheMusic) {
    // Level relative to 16-bit full scale: 16384 gives 20 * log10(0.5), about -6 dB. Silence has
    // no logarithm, so it gets a fixed floor of -120.
    auto db = [](double v) { return v > 0 ? 20.0 * std::log10(v / 32768.0) : -120.0; };
    struct Level {
        double peak, loudest, usual;  // dBFS; RMS over 100 ms windows: the loudest, the median
    };
    std::map<std::string, Level> levels;
    forEachDecodedSound([&](const std::string& name, const std::pair<double, double>&,
                            const std::vector<int16_t>& x, double) {
        int peak = 0;
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        for (int16_t v : x) peak = std::max(peak, std::abs(int(v)));
        std::vector<double> windows;
        // At 44100 samples a second, 4410 samples are the 100 ms window.
        const size_t n = std::min<size_t>(4410, x.size());  // a short click: all of it
        // Windows overlap by half, starting at 0, 2205, 4410 and so on, and a tail too short for a
        // full window is left out. A step of at least 1 keeps a one-sample sound from looping
        // forever, and the test on n does the same for an empty one.
        for (size_t at = 0; n > 0 && at + n <= x.size(); at += std::max<size_t>(1, n / 2)) {
            double sum = 0;
            for (size_t i = at; i < at + n; ++i) sum += double(x[i]) * double(x[i]);
            windows.push_back(std::sqrt(sum / double(n)));
        }
        if (windows.empty()) windows.push_back(0);  // no samples at all
        std::sort(windows.begin(), windows.end());
        // After sorting, the last window is the loudest and the middle one the usual level. With
        // an even count the upper of the two middle ones is taken: index 2 of 4.
        levels[name] = {db(peak), db(windows.back()), db(windows[windows.size() / 2])};
    });
    // Nothing was measured when the helper skipped, and the look-ups by name below would then add
    // made-up levels.
    if (levels.empty()) return;
    auto musicLike = [](const std::string& name) {
        return name.rfind("index", 0) == 0 || name == "sound9.mp3";
    };
    // The louder of the two tracks sets the bar, so a cue that clears it stands over both. With
    // music at -26 dBFS, a cue's loudest window must reach -20.
    const double music = std::max(levels["index1.mp3"].usual, levels["index2.mp3"].usual);
    for (const auto& [name, l] : levels) {
        if (musicLike(name)) {
            EXPECT_LE(l.peak, -9.5) << name;
            continue;
        }
        EXPECT_LE(l.peak, -7.5) << name;
        if (name == "sound15.mp3") continue;  // shipped with the set, never played by the game
        EXPECT_GE(l.loudest, music + 6.0) << name << " (music at " << music << " dBFS)";
    }
}

// The list holds every name the game asks for: each format with its numbers, the digit sets
// of the number displays, and the files loaded by name.
TEST(ShippedResourcesList, HoldsEveryNameTheGameLoads) {
    // Needs the name list alone, so it also runs where the resources themselves were never built.
    if (!manifest().loaded) GTEST_SKIP() << "no name list";
    // Names are kept in two sets: frames live inside an atlas, while files are loaded by their own
    // name. A name found in the wrong set does not count.
    std::set<std::string> frames;
    std::set<std::string> files;
    for (const AtlasEntry& a : manifest().atlases) {
        files.insert(a.plist);
        files.insert(a.texture);
        for (const auto& f : a.frames) frames.insert(f.first);
    }
    for (const auto& i : manifest().images) files.insert(i.first);
    for (const auto& p : manifest().particles) files.insert(p.first);
    for (const auto& s : manifest().sounds) files.insert(s.first);

    // A run of numbered frame names: prefix, number, suffix, with both first and last included. An
    // empty prefix gives plain numbers, such as 1.png to 4.png.
    struct Family {
        std::string prefix, suffix;
        int first, last;
    };
    std::vector<Family> families = {
        {"tx_star", ".png", 1, 12},  {"pb_tx_star", ".png", 1, 8}, {"hudie_mb", ".png", 1, 4},
        {"hudie_mf", ".png", 1, 4},  {"hudie_mh", ".png", 1, 4},   {"pb_bigbs", ".png", 1, 8},
        {"finger_", ".png", 1, 5},   {"sc_sj", ".png", 1, 7},      {"boom", ".png", 1, 8},
        {"pb_small_", ".png", 1, 6}, {"help", ".png", 1, 6},       {"pb_", ".png", 0, 9},
        {"pb_bs", ".png", 0, 9},     {"pb_s", ".png", 0, 9},       {"", ".png", 1, 4},
        {"pb_yc_", ".png", 1, 3},    {"selv_yun", ".png", 1, 3},   {"selv_bonus", ".png", 1, 3},
    };
    // Eight frames for each of fifteen kinds, from sc1_1.png to sc15_8.png.
    for (int kind = 1; kind <= 15; ++kind)
        families.push_back({"sc" + std::to_string(kind) + "_", ".png", 1, 8});
    for (int n = 1; n <= 4; ++n) {
        const std::string cj = "cj" + std::to_string(n) + "_";
        // The prefix already ends in a 1, so for n = 1 the names run from cj1_yun10.png to
        // cj1_yun13.png.
        families.push_back({cj + "yun1", ".png", 0, 3});
        for (const char* part : {"_shu.png", "_bg.png", "_name.png"}) {
            const std::string name = "selv_" + std::to_string(n) + part;
            EXPECT_TRUE(frames.count(name)) << name;
        }
        EXPECT_TRUE(frames.count(cj + "shan.png")) << cj;
    }
    for (const Family& f : families) {
        for (int i = f.first; i <= f.last; ++i) {
            const std::string name = f.prefix + std::to_string(i) + f.suffix;
            EXPECT_TRUE(frames.count(name)) << name;
        }
    }
    // Written out one by one because the numbers have gaps: 60 has no 61, while 90 goes on to 92.
    const char* boardFrames[] = {"10.png", "11.png", "20.png", "21.png",  "30.png",
                                 "31.png", "40.png", "41.png", "50.png",  "51.png",
                                 "60.png", "70.png", "71.png", "80.png",  "81.png",
                                 "90.png", "91.png", "92.png", "100.png", "101.png"};
    for (const char* name : boardFrames) EXPECT_TRUE(frames.count(name)) << name;
    for (int n = 1; n <= 23; ++n)
        EXPECT_TRUE(files.count("sound" + std::to_string(n) + ".mp3")) << n;
    // Several atlases appear with both list and texture, which also fixes the texture's format:
    // selv comes as .png, pb as .pvr.ccz.
    const char* named[] = {
        "index1.mp3",       "index2.mp3",        "pb.plist",           "pb.pvr.ccz",
        "pb1.plist",        "pb1.pvr.ccz",       "banzi.plist",        "banzi.pvr.ccz",
        "shucai1.plist",    "shucai1.png",       "selv.plist",         "selv.png",
        "help.plist",       "help.pvr.ccz",      "sestore.plist",      "sestore.pvr.ccz",
        "series_pb.plist",  "series_pb.pvr.ccz", "fengmian.plist",     "fengmian.pvr.ccz",
        "comic.plist",      "comic1.plist",      "cj1.plist",          "cj2.plist",
        "cj3.plist",        "cj4.plist",         "Logo.png",           "member.png",
        "menu.pvr.ccz",     "selv_bg.pvr.ccz",   "sestore_bg.pvr.ccz", "series_back.pvr.ccz",
        "cj1_bg.pvr.ccz",   "cj2_bg.pvr.ccz",    "cj3_bg2.pvr.ccz",    "cj4_bg2.pvr.ccz",
        "leaf_cj1.plist",   "leaf_cj2.plist",    "leaf_cj3.plist",     "flower_cj1.plist",
        "flower_cj2.plist", "flower_cj3.plist"};
    for (const char* name : named) EXPECT_TRUE(files.count(name)) << name;
}

}  // namespace
