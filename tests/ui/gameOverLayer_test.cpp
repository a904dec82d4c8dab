// gameOverLayer: the result of a challenge game: the stage factor, the coin award, the best
// score, the saves, the title cue, and the buttons that lead on or ask the shell.
#include "gameOverLayer.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "BuyInfoLayer.h"
#include "MenuTestSupport.h"
#include "Navigator.h"
#include "NormalCrossTool.h"
#include "UserData.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/JavaBridge.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "numProcess.h"

using namespace uitest;

namespace {

// The factor depends on challengeStage: 1.15 at 103 turns 45678 into 52529.7, which is cut to
// 52529, not rounded up. 104 gives 1.2 (999 becomes 1198.8, so 1198), 102 gives 1.1, and 101 or 0
// leaves the score alone. 2000000000 at 104 would be 2.4 billion, more than an int holds, so the
// result stops at INT_MAX instead of wrapping.
TEST(gameOverLayerRules, StageFactorRaisesTheScoreAndTruncates) {
    struct Case {
        int score, challengeStage, shown;
    } cases[] = {{45678, 103, 52529}, {45678, 101, 45678},       {45678, 0, 45678},
                 {1000, 102, 1100},   {999, 104, 1198},          {10, 103, 11},
                 {0, 104, 0},         {2000000000, 104, INT_MAX}};
    for (const Case& c : cases) {
        EXPECT_EQ(gameOverLayer::stageScore(c.score, c.challengeStage), c.shown)
            << c.score << " at " << c.challengeStage;
    }
}

// 52529 with bonus 3 pays 52 + 2 * 3 = 58. The limit is not a plain clamp: a sum up to 199 is paid
// in full, but 200 or more falls back to 100. So 199999 pays 199 while 200000 pays 100, and 150000
// with bonus 25 reaches 150 + 50 = 200 and also pays 100. A negative score pays 0.
TEST(gameOverLayerRules, CoinRewardIsPerThousandPlusTwoPerBonusCappedFrom200) {
    struct Case {
        int score, bonus, coins;
    } cases[] = {{52529, 3, 58},   {999, 0, 0},       {250000, 0, 100}, {199999, 0, 199},
                 {200000, 0, 100}, {150000, 25, 100}, {0, 5, 10},       {-5000, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(gameOverLayer::coinReward(c.score, c.bonus), c.coins)
            << c.score << " with bonus " << c.bonus;
    }
}

// The shell as the desktop plays it: records every external call.
struct RecordingShell {
    std::vector<std::vector<std::string>> calls;
    // A shell call takes two steps: the static activity method returns an object, then the call
    // method is looked up on that object's class. Both hosts must therefore use the same class
    // name, or no call would reach the recorder. The second handler keeps this, so the recorder
    // must stay where it is while calls can arrive.
    RecordingShell() {
        eng::JavaBridge::registerHost(
            NormalCrossTool::kPluginClass, NormalCrossTool::kActivityMethod,
            NormalCrossTool::kActivitySignature, [](const eng::HostCall&) {
                eng::HostResult r;
                r.object = "org/vegetable/test/Activity";
                return r;
            });
        eng::JavaBridge::registerHost("org/vegetable/test/Activity", NormalCrossTool::kCallMethod,
                                      NormalCrossTool::kCallSignature,
                                      [this](const eng::HostCall& c) {
                                          calls.push_back(c.args);
                                          return eng::HostResult{};
                                      });
    }
    // Compares whole argument lists, so a call with the right command but another path or a
    // missing empty argument is not counted.
    int count(const std::vector<std::string>& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

struct ExitOwner {
    void exitSelector(eng::Ref*) { ++exits; }
    int exits = 0;
};

class GameOverLayerTest : public UiTest {
  protected:
    // Screens added to the Navigator can hold references to a test's locals, as the shop hub one
    // does, so they are reset after each test, before the base class takes the rest down.
    void TearDown() override {
        Navigator::reset();
        UiTest::TearDown();
    }
    // Best score, coins and jems are read from the profile at this moment, so a test must set them
    // before calling. The stage argument is separate from the profile's challengeStage, which sets
    // the score factor.
    gameOverLayer* show(int score, int bonus, int stage = 3) {
        UserData* p = UserData::getData();
        gameOverLayer* layer =
            gameOverLayer::create(&owner, &ExitOwner::exitSelector, static_cast<int>(p->bestScore),
                                  score, p->coins, p->jems, stage, bonus);
        // EXPECT and not ASSERT, because ASSERT needs a function returning void; callers check the
        // pointer themselves.
        EXPECT_NE(layer, nullptr);
        if (layer) scene->addChild(layer, 5);
        return layer;
    }
    // The profile as it is on disk.
    static UserData* reloaded() {
        // Dropping the shared instance makes the next getData load from the store. Changes not yet
        // saved are lost, and a UserData pointer taken earlier must not be used afterwards.
        UserData::releaseShare();
        return UserData::getData();
    }
    ExitOwner owner;
};

TEST_F(GameOverLayerTest, StageThreeScoreAwardsFiftyEightCoinsAndSavesTwice) {
    // Stage 103 gives the factor 1.15, so 45678 counts as 52529 for the display, the best score
    // and the award.
    UserData::getData()->challengeStage = 103;
    gameOverLayer* layer = show(45678, 3);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getScore(), 52529);
    EXPECT_EQ(shownValue(layer->getScoreDisplay()), 52529);
    EXPECT_EQ(shownValue(layer->getCoinDisplay()), 100);
    EXPECT_FLOAT_EQ(reloaded()->bestScore, 52529.f) << "the best score is saved when built";

    step(1.45f);
    EXPECT_EQ(layer->getFlyingNumber(), nullptr) << "the award flies only after the score label";
    step(0.1f);
    ASSERT_NE(layer->getFlyingNumber(), nullptr);
    EXPECT_EQ(shownValue(layer->getFlyingNumber()), 58);
    // The profile is credited with 100 + 58 as soon as the number takes off, while the purse on
    // screen still shows 100 until the number lands.
    EXPECT_EQ(UserData::getData()->coins, 158);
    EXPECT_EQ(shownValue(layer->getCoinDisplay()), 100) << "the purse counts up when it lands";
    step(1.1f);
    EXPECT_FALSE(layer->getFlyingNumber()->isVisible());
    EXPECT_EQ(shownValue(layer->getCoinDisplay()), 158);
    EXPECT_EQ(reloaded()->coins, 158);
}

// 999 stays below one coin only while the factor is 1, so this relies on the challengeStage of a
// fresh profile. The flying number is still created for an award of 0, but hidden from the start.
TEST_F(GameOverLayerTest, ASmallScoreAwardsNothingAndHidesTheNumberAtOnce) {
    gameOverLayer* layer = show(999, 0);
    ASSERT_NE(layer, nullptr);
    step(1.6f);
    ASSERT_NE(layer->getFlyingNumber(), nullptr);
    EXPECT_FALSE(layer->getFlyingNumber()->isVisible());
    EXPECT_EQ(UserData::getData()->coins, 100);
    UserData::getData()->coins = 5;  // proves the next read comes from disk
    EXPECT_EQ(reloaded()->coins, 100);
}

// 250000 would earn 250 coins, which falls back to 100, so the purse goes from 100 to 200.
TEST_F(GameOverLayerTest, AnAwardOfTwoHundredOrMorePaysOneHundred) {
    gameOverLayer* layer = show(250000, 0);
    ASSERT_NE(layer, nullptr);
    step(1.6f);
    EXPECT_EQ(shownValue(layer->getFlyingNumber()), 100);
    EXPECT_EQ(UserData::getData()->coins, 200);
    step(1.2f);
    EXPECT_EQ(shownValue(layer->getCoinDisplay()), 200);
}

TEST_F(GameOverLayerTest, BestScoreOnlyRisesAndIsShownFromBeforeTheGame) {
    struct Case {
        float best;
        int score;
        float after;
    } cases[] = {{5000.f, 5000, 5000.f}, {5000.f, 4999, 5000.f}, {5000.f, 5001, 5001.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        UserData::getData()->bestScore = c.best;
        // The starting best goes to disk too, because a result that does not beat it must still
        // read back as 5000 after the reload, not as what an earlier case left there.
        UserData::getData()->saveData();
        scene->removeAllChildren();
        show(c.score, 0);
        EXPECT_FLOAT_EQ(UserData::getData()->bestScore, c.after);
        EXPECT_FLOAT_EQ(reloaded()->bestScore, c.after);
    }
}

// The old best shows only if there was one above 0, and the mark needs a score strictly above it.
// So 60 after 0 is marked with no best shown, and 5000 after 5000 is not marked.
TEST_F(GameOverLayerTest, ANewBestIsMarkedAndAFirstResultShowsNoBest) {
    struct Case {
        float best;
        int score;
        bool bestShown, marked;
    } cases[] = {{0.f, 60, false, true},  // the first game
                 {0.f, 0, false, false},  // a first game of nothing
                 {5000.f, 5001, true, true},
                 {5000.f, 5000, true, false},
                 {5000.f, 120, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.best << " then " << c.score);
        UserData::getData()->bestScore = c.best;
        scene->removeAllChildren();
        gameOverLayer* layer = show(c.score, 0);
        ASSERT_NE(layer, nullptr);
        step(2.0f);
        EXPECT_EQ(layer->getBestDisplay()->isVisible(), c.bestShown);
        ASSERT_EQ(layer->getNewBestMark() != nullptr, c.marked);
        // Without a mark the pointer is null, so the checks below must be skipped.
        if (!c.marked) continue;
        EXPECT_EQ(layer->getNewBestMark()->getString(), "NEW BEST");
        EXPECT_GE(layer->getNewBestMark()->getScale(), 1.f) << "it has come in";
    }
}

// The cue is absent at 0.35 s, there at 0.45 s and not repeated in the 3 s after. For the silent
// half the old layer is removed and the recorded calls are cleared, so a count of 0 belongs to the
// second layer alone.
TEST_F(GameOverLayerTest, TheTitleCuePlaysAfterFourTenthsWhenSoundIsOn) {
    show(100, 0);
    step(0.35f);
    EXPECT_EQ(cues(18), 0);
    step(0.1f);
    EXPECT_EQ(cues(18), 1);
    step(3.f);
    EXPECT_EQ(cues(18), 1);

    scene->removeAllChildren();
    UserData::getData()->soundOn = false;
    eng::AudioEngine::clearRecorded();
    show(100, 0);
    step(1.f);
    EXPECT_EQ(cues(18), 0);
}

TEST_F(GameOverLayerTest, ShellButtonsAskTheShellAndShareNamesTheFullPath) {
    // Must exist before the layer is built, since creating the layer already sends the InsertAD
    // call.
    RecordingShell shell;
    gameOverLayer* layer = show(100, 0);
    ASSERT_NE(layer, nullptr);
    ASSERT_FALSE(shell.calls.empty());
    EXPECT_EQ(shell.calls.front(), (std::vector<std::string>{"InsertAD", "gameover", "", ""}));
    // Lets the buttons finish growing in, so that taps can hit them.
    step(2.f);
    alertMenu* menu = layer->getMenu();
    tap(centreOf(menu->getChildByTag(gameOverLayer::kMoreGamesTag)));
    tap(centreOf(menu->getChildByTag(gameOverLayer::kRateTag)));
    EXPECT_EQ(shell.count({"MoreGame", "pointWall", "", ""}), 1);
    EXPECT_EQ(shell.count({"RateGame", "pointWall", "", ""}), 1);

    const std::vector<std::string> share = {"Share", dir + "share.png", "", ""};
    // The tap writes the picture at once, but the shell is asked only in the frames that follow,
    // and only once.
    tap(centreOf(menu->getChildByTag(gameOverLayer::kShareTag)));
    EXPECT_TRUE(std::filesystem::exists(dir + "share.png"));
    EXPECT_EQ(shell.count(share), 0) << "the share waits for the picture";
    step(0.06f);
    EXPECT_EQ(shell.count(share), 1);
    step(1.f);
    EXPECT_EQ(shell.count(share), 1);
}

TEST_F(GameOverLayerTest, MenuCallsTheOwnerAndRestartGoesToTheShopHubOfTheStage) {
    std::vector<int> hubs;
    Navigator::addScreen(Navigator::kShopHub, [&hubs](int stage) {
        hubs.push_back(stage);
        return eng::Scene::create();
    });
    gameOverLayer* layer = show(100, 0, /*stage=*/4);
    ASSERT_NE(layer, nullptr);
    step(2.f);
    alertMenu* menu = layer->getMenu();
    // The restart button carries the stage number as its tag, here 4, and passes the same number
    // to the hub.
    eng::Node* restart = menu->getChildByTag(4);
    ASSERT_NE(restart, nullptr);
    tap(centreOf(restart));
    EXPECT_EQ(hubs, std::vector<int>{4});
    // The hub is only waiting as the next scene. No frame is stepped after the tap, so the layer
    // and its menu are still there for the taps below.
    EXPECT_NE(eng::Director::getInstance()->getNextScene(), nullptr);
    EXPECT_EQ(owner.exits, 0);
    for (eng::Node* child : menu->getChildren()) {
        // The menu button has no tag of its own, so it is found by the invalid tag; one exit in
        // total shows that just one such button answers.
        if (child->getTag() == eng::kInvalidTag) tap(centreOf(child));
    }
    EXPECT_EQ(owner.exits, 1);
}

TEST_F(GameOverLayerTest, ButtonsComeInAfterTheirWait) {
    gameOverLayer* layer = show(100, 0);
    ASSERT_NE(layer, nullptr);
    eng::Node* restart = layer->getMenu()->getChildByTag(3);
    eng::Node* more = layer->getMenu()->getChildByTag(gameOverLayer::kMoreGamesTag);
    EXPECT_FLOAT_EQ(more->getScale(), 1.f);
    EXPECT_FLOAT_EQ(restart->getScale(), 0.f);
    // The wait is about 1.4 s and the growth about 0.2 s: still 0 at 1.39 s, half size at 1.50 s
    // and full at 1.61 s. The middle check is loose because time moves in whole frames.
    step(1.39f);
    EXPECT_FLOAT_EQ(restart->getScale(), 0.f);
    step(0.11f);
    EXPECT_NEAR(restart->getScale(), 0.5f, 0.05f);
    step(0.11f);
    EXPECT_FLOAT_EQ(restart->getScale(), 1.f);
}

}  // namespace

namespace {
TEST_F(GameOverLayerTest, ButtonsStillAtScaleZeroCannotBePressed) {
    gameOverLayer* layer = show(100, 0);
    ASSERT_NE(layer, nullptr);
    step(0.3f);  // the veil is open, the menu and restart buttons are still at scale 0
    // Nine taps spread over the lower left corner, from (5, 5) to (55, 35). Both the owner's count
    // and cue 23 are checked, so a press that only made a sound would be noticed too.
    for (float x : {5.f, 30.f, 55.f})
        for (float y : {5.f, 20.f, 35.f}) tap(eng::Vec2(x, y));
    EXPECT_EQ(owner.exits, 0);
    EXPECT_EQ(cues(23), 0);
}
}  // namespace
