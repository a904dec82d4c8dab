// The gallery: every vegetable, board and prop-ball kind side by side, drawn headless with
// the shipped atlases at both design sizes and written to <build>/gallery/objects_WxH.png for
// a person to look at. It also proves that every kind's frames exist in the real atlases.
// Skipped when the resources have not been built (set VEG_GALLERY_RESOURCES to use another
// Resources folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "GangPlankSprite.h"
#include "VegetableSprite.h"
#include "ballSprite.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "harness/Harness.h"

namespace {

namespace fs = std::filesystem;

// A set variable wins over the compiled-in folder, even when it is set to an empty text, because
// only a null result falls through to the second return.
std::string resourcesDir() {
    if (const char* env = std::getenv("VEG_GALLERY_RESOURCES")) return env;
    return VEG_RESOURCES_DIR;
}

// One test parameter: the design size and the resources subfolder whose atlases go with it. The
// struct does not own the text behind textures, so it must outlive the tests, as the string
// literals at the end of the file do.
struct Screen {
    int w, h;
    const char* textures;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Screen. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.w << "x" << s.h << " " << s.textures;
}

class ObjectsGallery : public ::testing::TestWithParam<Screen> {
  protected:
    // The director and the frame cache are process-wide singletons. If the cache survived, the
    // second size could find frames loaded for the first and pass without its own atlas. The pool
    // is drained last, to let go of autoreleased objects the test left behind.
    void TearDown() override {
        eng::Director::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        eng::AutoreleasePool::instance().drain();
    }
};

// Loads the atlas into the shared frame cache and makes the batch for its texture. ASSERT macros
// cannot be used in a function that returns a value, so a failed load is only recorded here and
// the caller checks the returned pointer.
eng::SpriteBatchNode* batchOf(const char* atlas, const char* texture) {
    EXPECT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas)) << atlas;
    return eng::SpriteBatchNode::create(texture);
}

// A label that cannot be made is skipped, so a font problem costs the caption and not the test.
// Order 5 puts the text above the batches, which are added at 1.
void caption(eng::Node* parent, const std::string& text, float x, float y, float size) {
    if (eng::Label* label = eng::Label::create(text, "Arial", size)) {
        label->setPosition(x, y);
        parent->addChild(label, 5);
    }
}

TEST_P(ObjectsGallery, EveryKindSideBySide) {
    const Screen screen = GetParam();
    const std::string root = resourcesDir();
    // One atlas stands for the whole folder: if it is absent the test is skipped, but if it is
    // there and another atlas is missing the test fails.
    if (!fs::exists(fs::path(root) / screen.textures / "shucai1.plist")) {
        GTEST_SKIP() << "no built resources in " << root;
    }
    vt::HarnessOptions options;
    options.width = screen.w;
    options.height = screen.h;
    options.resources = root;
    // The harness is local to the test body, so it is destroyed before TearDown takes the director
    // down.
    vt::Harness harness(options);
    if (!harness.backend().renderer()) GTEST_SKIP() << "no offscreen renderer on this machine";
    // The harness was given only a size and a root, so this checks that it chose the matching
    // texture folder. The atlas names below carry no folder and depend on that choice.
    ASSERT_EQ(eng::FileUtils::getInstance()->getSearchPath(), screen.textures);
    ASSERT_EQ(eng::Director::getInstance()->getWinSize(),
              eng::Size(static_cast<float>(screen.w), static_cast<float>(screen.h)));

    const float W = static_cast<float>(screen.w);
    const float H = static_cast<float>(screen.h);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create(eng::Color4B{96, 150, 200, 255}));
    // The atlases have to be loaded before any factory runs, because the factories look their
    // frames up by name in the cache. Each batch draws from a single texture, hence one batch for
    // each atlas.
    eng::SpriteBatchNode* vegBatch = batchOf("shucai1.plist", "shucai1.png");
    eng::SpriteBatchNode* boardBatch = batchOf("banzi.plist", "banzi.pvr.ccz");
    eng::SpriteBatchNode* ballBatch = batchOf("pb.plist", "pb.pvr.ccz");
    ASSERT_TRUE(vegBatch && boardBatch && ballBatch);
    scene->addChild(vegBatch, 1);
    scene->addChild(boardBatch, 1);
    scene->addChild(ballBatch, 1);
    // Scales with the width so captions look alike at both sizes: 10 points at 480, 20 at 960.
    const float fontSize = 10.f * W / 480.f;

    // Vegetables: two rows, bottom-anchored as in play; kinds 8 to 15 mirrored (direction 2).
    for (int kind = VEGETABLE_1; kind <= VEGETABLE_15; ++kind) {
        VegetableSprite* veg = VegetableSprite::vegetableFactory(kind);
        ASSERT_NE(veg, nullptr) << kind;
        // Kind 8 gives column 7 of the upper row, and kind 9 gives column 0 of the lower one.
        // Dividing the width by 9 leaves a margin at both sides: at 480 the columns run from about
        // 53 to 427.
        const int col = (kind - 1) % 8;
        const bool second = kind > 8;
        veg->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        veg->setFlipX(second);
        veg->setPosition(W * (col + 1) / 9.f, second ? 0.6f * H : 0.8f * H);
        vegBatch->addChild(veg);
        caption(scene, std::to_string(kind), veg->getPositionX(), veg->getPositionY() - fontSize,
                fontSize);
    }
    // Boards: four rows of three, as the factory builds them (cropped, with end pieces).
    for (int kind = GANGPLANK_1; kind <= GANGPLANK_10; ++kind) {
        GangPlankSprite* board = GangPlankSprite::gangPlankFactory(kind);
        ASSERT_NE(board, nullptr) << kind;
        const int col = (kind - 1) % 3;
        const int row = (kind - 1) / 3;
        // Kind 10 falls in column 0 of row 3, alone in its row, at 0.23 of the height. That keeps
        // it above the balls, which stand at 0.1.
        board->setPosition(W * (0.2f + 0.3f * col), H * (0.5f - 0.09f * row));
        boardBatch->addChild(board);
        caption(scene, std::to_string(kind), board->getPositionX(),
                board->getPositionY() - board->getContentSize().height * 0.5f - fontSize * 0.6f,
                fontSize);
    }
    // Prop balls, upright (no spin: nothing is stepped before the picture but one frame).
    for (int kind = BALL_1; kind <= BALL_8; ++kind) {
        ballSprite* ball = ballSprite::ballFactory(kind);
        ASSERT_NE(ball, nullptr) << kind;
        // The factory hands the ball over already spinning, and the frame drawn by the run below
        // would tilt it.
        ball->stopAllActions();
        ball->setPosition(W * kind / 9.f, 0.1f * H);
        ballBatch->addChild(ball);
        caption(scene, std::to_string(kind), ball->getPositionX(),
                ball->getPositionY() - ball->getContentSize().height * 0.5f - fontSize * 0.7f,
                fontSize);
    }
    // Everything must be attached before this call, and the screenshot must follow it, since this
    // is where the scene is drawn.
    harness.run(scene);
    const fs::path out =
        fs::path(VEG_BINARY_DIR) / "gallery" /
        ("objects_" + std::to_string(screen.w) + "x" + std::to_string(screen.h) + ".png");
    // Does nothing if the folder is already there. The size in the file name keeps the two
    // parameter runs from overwriting each other.
    fs::create_directories(out.parent_path());
    ASSERT_TRUE(harness.screenshot(out.string()));
    EXPECT_TRUE(fs::exists(out));
    std::printf("gallery: %s\n", out.c_str());
}

