// The challenge stage selection, played through real taps: unlocking for coins and jems, the
// mission world announcements, the "new" markers, the loading bar and the ways out.
#include "vegetableMainFrame.h"

#include <algorithm>

#include "DBTool.h"
#include "ParallaxNodeExtras.h"
#include "SelectionTestSupport.h"
#include "UserData.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "numProcess.h"

namespace {

// Every test works through `frame`, which points at the most recently opened screen. A test that
// opens the selection again must drop any node pointers taken from the earlier visit and fetch
// them anew.
class StageSelection : public SelectionTest {
  protected:
    // ASSERT macros can't be used in a function that returns a value, so a null screen is only
    // recorded here. Callers therefore wrap the call in ASSERT_NE to stop before they dereference
    // it. The 0.3 seconds let the screen run a little before anything is checked or tapped.
    vegetableMainFrame* openStages() {
        frame = open<vegetableMainFrame>(&vegetableMainFrame::scene);
        EXPECT_NE(frame, nullptr);
        harness->stepSeconds(0.3);
        return frame;
    }
    // Stages are numbered from 101 while trees are indexed from 0, so stage 103 is tree(2). The
    // item is looked up on the current `frame`, so openStages() has to come first.
    eng::MenuItem* stageItem(int stage) { return frame->tree(stage - 101).item; }
    vegetableMainFrame* frame = nullptr;
};

// One purchase attempt: the purse before, whether it is enough, and the purse expected afterwards.
// When `unlocks` is false the two balances must stay as they were. `shortText` is read only in
// that case, so rows that succeed leave it empty.
struct UnlockCase {
    int stage;
    int coins, jems;
    bool unlocks;
    int coinsAfter, jemsAfter;
    const char* shortText;  // the message when the price is not met
};

// How a case reads in the test list and in a failure.
void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << "stage " << c.stage << " with " << c.coins << " coins and " << c.jems << " jems";
}

class StageUnlock : public StageSelection, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(StageUnlock, PaysThePriceOrSaysWhatIsShort) {
    const UnlockCase c = GetParam();
    UserData* profile = UserData::getData();
    profile->coins = c.coins;
    profile->jems = c.jems;
    ASSERT_TRUE(profile->saveData());
    ASSERT_NE(openStages(), nullptr);
    const int index = c.stage - 101;
    // The stage must start locked and without a marker, otherwise the checks after the purchase
    // would prove nothing.
    ASSERT_TRUE(frame->tree(index).lock->isVisible());
    EXPECT_EQ(frame->getNewMarker(c.stage), nullptr);

    press(stageItem(c.stage));
    ASSERT_NE(frame->getAlert(), nullptr) << "a locked stage asks first";
    EXPECT_EQ(frame->getChosenStage(), c.stage);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene()->getChildByTag(
                  vegetableMainFrame::kLoadingTag),
              nullptr)
        << "a locked stage never starts the loading bar";
    const std::vector<eng::MenuItem*> buttons = buttonsOf(frame->getAlert());
    // The count is asserted, not just expected, because back() on an empty vector is undefined
    // behaviour.
    ASSERT_EQ(buttons.size(), 2u);
    press(buttons.back());  // yes, at the right

    // The balances are checked on the profile that reloaded() returns, and `profile` is pointed at
    // it, so the pointer taken at the start is not used again.
    profile = reloaded();
    EXPECT_EQ(profile->coins, c.coinsAfter);
    EXPECT_EQ(profile->jems, c.jemsAfter);
    EXPECT_EQ(vegetableMainFrame::isStageOpen(c.stage), c.unlocks);
    EXPECT_EQ(frame->tree(index).lock->isVisible(), !c.unlocks);
    const eng::Color3B crown = frame->tree(index).crown->getColor();
    // Only the red channel is compared: 166 is the dimmed crown of a locked stage, 255 the full
    // colour of an open one.
    EXPECT_EQ(crown.r, c.unlocks ? 255 : 166);
    ASSERT_NE(frame->getCoinsNumber(), nullptr);
    // The counter on the screen has to follow the purchase without reopening it. Going from 1000
    // coins to 0 shrinks it from four digits to one, since zero is still drawn as a digit.
    EXPECT_EQ(frame->getCoinsNumber()->getDigitCount(), std::to_string(c.coinsAfter).size());
    if (c.unlocks) {
        EXPECT_EQ(frame->getAlert(), nullptr);
        EXPECT_NE(frame->getNewMarker(c.stage), nullptr) << "a stage just opened is new";
    } else {
        // Saying yes without enough money leaves an alert up, but a different one: the question
        // had two buttons, this message has a single one that closes it.
        ASSERT_NE(frame->getAlert(), nullptr);
        EXPECT_NE(textOf(frame->getAlert()).find(c.shortText), std::string::npos);
        const std::vector<eng::MenuItem*> close = buttonsOf(frame->getAlert());
        ASSERT_EQ(close.size(), 1u);
        press(close.front());
        EXPECT_EQ(frame->getAlert(), nullptr);
        EXPECT_EQ(frame->getNewMarker(c.stage), nullptr);
    }
    EXPECT_TRUE(visits.empty()) << "unlocking stays on the screen";
}

