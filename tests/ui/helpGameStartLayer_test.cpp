// helpGameStartLayer: the drag hint over a new game. It never keeps the first touch from the
// play layer beneath, and its hand swings between 0.4 W and 0.7 W.
#include "helpGameStartLayer.h"
#include "MenuTestSupport.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

using namespace uitest;

namespace {

// The play layer's part: the first touch removes the hint (tag 202).
class FirstTouch : public Probe {
  public:
    FirstTouch(eng::Node* scene) : Probe(1), scene_(scene) {}
    bool onTouchBegan(eng::Touch* t) override {
        scene_->removeChildByTag(202);
        return Probe::onTouchBegan(t);
    }

  private:
    eng::Node* scene_;
};

using HelpGameStartLayerTest = UiTest;

TEST_F(HelpGameStartLayerTest, TheFirstTouchReachesThePlayLayerWhichRemovesTheHint) {
    FirstTouch playLayer(scene);  // registered first, as the play layer enters the stage first
    helpGameStartLayer* hint = helpGameStartLayer::create();
    ASSERT_NE(hint, nullptr);
    scene->addChild(hint, 8, 202);
    eng::TouchDispatcher* touches = eng::Director::getInstance()->getTouchDispatcher();
    EXPECT_TRUE(touches->isRegistered(hint));
    eng::RefPtr<helpGameStartLayer> keep(hint);

    down(eng::Vec2(240, 100));
    EXPECT_EQ(playLayer.began, 1);
    EXPECT_EQ(scene->getChildByTag(202), nullptr);
    EXPECT_FALSE(touches->isRegistered(hint)) << "a removed hint must stop listening";
    move(eng::Vec2(250, 100));
    up(eng::Vec2(250, 100));
    EXPECT_EQ(playLayer.ended, 1);
}

TEST_F(HelpGameStartLayerTest, TheHandSwingsBetweenTheTwoPoints) {
    helpGameStartLayer* hint = helpGameStartLayer::create();
    ASSERT_NE(hint, nullptr);
    scene->addChild(hint, 8, 202);
    eng::Sprite* hand = hint->getHand();
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(shows(hand, "jx_1.png"));
    EXPECT_EQ(hand->getAnchorPoint(), eng::Vec2(0.5f, 0.f));
    EXPECT_EQ(hand->getPosition(), eng::Vec2(W / 2, 0));
    step(0.5f);
    EXPECT_NEAR(hand->getPositionX(), 216.f, 0.5f);  // halfway to 0.4 W
    step(0.5f);
    EXPECT_NEAR(hand->getPositionX(), 0.4f * W, 1e-3);
    step(1.f);
    EXPECT_NEAR(hand->getPositionX(), 0.7f * W, 1e-3);
    step(1.f);
    EXPECT_NEAR(hand->getPositionX(), 0.4f * W, 1e-3);
    step(1.f);
    EXPECT_NEAR(hand->getPositionX(), 0.7f * W, 1e-3);
    EXPECT_FLOAT_EQ(hand->getPositionY(), 0.f);
}

}  // namespace
