// recommendLayer and buyRecommend_Layer: the board recommended for a level, the forced first
// use before level 103 has a best score, and the purchase dialog's description, price, purse
// and buttons, pressed through the real touch path.
#include "recommendLayer.h"

#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "GangPlankSprite.h"
#include "MissionOverlayFixture.h"
#include "UserData.h"
#include "buyRecommend_Layer.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/TouchDispatcher.h"

namespace {

// Both helpers hand the layer the owner's callbacks, and the owner records the number each
// callback brings, so a test can tell which button answered and with what. The database and the
// purse are written before a layer is built, since the layers are checked against those values as
// soon as they are shown. Each test calls start() before anything else.
class RecommendTest : public MissionOverlayTest {
  protected:
    recommendLayer* recommend(int level) {
        return show(recommendLayer::create(&owner, &MissionOwner::start, &MissionOwner::board,
                                           &MissionOwner::back, level),
                    5);
    }
    // The callback for "no" comes before the one for "yes"; swapping them would still compile if
    // their signatures match, and would turn a refusal into a purchase.
    buyRecommend_Layer* purchase(int level) {
        return show(
            buyRecommend_Layer::create(&owner, &MissionOwner::no, &MissionOwner::yes, level), 5);
    }
};

// The recommendation and the purchase dialog must agree on the board for a level. Levels may share
// one: 104 and 201 both show kind 6, and 205 and 405 both show kind 3.
TEST_F(RecommendTest, EachLevelShowsItsBoard) {
    struct Case {
        int level, kind;
    } cases[] = {{103, 2}, {104, 6}, {201, 6}, {205, 3}, {206, 5}, {302, 8}, {401, 4}, {405, 3}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        recommendLayer* layer = recommend(c.level);
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(layer->getBoard(), nullptr);
        EXPECT_EQ(layer->getBoard()->kind, c.kind);
        buyRecommend_Layer* dialog = purchase(c.level);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->getBoard(), nullptr);
        EXPECT_EQ(dialog->getBoard()->kind, c.kind) << "the dialog offers the same";
        // The dialog was shown over the recommendation, so it is taken away first.
        scene->removeChild(dialog);
        scene->removeChild(layer);
    }
}

TEST_F(RecommendTest, BeforeTheFirstBestScoreOnlyTheBoardResponds) {
    start();
    // Level 205 gets a best score of its own, yet the layer is still forced: what counts is the
    // score of level 103, not that of the level shown.
    DBTool::getdata()->updateMission_bestScore(205, 4321);
    recommendLayer* layer = recommend(205);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isForced());
    EXPECT_EQ(shownValue(layer->getBestDisplay()), 4321);
    ASSERT_NE(layer->getFinger(), nullptr);
    EXPECT_EQ(layer->getChildByTag(recommendLayer::kFingerTag), layer->getFinger());
    EXPECT_FLOAT_EQ(layer->getFinger()->getPositionX(), layer->getTitle()->getPositionX());
    // The finger stands straight below the title, with the same x and a smaller y.
    EXPECT_LT(layer->getFinger()->getPositionY(), layer->getTitle()->getPositionY());

    tap(layer->getStartButton());
    tap(layer->getBackButton());
    EXPECT_TRUE(owner.starts.empty());
    EXPECT_TRUE(owner.backs.empty());
    // The board is pressed at its position and answers with the level, while the start and back
    // buttons stay dead.
    harness->tap(layer->getBoard()->getPosition());
    EXPECT_EQ(owner.boards, std::vector<int>{205});
}

TEST_F(RecommendTest, AfterTheFirstBestScoreStartAndBackCarryTheirTags) {
    start();
    // A best score of 1 is enough to lift the forced state, and it does so for the other levels
    // too, here 104.
    DBTool::getdata()->updateMission_bestScore(103, 1);
    recommendLayer* layer = recommend(104);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isForced());
    EXPECT_EQ(layer->getFinger(), nullptr);
    tap(layer->getStartButton());
    tap(layer->getBackButton());
    EXPECT_EQ(owner.starts, std::vector<int>{104});
    // Start hands over the level, but back hands over the fixed number 10 whatever the level.
    EXPECT_EQ(owner.backs, std::vector<int>{10});
    // The purchase turns both menus off; coming back turns them on again.
    layer->setMenusEnabled(false);
    tap(layer->getStartButton());
    harness->tap(layer->getBoard()->getPosition());
    // The single entry is the one from the earlier tap; the tap made with the menus off added
    // nothing.
    EXPECT_EQ(owner.starts.size(), 1u);
    EXPECT_TRUE(owner.boards.empty());
    layer->setMenusEnabled(true);
    harness->tap(layer->getBoard()->getPosition());
    EXPECT_EQ(owner.boards, std::vector<int>{104});
}

