// Pictures of the front end as a player meets it, drawn offscreen at both sizes: the logo,
// the comic, the daily rewards, the main menu (with its welcome gift, its padlock message
// and the remote's marker), the help book and the information page. Each must really show
// the screen (many colours); the files land in <build>/screens/ for a person to look at.
#include <filesystem>

#include <gmock/gmock.h>

#include "AlertLayout.h"
#include "ArtText.h"
#include "BuyInfoLayer.h"
#include "FrontEndFixture.h"
#include "OverlapCheck.h"
#include "dayLoginLayer.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "gameInfoLayer.h"
#include "gameMainScene.h"
#include "logoScene.h"
#include "playhelpLayer.h"

namespace {

class FrontEndScreens : public FrontEndFixture, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        boot(GetParam(), GetParam() * 2 / 3, true);
        const std::string dir = std::string(VEG_BINARY_DIR) + "/screens/";
        std::filesystem::create_directories(dir);
        prefix = dir + "frontend_" + std::to_string(GetParam()) + "_";
    }
    void shoot(const char* name) {
        const std::string path = prefix + name + ".png";
        ASSERT_TRUE(harness->screenshot(path)) << path;
        EXPECT_GT(vt::colourCount(harness->frame()), 40u) << name << " looks empty";
    }
    std::string prefix;
};

TEST_P(FrontEndScreens, LogoComicRewardsMenuAndPagesAreDrawn) {
    offline();
    harness->run(logoScene::scene());
    harness->stepSeconds(3.0);
    shoot("logo");
    // The logo is one picture, which must lie in the window. (The comic's panels are
    // screen-sized pictures, each drawn on its own part of a clear sheet and laid over the
    // others: a box check sees only the sheets, not the panels drawn on them.)
    EXPECT_THAT(overlap::problems(eng::Director::getInstance()->getRunningScene()),
                ::testing::IsEmpty());
    EXPECT_THAT(overlap::pieces(eng::Director::getInstance()->getRunningScene()),
                ::testing::SizeIs(1));
    harness->stepSeconds(8.3);  // the comic's last panel is in
    shoot("comic");
    harness->stepSeconds(1.5);
    ASSERT_NE(shown<dayLoginLayer>(), nullptr);
    shoot("daily_login");

    harness->run(gameMainScene::scene());
    harness->stepSeconds(1.0);
    gameMainScene* menu = shown<gameMainScene>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getChildByTag(gameMainScene::kGiftTag), nullptr);
    shoot("menu_gift");
    {  // the gift's message stays between the panel's two ends (their rims)
        auto* gift = dynamic_cast<AlertLayer*>(menu->getChildByTag(gameMainScene::kGiftTag));
        ASSERT_NE(gift, nullptr);
        const overlap::Frame panel = overlap::stripFrame(gift->getLeftEnd(), "the panel");
        overlap::Options layout;
        layout.frame(panel).frame(
            overlap::stripMiddle(panel, gift->getLeftEnd(), gift->getRightEnd(), {gift->getText()}));
        EXPECT_THAT(overlap::problems(gift, layout), ::testing::IsEmpty());
        // ... with room to spare on both sides, off the ends' inner rims.
        const eng::Rect text = overlap::worldBox(gift->getText());
        const float room = 8.f * static_cast<float>(GetParam()) / 480.f;
        EXPECT_GE(text.getMinX() - overlap::worldBox(gift->getLeftEnd()).getMaxX(), room);
        EXPECT_GE(overlap::worldBox(gift->getRightEnd()).getMinX() - text.getMaxX(), room);
    }
    menu->releaseAlertLabelCallBack(nullptr);
    harness->stepSeconds(2.0);
    shoot("menu");
    press(menu->getItem(gameMainScene::kChallengeTag));
    harness->stepSeconds(0.5);
    shoot("menu_locked");
    ASSERT_NE(menu->getLockAlert(), nullptr);
    EXPECT_THAT(overlap::problems(menu->getLockAlert(), overlap::alertLayout(menu->getLockAlert())),
                ::testing::IsEmpty());
    // Keys under the lock alert: its button has the focus, and only one frame shows.
    harness->key(eng::KeyCode::Down);
    harness->stepSeconds(0.1);
    EXPECT_EQ(framesShown(), 1);
    EXPECT_FALSE(menu->getMenu()->isFocusMarkerShown());
    shoot("menu_locked_keys");
    menu->close_lockCallBack(nullptr);
    // The focus is still where the menu started it, on the mission button (challenge mode is
    // locked): straight across to the information button.
    harness->key(eng::KeyCode::Left);
    harness->stepSeconds(0.2);
    shoot("menu_keys");

    harness->key(eng::KeyCode::Enter);  // the information page
    harness->stepSeconds(0.6);
    ASSERT_NE(menu->getInfoLayer(), nullptr);
    shoot("info");
    // The page's words stand at least 10 pixels tall on the small screen.
    const eng::Node* picture = nullptr;
    for (const eng::Node* child : menu->getInfoLayer()->getChildren())
        if (dynamic_cast<const eng::Sprite*>(child)) picture = child;
    ASSERT_NE(picture, nullptr);
    EXPECT_GE(arttext::capitalsAt480(picture, "images", gameInfoLayer::kPicture), 10.f);
    {  // The whole page: the picture on the book's frame; the close button hangs on the
       // frame's top right corner on purpose.
        const eng::Node* batch = nullptr;
        for (const eng::Node* child : menu->getInfoLayer()->getChildren())
            if (dynamic_cast<const eng::SpriteBatchNode*>(child)) batch = child;
        ASSERT_NE(batch, nullptr);
        overlap::Options whole;
        whole.frame(overlap::stripFrame(batch->getChildren().front(), "the book's frame"))
            .skip(static_cast<gameInfoLayer*>(menu->getInfoLayer())->getCloseButton());
        EXPECT_THAT(overlap::problems(menu->getInfoLayer(), whole), ::testing::IsEmpty());
    }
    harness->key(eng::KeyCode::Back);
    harness->stepSeconds(0.6);

    press(menu->getItem(gameMainScene::kAboutTag));
    harness->stepSeconds(0.6);
    auto* book = static_cast<playhelpLayer*>(menu->getHelpLayer());
    ASSERT_NE(book, nullptr);
    shoot("help_1");
    press(book->getForwardArrow());
    press(book->getForwardArrow());
    harness->stepSeconds(0.5);
    shoot("help_3");
}

INSTANTIATE_TEST_SUITE_P(BothSizes, FrontEndScreens, ::testing::Values(480, 960));

}  // namespace
