// Navigator: the ways out of the overlays. Until the stage selection and the shop hub have
// their makers, both start the stage anew through the challenge maker the play scenes
// register; without any maker the player stays where they are.
#include "Navigator.h"
#include "UiTestSupport.h"
#include "UserData.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TransitionScene.h"

using namespace uitest;

namespace {

// Each test asks Navigator for a way out and judges it by the returned bool, the scene the
// director holds as next and the stages the makers recorded. Makers and the remembered stage are
// reached through static calls, not through an object the fixture owns, so the fixture resets
// Navigator on both sides of a test to keep one test's makers out of another.
class NavigatorTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Navigator::reset();
    }
    void TearDown() override {
        // The challenge maker captures this fixture, and other makers capture a test's locals by
        // reference, so they must be dropped before the fixture is gone.
        Navigator::reset();
        UiTest::TearDown();
    }
    // Registers a challenge maker recording the stages it was asked for.
    void registerChallenge() {
        Navigator::addScreen(Navigator::kChallenge, [this](int stage) {
            started.push_back(stage);
            return eng::Scene::create();
        });
    }
    static eng::Scene* next() { return eng::Director::getInstance()->getNextScene(); }
    std::vector<int> started;
};

TEST_F(NavigatorTest, WithoutMakersNothingIsReplaced) {
    eng::LogCapture log;
    EXPECT_FALSE(Navigator::restartChallenge(2));
    EXPECT_FALSE(Navigator::toShopHub(2));
    EXPECT_FALSE(Navigator::toChallengeStageSelection());
    EXPECT_EQ(next(), nullptr);
    EXPECT_TRUE(log.contains("Navigator: no scene for the challenge game"));
    // A queued scene would take over during a step, so the old scene still running afterwards
    // confirms that none was queued.
    step(0.1f);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), scene);
}

TEST_F(NavigatorTest, UntilTheScreensExistEveryWayStartsTheStageAnew) {
    registerChallenge();
    EXPECT_TRUE(Navigator::toShopHub(3));
    EXPECT_TRUE(Navigator::toChallengeStageSelection());
    EXPECT_TRUE(Navigator::restartChallenge(9));  // not a stage: stage 1
    EXPECT_TRUE(Navigator::toChallengeStageSelection());
    // The selection takes no stage and reuses the last one: 3 from the hub request gives the
    // second 3, and 9, replaced by 1, gives the final 1.
    EXPECT_EQ(started, (std::vector<int>{3, 3, 1, 1}));
    ASSERT_NE(next(), nullptr);
    // Requests only queue a scene; the director swaps it in on its next loop step.
    eng::Director::getInstance()->mainLoopStep(0.f, nullptr);
    EXPECT_NE(eng::Director::getInstance()->getRunningScene(), scene);
}

TEST_F(NavigatorTest, RegisteredScreensAreUsedOnceTheyExist) {
    registerChallenge();
    std::vector<int> hubStages;
    int selections = 0;
    Navigator::addScreen(Navigator::kShopHub, [&hubStages](int stage) {
        hubStages.push_back(stage);
        return eng::Scene::create();
    });
    Navigator::addScreen(Navigator::kStageSelection, [&selections] {
        ++selections;
        return eng::Scene::create();
    });
    EXPECT_TRUE(Navigator::toShopHub(4));
    EXPECT_TRUE(Navigator::toChallengeStageSelection());
    EXPECT_EQ(hubStages, std::vector<int>{4});
    EXPECT_EQ(selections, 1);
    // The challenge maker is registered too, so an empty list shows that a screen's own maker wins
    // over the fallback.
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(Navigator::lastStage(), 4);
}

TEST_F(NavigatorTest, AMakerThatFailsLeavesThePlayerWhereTheyAre) {
    // A registered maker that returns null counts as a failure: the request returns false and
    // nothing is queued.
    Navigator::addScreen(Navigator::kChallenge, [](int) { return nullptr; });
    EXPECT_FALSE(Navigator::restartChallenge(2));
    EXPECT_EQ(next(), nullptr);
}

TEST_F(NavigatorTest, TheStageIsTheProfilesOne) {
    registerChallenge();
    UserData* profile = UserData::getData();
    profile->challengeStage = 104;  // as the stage selection records it
    // The profile holds the stage plus 100: 104 reads as 4, and the request for stage 2 below is
    // stored as 102.
    EXPECT_EQ(Navigator::lastStage(), 4);
    EXPECT_TRUE(Navigator::toChallengeStageSelection());  // no selection: stage 4 anew
    EXPECT_TRUE(Navigator::toShopHub(2));                 // no hub: stage 2 anew
    EXPECT_EQ(started, (std::vector<int>{4, 2}));
    EXPECT_EQ(profile->challengeStage, 102);
    profile->challengeStage = 0;  // none chosen
    EXPECT_EQ(Navigator::lastStage(), 1);
}

TEST_F(NavigatorTest, AStartFromTheHubSlidesInAndACallersScreenGoesTheSameWay) {
    registerChallenge();
    EXPECT_TRUE(Navigator::restartChallenge(2, Navigator::Transition::MoveInFromTop));
    EXPECT_EQ(started, std::vector<int>{2});
    EXPECT_EQ(Navigator::lastStage(), 2);
    // The transition is itself the queued scene, wrapping the one the maker returned.
    EXPECT_NE(dynamic_cast<eng::TransitionMoveInT*>(next()), nullptr);
    eng::Director::getInstance()->mainLoopStep(0.f, nullptr);

    eng::Scene* reward = nullptr;
    EXPECT_TRUE(Navigator::toScreen([&reward] { return reward = eng::Scene::create(); },
                                    "the daily reward"));
    // Without a transition argument the maker's scene is queued unwrapped, so the pointers match.
    EXPECT_EQ(next(), reward);

    eng::LogCapture log;
    EXPECT_FALSE(Navigator::toScreen([] { return nullptr; }, "the daily reward"));
    EXPECT_TRUE(log.contains("Navigator: no scene for the daily reward"));
}

}  // namespace