TEST_F(RecommendTest, DialogDescribesTheBoardAndItsPriceByWorld) {
    // The price follows the hundreds of the level: 20 for the 100s and 200s, 30 for the 300s and
    // 40 for the 400s.
    struct Case {
        int level;
        const char* text;
        int price;
    } cases[] = {
        {104, "Metal board will give you an extra 10% score\n(Use coupons)", 20},
        {103, "Harmonica board will double your coins in the game\n(Use coupons)", 20},
        {205, "Vornik Smoke board will protect you from bombs", 20},
        {302, "Gold board will give you an extra 20% score", 30},
        {401, "iPhone 10 Board is the longest board out there", 40},
        {404, "Make up board will protect you from spells", 40},
    };
    start();
    UserData::getData()->coins = 654;
    UserData::getData()->jems = 32;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        buyRecommend_Layer* dialog = purchase(c.level);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getDescription()->getString(), c.text);
        // The dialog's wording must equal the description held by the board it shows, so the two
        // have to change together.
        EXPECT_EQ(dialog->getBoard()->description, c.text);
        EXPECT_EQ(shownValue(dialog->getPriceDisplay(), "pb_s"), c.price);
        EXPECT_EQ(shownValue(dialog->getCoinDisplay()), 654);
        EXPECT_EQ(shownValue(dialog->getJemDisplay()), 32);
        // Shown at 80 % of its usual length.
        GangPlankSprite* usual = recommendLayer::showRecommend(c.level);
        // The dialog's board is measured against a fresh one from showRecommend(): a middle 100
        // wide there must be 80 here, within half a point.
        EXPECT_NEAR(dialog->getBoard()->middleWidth(), 0.8f * usual->middleWidth(), 0.5f);
        scene->removeChild(dialog);
    }
}

// Level 103 is shown twice, before and after its reward is recorded, because that record decides
// whether "no" can be pressed.
TEST_F(RecommendTest, DialogButtonsAndTheBoardThatMustBeTaken) {
    start();
    // Level 103 before its reward: "no" is grey and dead, "yes" carries the level.
    buyRecommend_Layer* guided = purchase(103);
    ASSERT_NE(guided, nullptr);
    EXPECT_FALSE(guided->getNoButton()->isEnabled());
    EXPECT_EQ(guided->getNoButton()->getColor(), (eng::Color3B{166, 166, 166}));
    tap(guided->getNoButton());
    EXPECT_TRUE(owner.nos.empty());
    tap(guided->getYesButton());
    EXPECT_EQ(owner.yeses, std::vector<int>{103});
    scene->removeChild(guided);

    // Written before the second dialog is built, so that the dialog finds the reward already
    // taken.
    DBTool::getdata()->updateMission_reward(103, 1);
    buyRecommend_Layer* later = purchase(103);
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->getNoButton()->isEnabled());
    tap(later->getNoButton());
    // "No" brings the fixed number 5, unlike "yes", which brings the level.
    EXPECT_EQ(owner.nos, std::vector<int>{5});
    // Yes on the right, no on the left, both on the panel's bottom row.
    EXPECT_GT(later->getYesButton()->getPositionX(), win().width / 2);
    EXPECT_LT(later->getNoButton()->getPositionX(), win().width / 2);
    EXPECT_FLOAT_EQ(later->getYesButton()->getPositionY(), later->getNoButton()->getPositionY());

    // The map below (a chooser at 128, a play layer at 0) hears nothing while it is shown.
    struct Map : eng::TouchHandler {
        // The comma counts the touch and then returns true, which claims it.
        bool onTouchBegan(eng::Touch*) override { return ++began, true; }
        int began = 0;
    } map;
    eng::Director::getInstance()->getTouchDispatcher()->addTargetedHandler(&map, 128, true);
    harness->tap(eng::Vec2(20, 300));
    EXPECT_EQ(map.began, 0);
    scene->removeChild(later);
    harness->tap(eng::Vec2(20, 300));
    // The same tap gets through once the dialog is gone, which proves that the dialog held it back
    // before and not a badly chosen point.
    EXPECT_EQ(map.began, 1);
    // The handler is a local object, so it has to be unregistered before the test ends, or the
    // dispatcher would keep a pointer to something destroyed.
    eng::Director::getInstance()->getTouchDispatcher()->removeHandler(&map);
}

}  // namespace

namespace {

TEST_F(RecommendTest, BackLeavesTheRecommendationAndSaysNoToThePurchase) {
    start();
    // Without this score the recommendation would be forced and its way back shut.
    DBTool::getdata()->updateMission_bestScore(103, 1);
    DBTool::getdata()->updateMission_reward(103, 1);
    recommendLayer* layer = recommend(204);
    ASSERT_NE(layer, nullptr);
    harness->key(eng::KeyCode::Back);
    seconds(0.3);
    EXPECT_EQ(owner.backs, std::vector<int>{10});
    // Switches the recommendation's menus off before the dialog comes up, the state they are in
    // during a purchase.
    layer->setMenusEnabled(false);
    buyRecommend_Layer* dialog = purchase(204);
    ASSERT_NE(dialog, nullptr);
    harness->key(eng::KeyCode::Back);
    seconds(0.3);
    EXPECT_EQ(owner.nos, std::vector<int>{5});
    // Still one entry: the second Back went to the dialog alone and did not also leave the
    // recommendation beneath it.
    EXPECT_EQ(owner.backs.size(), 1u);
}

}  // namespace
