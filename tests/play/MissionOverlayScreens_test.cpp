// Pictures of the mission overlays as a player sees them, drawn offscreen at both sizes: the
// recommendation over a world map, the board purchase dialog, the win layer with three stars
// and with its chest opened, the lose layer, and a "Not enough coins!" alert. Each must
// really show the overlay (many colours); the files land in <build>/screens/.
#include <filesystem>

#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "GangPlankSprite.h"
#include "MissionFixture.h"
#include "MissionWorld.h"
#include "UserData.h"
#include "buyRecommend_Layer.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "mission_loseLayer.h"
#include "mission_winLayer.h"
#include "recommendLayer.h"
#include "reward_Layer.h"
#include "ui/ArtText.h"

namespace {

struct Owner {
    void any(eng::Ref*) {}
};

class MissionOverlayScreens : public MissionFixture, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(VEG_RESOURCES_DIR "/Texture/pb.plist"))
            GTEST_SKIP() << "the game's resources are not built";
        render = true;
        const std::string dir = std::string(VEG_BINARY_DIR) + "/screens/";
        std::filesystem::create_directories(dir);
        prefix = dir + "mission_" + std::to_string(GetParam()) + "_";
    }
    int width() const { return GetParam(); }
    int height() const { return GetParam() * 2 / 3; }
    void shoot(const char* name) {
        const std::string path = prefix + name + ".png";
        ASSERT_TRUE(harness->screenshot(path)) << path;
        EXPECT_GT(vt::colourCount(harness->frame()), 40u) << name << " looks empty";
        // Every picture the overlay asks for is in the atlases at this size.
        EXPECT_FALSE(harness->log().contains("Invalid spriteFrameName")) << name;
    }
    eng::Scene* running() const { return eng::Director::getInstance()->getRunningScene(); }
    // A key reaches the overlay's menu: it shows the focus marker on one of its buttons.
    void expectKeysReach(eng::Menu* menu, const char* name) {
        ASSERT_NE(menu, nullptr) << name;
        harness->key(eng::KeyCode::Down);
        harness->step();
        EXPECT_TRUE(menu->isFocusMarkerShown()) << name;
    }
    // The recommendation's two frames, checked one at a time: the board's box on the panel,
    // and what lies on the box. The finger points at the board on purpose; the board's touch
    // area is not drawn. `base` leaves out what else is on the screen.
    void expectTidyRecommendation(const eng::Node* root, const recommendLayer* rec,
                                  const overlap::Options& base, const std::string& name) {
        const eng::Node* panelBatch = rec->getPanel().left->getParent();
        const eng::Node* boxBatch = rec->getBox().left->getParent();
        overlap::Options onPanel = base;
        onPanel.frame(overlap::stripFrame(rec->getPanel().left))
            .skip(boxBatch)
            .skip(rec->getTitle())
            .skip(rec->getBoard())
            .skip(rec->getFinger())
            .skip(rec->getBoardButton());
        expectTidy(root, onPanel, name);
        overlap::Options onBox = base;
        onBox.frame(overlap::stripFrame(rec->getBox().left, "the board's box"))
            .skip(panelBatch)
            .skip(rec->getFinger())
            .skip(rec->getBoardButton());
        expectTidy(root, onBox, name + "'s box");
        // The words on the panel and on the box stand at least 10 pixels tall on the small
        // screen.
        EXPECT_GE(arttext::capitalsAt480(rec->getTitle(), "pb", "pb_tuijian.png"), 10.f) << name;
        if (rec->getBestLabel()->isVisible()) {
            EXPECT_GE(arttext::capitalsAt480(rec->getBestLabel(), "pb", "bestscore1.png"), 10.f)
                << name;
        }
    }
    // An alert over the map: pictured, tidy in its panel, reached by keys, then taken away.
    void showAlert(AlertLayer* alert, const char* name) {
        ASSERT_NE(alert, nullptr) << name;
        running()->addChild(alert, 10, 220);
        harness->stepSeconds(0.5);
        shoot(name);
        expectTidy(alert, overlap::Options().frame(overlap::stripFrame(alert->getLeftEnd())), name);
        expectKeysReach(alert->getMenu(), name);
        running()->removeChild(alert);
    }
    // The win layer's frames, as every result layer's; the rating's sparkles twinkle over one
    // another.
    static overlap::Options winLayout(const mission_winLayer* layer) {
        overlap::Options layout =
            overlap::resultLayout(layer->getPanel().left, layer->getPurse(), layer->getHead());
        for (const eng::Node* sparkle : layer->getRatingPicture()->getChildren())
            layout.skip(sparkle);
        return layout;
    }
    std::string prefix;
    Owner owner;
};

TEST_P(MissionOverlayScreens, RecommendationAndPurchase) {
    startMap(
        1, [](UserData& p) { p.coins = 250; }, width(), height());
    ASSERT_NE(map, nullptr);
    recommendLayer* rec =
        recommendLayer::create(&owner, &Owner::any, &Owner::any, &Owner::any, 104);
    ASSERT_NE(rec, nullptr);
    running()->addChild(rec, 5, 101);
    harness->stepSeconds(0.5);
    shoot("recommend");
    expectTidyRecommendation(rec, rec, {}, "recommendation");
    // The first recommendation ever waits for its board: the keys reach the board.
    expectKeysReach(rec->isForced() ? rec->getBoardMenu() : rec->getMenu(), "recommendation");
    rec->setMenusEnabled(false);
    buyRecommend_Layer* buy = buyRecommend_Layer::create(&owner, &Owner::any, &Owner::any, 104);
    ASSERT_NE(buy, nullptr);
    running()->addChild(buy, 5);
    harness->stepSeconds(0.3);
    shoot("purchase");
    expectKeysReach(buy->getMenu(), "purchase");
    expectTidy(buy, overlap::Options().frame(overlap::stripFrame(buy->getPanel().left)),
               "purchase");
    running()->removeChild(buy);
    running()->removeChild(rec);
    showAlert(AlertLayer::create(&owner, &Owner::any, "pb_no.png", "Not enough coins!"), "alert");
}