// The rows sit on the edges of the prices. Stage 102 opens at exactly 1000 coins and refuses 999;
// stage 104 opens at exactly 80 jems and refuses 79. The other currency is non-zero in most rows,
// to show that it is left alone: stage 104 takes 80 jems and keeps all 5000 coins.
INSTANTIATE_TEST_SUITE_P(
    Prices, StageUnlock,
    ::testing::Values(UnlockCase{102, 1000, 5, true, 0, 5, ""},
                      UnlockCase{102, 999, 5, false, 999, 5, "Not enough coins!"},
                      UnlockCase{103, 3000, 0, true, 0, 0, ""},
                      UnlockCase{104, 5000, 80, true, 5000, 0, ""},
                      UnlockCase{104, 5000, 79, false, 5000, 79, "Not enough jems!"}),
    [](const auto& info) {
        // Test names have to be unique and may hold only letters, digits and underscores. The
        // first row becomes stage102_1000coins_5jems.
        const UnlockCase& c = info.param;
        return "stage" + std::to_string(c.stage) + "_" + std::to_string(c.coins) + "coins_" +
               std::to_string(c.jems) + "jems";
    });

TEST_F(StageSelection, NoClosesTheUnlockQuestionAndChangesNothing) {
    // 5000 is more than the 3000 asked, so an unchanged purse can only come from the answer no,
    // not from a lack of coins.
    UserData::getData()->coins = 5000;
    ASSERT_TRUE(UserData::getData()->saveData());
    ASSERT_NE(openStages(), nullptr);
    press(stageItem(103));
    ASSERT_NE(frame->getAlert(), nullptr);
    EXPECT_NE(textOf(frame->getAlert()).find("3000 Coins to unlock?"), std::string::npos);
    press(buttonsOf(frame->getAlert()).front());  // no, at the left
    EXPECT_EQ(frame->getAlert(), nullptr);
    EXPECT_EQ(reloaded()->coins, 5000);
    EXPECT_FALSE(vegetableMainFrame::isStageOpen(103));
}

// Each announcement is shown on its own visit, the highest world first; yes opens that world
// in the database, marks it announced and goes to its map.
TEST_F(StageSelection, WorldAnnouncementsComeInOrderOnePerVisit) {
    UserData::getData()->bestScore = 90000.f;
    ASSERT_TRUE(UserData::getData()->saveData());
    const std::pair<const char*, int> expected[] = {
        {"Mystery Valley", 4}, {"Rain Forrest", 3}, {"Redwood", 2}};
    for (const auto& [name, world] : expected) {
        SCOPED_TRACE(name);
        ASSERT_NE(openStages(), nullptr);
        ASSERT_NE(frame->getAlert(), nullptr);
        const std::string text = textOf(frame->getAlert());
        EXPECT_NE(text.find(name), std::string::npos) << text;
        // The world must still be closed while the alert is up, which shows that the answer opens
        // it and not the announcement itself.
        EXPECT_EQ(DBTool::getdata()->getStateOfMission(100 * world), 0);
        const std::vector<eng::MenuItem*> yes = buttonsOf(frame->getAlert());
        ASSERT_EQ(yes.size(), 1u);
        press(yes.front());
        // The whole list is compared, so each pass expects exactly one visit, with none left from
        // the pass before.
        EXPECT_EQ(visits, std::vector<std::string>{"world:" + std::to_string(world)});
        EXPECT_EQ(DBTool::getdata()->getStateOfMission(100 * world), 1);
        // The keys are addressed by offset from world 2, so world 4 reads kWorld2ByScore + 2. This
        // needs the three keys to stay consecutive and in world order.
        EXPECT_EQ(UserData::getIntegerForKey(UserData::kWorld2ByScore + world - 2), 11);
    }
    ASSERT_NE(openStages(), nullptr);
    EXPECT_EQ(frame->getAlert(), nullptr) << "every world has been announced";
}

