// OverlayPanel and the overlays built from it: the bottom strip's geometry, and every
// overlay built from the shipped atlases at both design sizes without a missing frame.
#include "OverlayPanel.h"

#include "PauseLayer.h"
#include "UiTestSupport.h"
#include "engine/LayerColor.h"
#include "engine/SpriteBatchNode.h"
#include "engine/Texture2D.h"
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
        EXPECT_FLOAT_EQ(tile->getScaleX(), 1.01f);
        EXPECT_GT(tile->getPositionX(), previous);
        previous = tile->getPositionX();
    }
}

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
    step(0.11f);
    EXPECT_FLOAT_EQ(veil->getScaleY(), 1.f);
}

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
    options.height = GetParam() * 2 / 3;
    options.render = false;
    vt::Harness harness(options);
    UserData::releaseShare();
    auto* frames = eng::SpriteFrameCache::getInstance();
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
    harness.stepSeconds(3.0);
    for (const eng::LogLine& line : harness.log().lines()) {
        EXPECT_EQ(line.text.find("Invalid spriteFrameName"), std::string::npos) << line.text;
    }
    EXPECT_FALSE(harness.log().contains("could not be loaded"));
    UserData::releaseShare();
}

INSTANTIATE_TEST_SUITE_P(BothDesignSizes, ShippedOverlays, ::testing::Values(480, 960));

}  // namespace