// Every frame name the game objects and their motions ask for, read from the objects' own
// tables where they have one.
std::vector<std::string> objectFrameNames() {
    std::vector<std::string> names = {"shucai_fire.png", "cj1_shan.png", "pb_item_magic.png",
                                      "pb_small_star.png", "pb_hun.png"};
    for (int kind = VEGETABLE_1; kind <= VEGETABLE_15; ++kind) {
        for (int i = 1; i <= VegetableSprite::kFramesPerKind; ++i) {
            names.push_back(VegetableSprite::frameNameOf(kind, i));
        }
    }
    for (int kind = BALL_1; kind <= BALL_8; ++kind) names.push_back(ballSprite::frameNameOf(kind));
    // Spelled out because the numbering is irregular: 60 has no second piece, while 90 has a
    // third.
    for (const char* board : {"10", "11", "20", "21", "30", "31", "40", "41", "50",  "51",
                              "60", "70", "71", "80", "81", "90", "91", "92", "100", "101"}) {
        names.push_back(std::string(board) + ".png");
    }
    // Each number is the last index of its run, counted inclusively, not the number of frames.
    const std::pair<const char*, int> runs[] = {{"tx_star%d.png", 12}, {"pb_tx_star%d.png", 8},
                                                {"hudie_mb%d.png", 4}, {"hudie_mf%d.png", 4},
                                                {"hudie_mh%d.png", 4}, {"pb_bigbs%d.png", 8},
                                                {"finger_%d.png", 5},  {"sc_sj%d.png", 7},
                                                {"boom%d.png", 8},     {"pb_%d.png", 9}};
    for (const auto& [format, count] : runs) {
        // The digits are the one run that starts at 0, giving pb_0.png to pb_9.png. Wrapping one
        // side in std::string makes this compare the text rather than two pointers.
        for (int i = (format == std::string("pb_%d.png") ? 0 : 1); i <= count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, format, i);
            names.push_back(name);
        }
    }
    return names;
}

// Needs no renderer or harness, so it can run where the picture test is skipped. Root and search
// path are therefore set by hand.
TEST_P(ObjectsGallery, ShippedAtlasesHoldEveryObjectFrame) {
    const Screen screen = GetParam();
    const fs::path dir = fs::path(resourcesDir()) / screen.textures;
    if (!fs::exists(dir / "shucai1.plist")) GTEST_SKIP() << "no built resources in " << dir;
    eng::FileUtils::getInstance()->setResourceRoot(resourcesDir());
    eng::FileUtils::getInstance()->setSearchPath(screen.textures);
    eng::Log::setQuiet(true);  // particle lists are property lists too, but not frame lists
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".plist") {
            // The result is ignored on purpose, as some property lists here hold no frames. Only
            // the bare file name is passed, and the search path set above supplies the folder.
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                entry.path().filename().string());
        }
    }
    // The quiet flag is static and would otherwise stay on for later tests in the same process.
    eng::Log::setQuiet(false);
    for (const std::string& name : objectFrameNames()) {
        // EXPECT rather than ASSERT, so one run lists every missing frame.
        EXPECT_NE(eng::SpriteFrameCache::getInstance()->findSpriteFrame(name), nullptr) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSizes, ObjectsGallery,
                         ::testing::Values(Screen{480, 320, "Texture"},
                                           Screen{960, 640, "HDTexture"}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique. "480x320" meets both rules.
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

}  // namespace