TEST_F(StageSelection, AScoreOpensOnlyTheWorldsItReaches) {
    // 10000 is the lowest score that announces world 2. World 3 must keep the value 10, not yet
    // announced, as opposed to the 11 written after an announcement.
    UserData::getData()->bestScore = 10000.f;
    ASSERT_NE(openStages(), nullptr);
    ASSERT_NE(frame->getAlert(), nullptr);
    EXPECT_NE(textOf(frame->getAlert()).find("Redwood"), std::string::npos);
    press(buttonsOf(frame->getAlert()).front());
    EXPECT_EQ(visits, std::vector<std::string>{"world:2"});
    EXPECT_EQ(UserData::getIntegerForKey(UserData::kWorld3ByScore), 10);

    UserData::getData()->bestScore = 9999.f;
    // The first half has already announced world 2, which alone would keep the alert away. Setting
    // the flag back to 10 leaves the score, one point short, as the only reason for silence.
    UserData::setIntegerForKey(UserData::kWorld2ByScore, 10);
    ASSERT_NE(openStages(), nullptr);
    EXPECT_EQ(frame->getAlert(), nullptr);
}

struct MarkerCase {
    bool challengeOpen;
    bool entered;  // "infinite1" cleared by an earlier visit
    bool shown;
};
void PrintTo(const MarkerCase& c, std::ostream* os) {
    *os << "challenge " << (c.challengeOpen ? "open" : "closed") << ", stage 1 "
        << (c.entered ? "entered" : "unplayed");
}
class FirstStageMarker : public StageSelection, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(FirstStageMarker, ShowsOnlyWhileChallengeIsOpenAndTheStageIsUnplayed) {
    const MarkerCase c = GetParam();
    UserData::getData()->challengeOpen = c.challengeOpen;
    if (c.entered) eng::UserDefault::getInstance()->setBoolForKey("infinite1", false);
    ASSERT_NE(openStages(), nullptr);
    EXPECT_EQ(frame->getNewMarker(101) != nullptr, c.shown);
    // Locked stages are never new, whatever their flag says.
    for (int stage : {102, 103, 104}) EXPECT_EQ(frame->getNewMarker(stage), nullptr);
}
// Each row that hides the marker differs from the first row in a single flag, so each condition is
// shown to matter by itself.
INSTANTIATE_TEST_SUITE_P(Flags, FirstStageMarker,
                         ::testing::Values(MarkerCase{true, false, true},
                                           MarkerCase{false, false, false},
                                           MarkerCase{true, true, false}),
                         [](const auto& info) {
                             const MarkerCase& c = info.param;
                             return std::string(c.challengeOpen ? "open" : "closed") +
                                    (c.entered ? "_entered" : "_unplayed");
                         });

