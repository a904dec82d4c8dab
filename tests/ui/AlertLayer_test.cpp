// The modal pieces: AlertLayer in its three variants, the touch-eating veil with and without
// its hint, and the level icon of a world's grid. Touches go through the real dispatcher.
#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "MenuTestSupport.h"
#include "core/CoreFixture.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/TextureCache.h"

using namespace uitest;

namespace {

// An owner as the game's scenes are: it keeps the alert and removes it in the handler.
struct Owner {
    void yes(eng::Ref* sender) {
        ++yesPressed;
        lastSender = sender;
        if (alert) alert->removeFromParentAndCleanup(true);
        alert = nullptr;
    }
    void no(eng::Ref*) { ++noPressed; }
    AlertLayer* alert = nullptr;
    int yesPressed = 0, noPressed = 0;
    eng::Ref* lastSender = nullptr;
};

class AlertLayerTest : public UiTest {
  protected:
    AlertLayer* show(AlertLayer* alert) {
        EXPECT_NE(alert, nullptr);
        if (!alert) return nullptr;
        owner.alert = alert;
        scene->addChild(alert, 10);
        step(0.3f);  // opened
        return alert;
    }
    Owner owner;
};

TEST_F(AlertLayerTest, ATapBesideTheButtonsReachesNothingBelow) {
    // Below the alert: a button of the lowest priority and a scene handler, both on the stage
    // before the alert comes.
    Presses below;
    eng::MenuItem* under = makeButton(below, 1, eng::Vec2(60, 280));
    alertMenu* menuBelow = alertMenu::menuWithItem(under);
    menuBelow->setPosition(0, 0);
    scene->addChild(menuBelow);
    Probe sceneHandler(0);

    AlertLayer* alert =
        show(AlertLayer::create(&owner, &Owner::yes, "pb_no.png", "Not enough coins!"));
    ASSERT_NE(alert, nullptr);
    // Held here so the test can still ask it where it is after its owner removed it.
    eng::RefPtr<AlertLayer> keep(alert);
    for (eng::Vec2 p : {eng::Vec2(60, 280), eng::Vec2(240, 20), eng::Vec2(400, 160)}) {
        tap(p);
        move(p);
    }
    EXPECT_EQ(below.total(), 0);
    EXPECT_EQ(sceneHandler.began, 0);
    EXPECT_EQ(owner.yesPressed, 0);

    // The one button sits at (W/2, 0.3 H); pressing it plays the button cue and shrinks it.
    eng::MenuItemSprite* button = alert->getFirstButton();
    EXPECT_EQ(button->getPosition(), eng::Vec2(W / 2, 0.3f * H));
    down(centreOf(button));
    EXPECT_EQ(cues(23), 1);
    step(0.1f);
    EXPECT_NEAR(button->getScale(), 0.9f, 1e-3f);
    up(centreOf(button));
    EXPECT_EQ(owner.yesPressed, 1);
    EXPECT_EQ(owner.lastSender, button);
    step(0.1f);
    EXPECT_EQ(alert->getParent(), nullptr) << "the owner removed it";
    // Gone, and so is its modality.
    tap(eng::Vec2(60, 280));
    EXPECT_EQ(below.of(1), 1);
}

TEST_F(AlertLayerTest, TwoButtonsConfirmOnTheRightCancelOnTheLeft) {
    AlertLayer* alert = show(AlertLayer::create(
        &owner, &Owner::yes, &Owner::no, "Learn amazing spells?", "pb_yes.png", "pb_no.png"));
    ASSERT_NE(alert, nullptr);
    eng::MenuItemSprite* yes = alert->getFirstButton();
    eng::MenuItemSprite* no = alert->getSecondButton();
    ASSERT_NE(no, nullptr);
    EXPECT_TRUE(shows(yes->getNormalImage(), "pb_yes.png"));
    EXPECT_TRUE(shows(no->getNormalImage(), "pb_no.png"));
    EXPECT_GT(yes->getPositionX(), W / 2);
    EXPECT_LT(no->getPositionX(), W / 2);
    // Each just inside its end of the panel.
    EXPECT_FLOAT_EQ(yes->getPositionX() + yes->getContentSize().width / 2,
                    alert->getRightEnd()->getPositionX() -
                        alert->getRightEnd()->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(no->getPositionX() - no->getContentSize().width / 2,
                    alert->getLeftEnd()->getPositionX() +
                        alert->getLeftEnd()->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(no->getPositionY(), 0.3f * H);

    tap(centreOf(no));
    EXPECT_EQ(owner.noPressed, 1);
    EXPECT_EQ(owner.yesPressed, 0);
    EXPECT_NE(alert->getParent(), nullptr) << "an alert never removes itself";
    tap(centreOf(yes));
    EXPECT_EQ(owner.yesPressed, 1);
}

TEST_F(AlertLayerTest, PanelStripCoversHalfTheWindowAndTheVeilOpensFromTheMiddle) {
    AlertLayer* alert = AlertLayer::create(&owner, &Owner::yes, "pb_yes.png", "Hello");
    ASSERT_NE(alert, nullptr);
    owner.alert = alert;
    scene->addChild(alert, 10);
    // 30-point tiles advancing 29.95 each: 9 of them before the run reaches W/2 (269.55).
    EXPECT_EQ(alert->getTileCount(), 9);
    eng::Sprite* left = alert->getLeftEnd();
    eng::Sprite* right = alert->getRightEnd();
    EXPECT_EQ(left->getPosition(), eng::Vec2(0.22f * W, H / 2));
    EXPECT_NEAR(right->getPositionX(), 0.22f * W + 269.55f + 30.f, 1e-3f);
    EXPECT_TRUE(right->isFlipX());
    EXPECT_FLOAT_EQ(left->getScaleY(), 0.7f);

    eng::LayerColor* veil = alert->getVeil();
    EXPECT_EQ(veil->getColor(), (eng::Color3B{10, 10, 10}));
    EXPECT_EQ(veil->getOpacity(), 170);
    EXPECT_EQ(veil->getPosition(), eng::Vec2(W / 2, H / 2));
    EXPECT_FLOAT_EQ(veil->getScaleY(), 0.f);
    step(0.1f);
    EXPECT_GT(veil->getScaleY(), 0.2f);
    EXPECT_LT(veil->getScaleY(), 0.8f);
    step(0.15f);
    EXPECT_FLOAT_EQ(veil->getScaleY(), 1.f);

    // The standard text box: W/2 wide, top-aligned from 7/12 of the height down to just
    // above the buttons, white.
    eng::Label* text = alert->getText();
    EXPECT_EQ(text->getString(), "Hello");
    EXPECT_FLOAT_EQ(text->getDimensions().width, W / 2);
    EXPECT_FLOAT_EQ(text->getPositionY() + text->getDimensions().height / 2, 7.f * H / 12.f);
    EXPECT_GT(text->getPositionY() - text->getDimensions().height / 2, 0.3f * H + 17.f);
    EXPECT_EQ(text->getVerticalAlignment(), eng::TextVAlignment::Top);
    EXPECT_FLOAT_EQ(text->getPositionX(), W / 2);
    EXPECT_FLOAT_EQ(text->getFontSize(), 14.f);
}

TEST_F(AlertLayerTest, ColouredVariantShowsLargeTextInItsColour) {
    AlertLayer* alert = show(AlertLayer::create(&owner, &Owner::yes, "pb_yes.png",
                                                "Challenge mode is turned\nwhether to enter?",
                                                eng::Color3B{20, 50, 70}));
    ASSERT_NE(alert, nullptr);
    eng::Label* text = alert->getText();
    EXPECT_EQ(text->getColor(), (eng::Color3B{20, 50, 70}));
    EXPECT_FLOAT_EQ(text->getFontSize(), 20.f);
    EXPECT_EQ(text->getDimensions(), eng::Size());
    EXPECT_EQ(text->getPosition(), eng::Vec2(W / 2, H / 2));
    tap(centreOf(alert->getFirstButton()));
    EXPECT_EQ(owner.yesPressed, 1);
}

TEST_F(AlertLayerTest, TouchEaterAndHintVeil) {
    Probe sceneHandler(0);
    // Whatever colour is asked for, the hint veil is the dark one.
    EatTouchLayer* hint = EatTouchLayer::create(
        eng::Color4B{0, 0, 0, 0},
        "The more veggies\n you catch more chances\n to multiple your score!");
    ASSERT_NE(hint, nullptr);
    scene->addChild(hint);
    EXPECT_EQ(hint->getColor(), (eng::Color3B{10, 10, 10}));
    EXPECT_EQ(hint->getOpacity(), 150);
    EXPECT_EQ(hint->getContentSize(), eng::Size(W, H));
    ASSERT_NE(hint->getText(), nullptr);
    EXPECT_EQ(hint->getText()->getColor(), (eng::Color3B{255, 255, 0}));
    EXPECT_FLOAT_EQ(hint->getText()->getFontSize(), 18.f);
    tap(eng::Vec2(30, 30));
    EXPECT_EQ(sceneHandler.began, 0);

    // It eats only while it is on the stage.
    hint->removeFromParentAndCleanup(true);
    tap(eng::Vec2(30, 30));
    EXPECT_EQ(sceneHandler.began, 1);

    EatTouchLayer* plain = EatTouchLayer::create(eng::Color4B{0, 0, 0, 0});
    ASSERT_NE(plain, nullptr);
    scene->addChild(plain);
    EXPECT_EQ(plain->getOpacity(), 0);
    EXPECT_EQ(plain->getText(), nullptr);
    tap(eng::Vec2(300, 200));
    EXPECT_EQ(sceneHandler.began, 1);
    scene->removeChild(plain);
    tap(eng::Vec2(300, 200));
    EXPECT_EQ(sceneHandler.began, 2);
}

// --- level icons ------------------------------------------------------------------------------

class LevelIconTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        DBTool::shareddatarelease();
        ASSERT_EQ(coretest::runSqlInto(dir + DBTool::kFileName, coretest::shippedSql()), "");
        batch = eng::SpriteBatchNode::create("pb.pvr.ccz", 29);
        ASSERT_NE(batch, nullptr);
        scene->addChild(batch);
        menu = alertMenu::menuWithItems(nullptr);
        ASSERT_NE(menu, nullptr);
        menu->setPosition(0, 0);
        scene->addChild(menu);
    }
    void TearDown() override {
        DBTool::shareddatarelease();
        UiTest::TearDown();
    }

  public:
    void chosen(eng::Ref* sender) { picked.push_back(static_cast<eng::Node*>(sender)->getTag()); }
    // Batch sprites showing `frame`, with the bar's star children counted in.
    int countShown(const char* frame) const {
        int n = 0;
        for (eng::Node* child : batch->getChildren()) {
            if (shows(child, frame)) ++n;
            for (eng::Node* grand : child->getChildren())
                if (shows(grand, frame)) ++n;
        }
        return n;
    }

  protected:
    eng::SpriteBatchNode* batch = nullptr;
    alertMenu* menu = nullptr;
    std::vector<int> picked;
};

TEST_F(LevelIconTest, OpenIconsShowTheirStoredStarsAndLockedOnesDoNotRespond) {
    DBTool::getdata()->updateMission_star(101, 2);
    eng::MenuItemSprite* open =
        createMissionLayer(this, batch, menu, &LevelIconTest::chosen, "pb_small_selv.png", 0,
                           eng::Vec2(100, 200), 1, 101);
    eng::MenuItemSprite* locked =
        createMissionLayer(this, batch, menu, &LevelIconTest::chosen, "pb_small_selv.png", 3,
                           eng::Vec2(300, 200), 0, 104);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(open->getParent(), menu);
    EXPECT_EQ(open->getTag(), 101);
    EXPECT_EQ(locked->getTag(), 104);
    EXPECT_EQ(countShown("pb_small_1.png"), 1);
    EXPECT_EQ(countShown("pb_small_4.png"), 1);
    EXPECT_EQ(countShown("pb_small_nstar.png"), 2);
    EXPECT_EQ(countShown("pb_small_star.png"), 2) << "two stars stored for 101, none for 104";
    EXPECT_EQ(countShown("pb_lock.png"), 1);

    // The stars sit on the bar, left to right from a third of its width.
    eng::Node* bar = nullptr;
    for (eng::Node* child : batch->getChildren())
        if (shows(child, "pb_small_nstar.png") && !child->getChildren().empty()) bar = child;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPosition(), eng::Vec2(100, 200 - 0.8f * 50));
    ASSERT_EQ(bar->getChildren().size(), 2u);
    EXPECT_FLOAT_EQ(bar->getChildren()[0]->getPositionX(), 60 / 3.5f);
    EXPECT_FLOAT_EQ(bar->getChildren()[1]->getPositionX(), 60 / 3.5f + 1.15f * 12);

    EXPECT_FALSE(locked->isEnabled());
    EXPECT_EQ(locked->getColor(), (eng::Color3B{166, 166, 166}));
    tap(eng::Vec2(300, 200));
    tap(eng::Vec2(100, 200));
    EXPECT_EQ(picked, std::vector<int>{101});
}

}  // namespace
