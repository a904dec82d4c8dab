// OverlayPanel and the overlays built from it: the bottom strip's geometry, every overlay
// built from the shipped atlases at both design sizes without a missing frame, and a panel's
// pieces meeting without a seam in windows of any size.
#include "OverlayPanel.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "BuyInfoLayer.h"
#include "FrontEndFixture.h"
#include "OverlapCheck.h"
#include "PauseLayer.h"
#include "UiTestSupport.h"
#include "UserData.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "gameMainScene.h"
#include "gameOverLayer.h"
#include "harness/Harness.h"
#include "helpGameStartLayer.h"
#include "mission_reliveLayer.h"

using namespace uitest;

namespace {

using OverlayPanelTest = UiTest;

TEST_F(OverlayPanelTest, StripCoversHalfTheWidthBetweenItsTwoEnds) {
    eng::SpriteBatchNode* batch = OverlayPanel::makeBatch(OverlayPanel::kPanelAtlas);
    ASSERT_NE(batch, nullptr);
    EXPECT_FALSE(batch->getTexture()->isAliased()) << "sampled smoothly: clean edges when scaled";
    scene->addChild(batch);
    OverlayPanel::Strip strip = OverlayPanel::buildBottomStrip(batch, 0.02f * H, 1.1f);
    // 30-point pieces on a 480-point screen: tiles while 216 > r, r growing by 29.99.
    ASSERT_EQ(batch->getChildrenCount(), 2u + 8u);
    EXPECT_FLOAT_EQ(strip.left->getPositionX(), 120.f);
    EXPECT_NEAR(strip.left->getPositionY(), 0.02f * H, 1e-4);
    EXPECT_NEAR(strip.right->getPositionX(), 8 * 29.99f + 120 + 30, 1e-3);
    EXPECT_NEAR(strip.right->getPositionY(), 0.02f * H, 1e-4);
    EXPECT_TRUE(strip.right->isFlipX());
    EXPECT_FALSE(strip.left->isFlipX());
    for (eng::Node* piece : batch->getChildren()) {
        EXPECT_EQ(piece->getAnchorPoint(), eng::Vec2(0, 0));
        EXPECT_FLOAT_EQ(piece->getScaleY(), 1.1f);
        EXPECT_EQ(piece->getZOrder(), -1);
    }
    float previous = strip.left->getPositionX();
    for (std::size_t i = 1; i + 1 < batch->getChildrenCount(); ++i) {
        eng::Node* tile = batch->getChildren()[i];
        // Wider than its step, so neighbours overlap by more than a window's rounding loses.
        EXPECT_FLOAT_EQ(tile->getScaleX(), 1.1f);
        EXPECT_GT(tile->getPositionX(), previous);
        previous = tile->getPositionX();
    }
}

// The veil starts with no height and grows evenly to full height in 0.2 seconds. Its anchor must
// be its middle, or it would open from an edge instead.
TEST_F(OverlayPanelTest, VeilIsCentredAndOpensFromTheMiddle) {
    eng::LayerColor* veil = OverlayPanel::makeVeil(150, true);
    ASSERT_NE(veil, nullptr);
    scene->addChild(veil);
    EXPECT_EQ(veil->getPosition(), eng::Vec2(W / 2, H / 2));
    EXPECT_EQ(veil->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(veil->getOpacity(), 150);
    EXPECT_FLOAT_EQ(veil->getScaleY(), 0.f);
    step(0.1f);
    EXPECT_NEAR(veil->getScaleY(), 0.5f, 1e-3);
    // The steps add up to 0.21 seconds, just past the end of the opening, so rounding in the step
    // times cannot leave the scale slightly short of 1.
    step(0.11f);
    EXPECT_FLOAT_EQ(veil->getScaleY(), 1.f);
}

// Its empty methods only supply callbacks of the two signatures the overlays' create functions
// take; the test taps nothing.
struct Noop {
    void sel(eng::Ref*) {}
    void node(eng::Node*) {}
};

// The shipped atlases hold every frame the overlays ask for, at both design sizes.
class ShippedOverlays : public ::testing::TestWithParam<int> {};

TEST_P(ShippedOverlays, BuildWithoutAMissingFrame) {
    if (!std::filesystem::exists(VEG_RESOURCES_DIR "/Texture/pb.plist"))
        GTEST_SKIP() << "the game's resources are not built";
    vt::HarnessOptions options;
    options.width = GetParam();
    // Multiplying before dividing keeps the integer result exact: 480 gives 320 and 960 gives 640.
    options.height = GetParam() * 2 / 3;
    options.render = false;
    vt::Harness harness(options);
    UserData::releaseShare();
    auto* frames = eng::SpriteFrameCache::getInstance();
    // Both atlases must be in the frame cache before the overlays are created below, because the
    // overlays look their frames up by name.
    ASSERT_TRUE(frames->addSpriteFramesWithFile("pb.plist"));
    ASSERT_TRUE(frames->addSpriteFramesWithFile("pb1.plist"));
    eng::Scene* scene = eng::Scene::create();
    harness.run(scene);

    Noop owner;
    std::vector<eng::Node*> layers = {
        helpGameStartLayer::create(),
        PauseLayer::create(&owner, &Noop::sel, &Noop::sel, &Noop::sel, 1),
        mission_reliveLayer::create(&owner, &Noop::sel, &Noop::node, &Noop::sel, &Noop::sel, 1),
        mission_reliveLayer::create(&owner, &Noop::sel, &Noop::node, &Noop::sel, &Noop::sel, 1),
        gameOverLayer::create(&owner, &Noop::sel, 0, 12345, 0, 0, 1, 2)};
    for (eng::Node* layer : layers) {
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer);
    }
    // Three seconds let the overlays' opening actions run, so that a frame asked for only after
    // creation is also in the log when it is read.
    harness.stepSeconds(3.0);
    // A missing frame need not make create() return null, so the log is searched for it as well.
    for (const eng::LogLine& line : harness.log().lines()) {
        EXPECT_EQ(line.text.find("Invalid spriteFrameName"), std::string::npos) << line.text;
    }
    EXPECT_FALSE(harness.log().contains("could not be loaded"));
    UserData::releaseShare();
}

INSTANTIATE_TEST_SUITE_P(BothDesignSizes, ShippedOverlays, ::testing::Values(480, 960));

// A panel is an end, a run of tiles and an end. Drawn in a window that is not a design size,
// the pieces land on fractions of a pixel: wherever two of them meet, no column of the
// panel may show what lies behind it (a one-pixel seam of the dimmed menu).
class PanelSeams : public FrontEndFixture,
                   public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(PanelSeams, TheWelcomeGiftsPanelShowsNoSeam) {
    if (!std::filesystem::exists(VEG_RESOURCES_DIR "/Texture/pb.plist"))
        GTEST_SKIP() << "the game's resources are not built";
    const auto [width, height] = GetParam();
    boot(width, height, true);
    offline();
    harness->run(gameMainScene::scene());
    harness->stepSeconds(1.0);
    gameMainScene* menu = shown<gameMainScene>();
    ASSERT_NE(menu, nullptr);
    auto* gift = dynamic_cast<AlertLayer*>(menu->getChildByTag(gameMainScene::kGiftTag));
    ASSERT_NE(gift, nullptr);
    const eng::Image frame = harness->frame();
    const eng::Size design = eng::Director::getInstance()->getWinSize();
    const eng::Letterbox box = eng::Director::getInstance()->getLetterbox();
    const eng::Rect left = overlap::worldBox(gift->getLeftEnd());
    const eng::Rect right = overlap::worldBox(gift->getRightEnd());
    // Rows through the panel's wood, clear of its rims and of the message in its middle.
    int seams = 0;
    for (float share : {0.2f, 0.3f, 0.75f}) {
        const float y = left.getMinY() + share * left.size.height;
        const eng::Vec2 a =
            box.toPixel(eng::Vec2(left.getMinX() + 0.5f * left.size.width, y), design);
        const eng::Vec2 b =
            box.toPixel(eng::Vec2(right.getMaxX() - 0.5f * right.size.width, y), design);
        const int row = int(a.y);
        ASSERT_GE(row, 0);
        ASSERT_LT(row, frame.height());
        auto differs = [](const uint8_t* p, const uint8_t* q) {
            return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
        };
        for (int x = int(a.x) + 1; x + 1 < int(b.x) && x + 1 < frame.width(); ++x) {
            const uint8_t* before = frame.pixelAt(x - 1, row);
            const uint8_t* here = frame.pixelAt(x, row);
            const uint8_t* after = frame.pixelAt(x + 1, row);
            // The wood runs smoothly from side to side; a seam is one column unlike both
            // neighbours, which are like each other.
            if (differs(before, after) < 30 && differs(here, before) > 90 &&
                differs(here, after) > 90) {
                ++seams;
                ADD_FAILURE() << width << "x" << height << ": a seam at pixel column " << x
                              << " of row " << row;
            }
        }
    }
    EXPECT_EQ(seams, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PanelSeams,
                         ::testing::Values(std::pair{934, 622}, std::pair{860, 573},
                                           std::pair{960, 640}, std::pair{480, 320},
                                           std::pair{1100, 733}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