// An open stage: its "new" flag goes, the loading bar runs three seconds with a tip, then
// the shop hub of that stage follows.
TEST_F(StageSelection, AnOpenStageLoadsThenOpensTheShopHub) {
    UserData* profile = UserData::getData();
    profile->challengeOpen = true;
    profile->stage3Open = true;
    ASSERT_NE(openStages(), nullptr);
    ASSERT_NE(frame->getNewMarker(103), nullptr);
    // A tap and a single step are used here so that the start of loading can be examined before
    // the bar has moved far.
    harness->tap(centreOf(stageItem(103)));
    harness->step();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    EXPECT_FALSE(frame->isVisible());
    // The cover and the loading node are looked up on the running scene, not on `frame`, which is
    // hidden by now.
    ASSERT_NE(scene->getChildByTag(vegetableMainFrame::kCoverTag), nullptr);
    ASSERT_NE(scene->getChildByTag(vegetableMainFrame::kLoadingTag), nullptr);
    EXPECT_FALSE(storeFlag("infinite3", true));
    EXPECT_EQ(profile->challengeStage, 103);
    const auto& tips = vegetableMainFrame::tips();
    EXPECT_NE(std::find(tips.begin(), tips.end(), frame->getTip()), tips.end());
    EXPECT_NE(textOf(scene->getChildByTag(vegetableMainFrame::kLoadingTag)).find(frame->getTip()),
              std::string::npos);

    ASSERT_NE(frame->getLoadingBar(), nullptr);
    harness->stepSeconds(1.5);
    // Half of the three seconds should give 50 percent. The tolerance of 3 points is about 0.09
    // seconds, room for the step already taken after the tap and for frame rounding.
    EXPECT_NEAR(frame->getLoadingBar()->getPercentage(), 50.f, 3.f);
    EXPECT_TRUE(visits.empty());
    // 1.5 and 1.6 seconds make 3.1, just past the end of the bar.
    harness->stepSeconds(1.6);
    EXPECT_EQ(visits, std::vector<std::string>{"hub:3"});

    ASSERT_NE(openStages(), nullptr);
    EXPECT_EQ(frame->getNewMarker(103), nullptr) << "a stage entered once is not new";
}

TEST_F(StageSelection, BackGoesToTheMainMenu) {
    ASSERT_NE(openStages(), nullptr);
    press(frame->getBackItem());
    EXPECT_EQ(visits, std::vector<std::string>{"menu:0"});
}

TEST_F(StageSelection, ShowsThePurseAndTheBestScore) {
    UserData* profile = UserData::getData();
    profile->coins = 4321;
    profile->jems = 37;
    profile->bestScore = 8765.f;
    ASSERT_NE(openStages(), nullptr);
    EXPECT_EQ(frame->getChildByTag(vegetableMainFrame::kJemsTag), frame->getJemsNumber());
    EXPECT_EQ(frame->getChildByTag(vegetableMainFrame::kCoinsTag), frame->getCoinsNumber());
    // Digit counts stand in for the values: 37 has two digits, 4321 has four, and the score 8765.f
    // must also give four, so no decimals are shown.
    EXPECT_EQ(frame->getJemsNumber()->getDigitCount(), 2);
    EXPECT_EQ(frame->getCoinsNumber()->getDigitCount(), 4);
    EXPECT_EQ(frame->getBestNumber()->getDigitCount(), 4);
}

// The clouds drift right for ever and come back from the left; none is ever lost.
TEST_F(StageSelection, CloudsDriftAndComeBack) {
    ASSERT_NE(openStages(), nullptr);
    const float w = eng::Director::getInstance()->getWinSize().width;
    std::vector<float> lastX;
    bool wrapped = false;
    for (int second = 0; second < 120; ++second) {
        harness->stepSeconds(1.0);
        for (size_t i = 0; i < frame->getCloudSprites().size(); ++i) {
            eng::Sprite* cloud = frame->getCloudSprites()[i];
            // The position is converted through the clouds node to world space, so that it can be
            // compared with the window width.
            const float x = frame->getClouds()->convertToWorldSpace(cloud->getPosition()).x;
            EXPECT_LE(x, 1.1f * w + 0.2f * w);
            EXPECT_GE(x, -1.2f * w);
            // Drift is to the right, so a smaller x than one second earlier means the cloud has
            // come back from the left. The size check skips a cloud's first sample, which has
            // nothing to be compared with.
            if (lastX.size() > i && x < lastX[i]) wrapped = true;
            if (lastX.size() <= i) lastX.push_back(x);
            lastX[i] = x;
        }
    }
    EXPECT_TRUE(wrapped) << "in two minutes every cloud has crossed the screen";
}

}  // namespace
