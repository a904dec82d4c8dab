// Pictures of the two selection screens as a player sees them, drawn offscreen at both sizes:
// the stage selection, its unlock question, the loading bar, the world selection, a locked
// world's message and the challenge-mode news. Each must really show the screen (many
// colours); the files land in <build>/screens/ for a person to look at.
#include <filesystem>
#include <set>

#include <gmock/gmock.h>
#include <memory>
#include "MissionTable.h"

#include "AlertLayout.h"
#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "OverlapCheck.h"
#include "SelectionTestSupport.h"
#include "UserData.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "harness/Harness.h"
#include "selectMissionScene.h"
#include "vegetableMainFrame.h"

namespace {

class SelectionScreens : public SelectionTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        SelectionTest::SetUp();
        // Drawn for real, at the size under test.
        harness.reset();
        vt::HarnessOptions o;
        o.width = GetParam();
        o.height = GetParam() * 2 / 3;
        o.render = true;
        o.renderer = eng::HeadlessBackend::Renderer::Software;
        harness = std::make_unique<vt::Harness>(o);
        ASSERT_TRUE(harness->freshProfile());
        DBTool::shareddatarelease();
        const std::string dir = std::string(VEG_BINARY_DIR) + "/screens/";
        std::filesystem::create_directories(dir);
        prefix = dir + "selection_" + std::to_string(GetParam()) + "_";
    }
    void shoot(const char* name) {
        const std::string path = prefix + name + ".png";
        ASSERT_TRUE(harness->screenshot(path)) << path;
        EXPECT_GT(vt::colourCount(harness->frame()), 40u) << name << " looks empty";
    }
    // The whole selection screen: each tree (base and crown, and the lock hung across the
    // crown's top) a frame that holds its plate; the background and the drifting clouds lie
    // behind by design.
    static void expectTidyScreen(const TreeSelectionLayer* screen, const std::string& name) {
        overlap::Options layout;
        const eng::Node* trees = screen->tree(0).trunk->getParent();
        for (const eng::Node* child : screen->getChildren())
            if (child != trees && child != screen->getTreeMenu() && !dynamic_cast<const eng::Layer*>(child))
                layout.skip(child);
        for (int i = 0; i < TreeSelectionLayer::kTreeCount; ++i) {
            const TreeSelectionLayer::Tree& t = screen->tree(i);
            std::vector<const eng::Node*> parts{t.trunk, t.crown};
            if (t.lock) parts.push_back(t.lock);
            if (t.badge) layout.skip(t.badge);  // the BONUS word's stars, one piece with it
            layout.frame(overlap::Frame(parts, "tree " + std::to_string(i + 1), "", {t.item}));
        }
        const std::vector<std::string> problems = overlap::problems(screen, layout);
        EXPECT_THAT(problems, ::testing::IsEmpty()) << name;
    }
    std::string prefix;
};