// Bought on the map: "change Succeed!" over the recommendation until the level starts.
TEST_P(MissionOverlayScreens, BoardBoughtOnTheMap) {
    startMap(
        2, [](UserData& p) { p.coins = 250; }, width(), height());
    map->chooseLevel(203);
    harness->stepSeconds(0.5);
    recommendLayer* rec = map->recommendPopup;
    ASSERT_NE(rec, nullptr);
    map->buyRecommedGangplank(rec->getBoardButton());
    harness->step(2);
    ASSERT_NE(map->buyRecommendPopup, nullptr);
    map->yes_selector(map->buyRecommendPopup->getYesButton());
    harness->stepSeconds(0.5);
    shoot("bought");
    const eng::Node* message = map->getChildByTag(203);
    ASSERT_NE(message, nullptr);
    // The map under the veil is not looked at here.
    overlap::Options onlyOverlay;
    for (eng::Node* child : map->getChildren())
        if (child != rec && child != message) onlyOverlay.skip(child);
    expectTidyRecommendation(map, rec, onlyOverlay, "bought");
}

// The two other alerts: large coloured text, and two buttons.
TEST_P(MissionOverlayScreens, AlertVariants) {
    startMap(
        1, [](UserData&) {}, width(), height());
    showAlert(AlertLayer::create(&owner, &Owner::any, "pb_no.png", "Not enough jems!",
                                 eng::Color3B{255, 200, 0}),
              "alert_coloured");
    showAlert(AlertLayer::create(&owner, &Owner::any, &Owner::any, "Buy the board for 20 coins?",
                                 "pb_yes.png", "pb_no.png"),
              "alert_two");
}

TEST_P(MissionOverlayScreens, WinWithThreeStarsAndTheChest) {
    startLevel(
        205,
        [](UserData& p) {
            p.coins = 120;
            p.jems = 4;
        },
        width(), height());
    mission_winLayer* layer =
        mission_winLayer::create(&owner, &Owner::any, &Owner::any, 3000, 52345, 3, 205, 2);
    ASSERT_NE(layer, nullptr);
    running()->addChild(layer, 10);
    layer->markNewBest();
    harness->stepSeconds(6.0);
    ASSERT_EQ(layer->getStars(), 3);
    ASSERT_NE(layer->getNewBestMark(), nullptr);
    shoot("win");
    expectTidy(layer, winLayout(layer), "win");
    expectKeysReach(layer->getMenu(), "win");
    ASSERT_NE(layer->getRewardButton(), nullptr);
    const eng::Size s = layer->getRewardButton()->getContentSize();
    harness->tap(
        layer->getRewardButton()->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2)));
    harness->stepSeconds(0.2);
    ASSERT_NE(layer->getRewardPopup(), nullptr);
    shoot("win_chest");
    reward_Layer* popup = layer->getRewardPopup();
    expectTidy(popup, overlap::Options().frame(overlap::stripFrame(popup->getPanel().left)),
               "chest pop-up");
    expectKeysReach(popup->getMenu(), "chest pop-up");
}

// The other faces of the win layer: one star (a lower rating picture), and the first level's
// first win, where a veil and a finger lead to the chest, the one thing keys reach.
TEST_P(MissionOverlayScreens, WinWithOneStarAndTheFirstLevelsHint) {
    struct Case {
        int level, score, lives, stars;
        const char* name;
    };
    for (const Case& c :
         {Case{204, 4000, 1, 1, "win_one_star"}, Case{101, 190, 3, 3, "win_hint"}}) {
        startLevel(
            c.level, [](UserData&) {}, width(), height());
        mission_winLayer* layer = mission_winLayer::create(&owner, &Owner::any, &Owner::any,
                                                           missionLevel(c.level)->starScore,
                                                           c.score, c.lives, c.level, 0);
        ASSERT_NE(layer, nullptr);
        running()->addChild(layer, 10);
        harness->stepSeconds(6.0);
        ASSERT_EQ(layer->getStars(), c.stars) << c.name;
        shoot(c.name);
        overlap::Options layout = winLayout(layer);
        if (layer->getFinger()) layout.skip(layer->getFinger());  // it points at the chest
        expectTidy(layer, layout, c.name);
        expectKeysReach(layer->getHintVeil() ? layer->getRewardMenu() : layer->getMenu(), c.name);
        TearDown();
    }
}

TEST_P(MissionOverlayScreens, Lose) {
    startLevel(
        204, [](UserData&) {}, width(), height());
    DBTool::getdata()->updateMission_bestScore(204, 8765);
    mission_loseLayer* layer =
        mission_loseLayer::create(&owner, &Owner::any, 4321, 0, 0, 0, 204, 0);
    ASSERT_NE(layer, nullptr);
    running()->addChild(layer, 10);
    harness->stepSeconds(2.5);
    shoot("lose");
    expectTidy(layer,
               overlap::resultLayout(layer->getPanel().left, layer->getPurse(), layer->getHead()),
               "lose");
    expectKeysReach(layer->getMenu(), "lose");
}

INSTANTIATE_TEST_SUITE_P(BothSizes, MissionOverlayScreens, ::testing::Values(960, 480));

}  // namespace