TEST_P(SelectionScreens, StagesWorldsAndTheirMessagesAreDrawn) {
    UserData* profile = UserData::getData();
    profile->challengeOpen = true;
    profile->coins = 1500;
    profile->bestScore = 12345.f;
    vegetableMainFrame* frame = open<vegetableMainFrame>(&vegetableMainFrame::scene);
    ASSERT_NE(frame, nullptr);
    harness->stepSeconds(0.5);
    ASSERT_NE(frame->getAlert(), nullptr);  // the Redwood news
    shoot("stages_news");
    EXPECT_THAT(overlap::problems(frame->getAlert(), overlap::alertLayout(frame->getAlert())),
                ::testing::IsEmpty())
        << "the news";
    press(buttonsOf(frame->getAlert()).front());

    frame = open<vegetableMainFrame>(&vegetableMainFrame::scene);
    harness->stepSeconds(1.0);
    shoot("stages");
    expectTidyScreen(frame, "stage selection");
    press(frame->tree(2).item);
    shoot("stages_unlock");
    EXPECT_THAT(overlap::problems(frame->getAlert(), overlap::alertLayout(frame->getAlert())),
                ::testing::IsEmpty())
        << "the unlock question";
    press(buttonsOf(frame->getAlert()).back());
    shoot("stages_short");
    EXPECT_THAT(overlap::problems(frame->getAlert(), overlap::alertLayout(frame->getAlert())),
                ::testing::IsEmpty())
        << "not enough coins";
    press(buttonsOf(frame->getAlert()).front());
    harness->tap(centreOf(frame->tree(0).item));
    harness->stepSeconds(1.5);
    shoot("loading");
    {  // The loading screen: the bar in its frame, the vegetable walking over it, and each of
       // the tips below it; the background is scenery.
        eng::Node* loading = eng::Director::getInstance()->getRunningScene()->getChildByTag(
            vegetableMainFrame::kLoadingTag);
        ASSERT_NE(loading, nullptr);
        ASSERT_NE(frame->getLoadingBar(), nullptr);
        overlap::Options layout;
        layout.skip(loading->getChildren().front())
            .frame(frame->getLoadingBar()->getParent(), "the bar's frame");
        eng::Label* tip = nullptr;
        for (eng::Node* child : loading->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(child)) tip = label;
        ASSERT_NE(tip, nullptr);
        for (const char* text : vegetableMainFrame::tips()) {
            tip->setString(text);
            EXPECT_THAT(overlap::problems(loading, layout), ::testing::IsEmpty()) << text;
        }
    }

    selectMissionScene* worlds = open<selectMissionScene>(&selectMissionScene::scene);
    ASSERT_NE(worlds, nullptr);
    harness->stepSeconds(1.0);
    shoot("worlds");
    expectTidyScreen(worlds, "world selection");
    harness->tap(centreOf(worlds->tree(3).item));
    harness->stepSeconds(0.4);
    shoot("worlds_locked");
    // The locked world's message stays between the panel's two ends (their rims).
    auto* locked =
        dynamic_cast<AlertLayer*>(worlds->getChildByTag(selectMissionScene::kLockedAlertTag));
    ASSERT_NE(locked, nullptr);
    ASSERT_NE(locked->getText(), nullptr);
    const overlap::Frame panel = overlap::stripFrame(locked->getLeftEnd(), "the panel");
    const overlap::Frame middle =
        overlap::stripMiddle(panel, locked->getLeftEnd(), locked->getRightEnd(), {locked->getText()});
    EXPECT_THAT(overlap::problems(locked, overlap::Options().frame(panel).frame(middle)),
                ::testing::IsEmpty());

    UserData::getData()->challengeOpen = false;  // the news is for a player who had not got it
    DBTool::getdata()->updateMission_star(missionChallengeOpener(), 3);
    eng::UserDefault::getInstance()->setBoolForKey(UserData::kChallengeNewsKey, true);
    worlds = open<selectMissionScene>(&selectMissionScene::scene);
    harness->stepSeconds(0.5);
    ASSERT_NE(worlds->getChallengeAlert(), nullptr);
    shoot("worlds_challenge_news");
    EXPECT_THAT(overlap::problems(worlds->getChallengeAlert(),
                                  overlap::alertLayout(worlds->getChallengeAlert())),
                ::testing::IsEmpty());
}

// Every stage open and new: each marker bobs clear of its tree's BONUS word and stars.
TEST_P(SelectionScreens, NewMarkersBobClearOfTheBonusStars) {
    UserData* profile = UserData::getData();
    profile->challengeOpen = true;
    profile->stage2Open = profile->stage3Open = profile->stage4Open = true;
    vegetableMainFrame* frame = open<vegetableMainFrame>(&vegetableMainFrame::scene);
    ASSERT_NE(frame, nullptr);
    harness->stepSeconds(0.5);
    shoot("stages_new");
    auto apart = [](const eng::Rect& a, const eng::Rect& b) {
        return a.getMaxX() <= b.getMinX() || b.getMaxX() <= a.getMinX() ||
               a.getMaxY() <= b.getMinY() || b.getMaxY() <= a.getMinY();
    };
    for (int step = 0; step < 12; ++step) {  // one whole bob, up and down
        for (int i = 1; i < TreeSelectionLayer::kTreeCount; ++i) {
            const TreeSelectionLayer::Tree& t = frame->tree(i);
            const eng::Sprite* marker = frame->getNewMarker(t.tag);
            ASSERT_NE(marker, nullptr) << i;
            ASSERT_NE(t.bonus, nullptr) << i;
            const eng::Rect m = overlap::worldBox(marker);
            EXPECT_TRUE(apart(m, overlap::worldBox(t.bonus)) && apart(m, overlap::worldBox(t.badge)))
                << "tree " << i << " at step " << step << ": marker " << overlap::describe(m);
        }
        harness->stepSeconds(0.25);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSizes, SelectionScreens, ::testing::Values(480, 960));

}  // namespace
