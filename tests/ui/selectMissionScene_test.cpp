// The mission world selection, played through real taps: open and locked worlds, the lock's
// shake and message, and the one-time news that challenge mode is open.
#include "selectMissionScene.h"

#include <algorithm>

#include "DBTool.h"
#include "MissionTable.h"
#include "SelectionTestSupport.h"
#include "UserData.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"

namespace {

// Opens the world selection on the headless harness and taps its worlds, Back button and messages
// like a player would. A test first writes the progress it needs to the database, the stored flags
// or both, then calls openWorlds, because the scene is expected to reflect what was there when it
// was built. Where a tap leads is read from `visits`, a list of destinations such as "world:3".
// Progress survives a second openWorlds within one test, which the once-only checks rely on.
class WorldSelection : public SelectionTest {
  protected:
    // A failed EXPECT does not stop the function, so a null scene is still returned and callers
    // wrap the call in ASSERT_NE before touching `screen`.
    selectMissionScene* openWorlds() {
        screen = open<selectMissionScene>(&selectMissionScene::scene);
        EXPECT_NE(screen, nullptr);
        harness->stepSeconds(0.3);
        return screen;
    }
    // World 1's last level won: a star in the database and the store's news flag.
    static void winLastLevelOfWorld1() {
        // Both writes are needed: with the flag but no star the news stays back, as the last test
        // shows.
        DBTool::getdata()->updateMission_star(missionChallengeOpener(), 2);
        eng::UserDefault::getInstance()->setBoolForKey(UserData::kChallengeNewsKey, true);
        eng::UserDefault::getInstance()->flush();
    }
    // Replaced by each openWorlds call, so nodes taken from the earlier scene must be fetched
    // again.
    selectMissionScene* screen = nullptr;
};

TEST_F(WorldSelection, ALockedWorldShakesItsLockAndSaysWhatOpensIt) {
    ASSERT_NE(openWorlds(), nullptr);
    // Trees count from 0, so the loop covers worlds 2 to 4; world 1 has no lock to check.
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(screen->tree(i).lock->isVisible());
    eng::Sprite* lock = screen->tree(2).lock;
    // Taken before the tap, since the shake moves the lock and the later checks compare with this
    // place.
    const eng::Vec2 rest = lock->getPosition();
    const int cuesBefore = harness->audioCount("playEffect", "sound7.mp3");

    harness->tap(centreOf(screen->tree(2).item));
    harness->step();
    EXPECT_EQ(lock->getTag(), 4);
    EXPECT_EQ(harness->audioCount("playEffect", "sound7.mp3"), cuesBefore + 1);
    eng::Node* alert = screen->getChildByTag(selectMissionScene::kLockedAlertTag);
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(textOf(alert).find("40000"), std::string::npos);
    EXPECT_NE(textOf(alert).find("Rain Forrest"), std::string::npos);

    // Three shakes of 0.1 s, half a lock's width to the right of its place and back.
    const float w = lock->getContentSize().width;
    float highest = rest.x;
    int turns = 0;
    float lastX = lock->getPositionX(), lastStep = 0.f;
    for (int f = 0; f < 18; ++f) {
        harness->step();
        const float x = lock->getPositionX(), d = x - lastX;
        // A turn is a change of sign between two moves. Frames without movement leave lastStep
        // alone, so +3, 0, -3 still counts as one turn.
        if (d * lastStep < 0.f) ++turns;
        if (d != 0.f) lastStep = d;
        lastX = x;
        highest = std::max(highest, x);
        EXPECT_GE(x, rest.x - 0.01f);
        EXPECT_EQ(lock->getPositionY(), rest.y);
    }
    // The peak may fall between two frames, hence the tolerance of a whole point.
    EXPECT_NEAR(highest, rest.x + w / 2, 1.f);
    // Three trips out and back reverse five times; four are enough, as sampling by frames can lose
    // one.
    EXPECT_GE(turns, 4);
    harness->stepSeconds(0.3);
    // Compared exactly: a small leftover offset would add up over repeated taps.
    EXPECT_EQ(lock->getPosition().x, rest.x);
    EXPECT_EQ(lock->getPosition().y, rest.y);

    const std::vector<eng::MenuItem*> ok = buttonsOf(alert);
    ASSERT_EQ(ok.size(), 1u);
    press(ok.front());
    EXPECT_EQ(screen->getChildByTag(selectMissionScene::kLockedAlertTag), nullptr);
    EXPECT_TRUE(visits.empty()) << "a locked world leads nowhere";
}

TEST_F(WorldSelection, OpenWorldsLeadToTheirMaps) {
    // This opens world 3 while world 2 stays closed, so one screen shows both states.
    DBTool::getdata()->updateMission_lock(300);
    ASSERT_NE(openWorlds(), nullptr);
    EXPECT_FALSE(screen->tree(2).lock->isVisible());
    EXPECT_EQ(screen->tree(2).crown->getColor().g, 255);
    EXPECT_EQ(screen->tree(1).crown->getColor().g, 166);
    EXPECT_EQ(screen->tree(1).name->getColor(), (eng::Color3B{255, 255, 255}))
        << "a closed world's name stays readable";
    press(screen->tree(2).item);
    EXPECT_EQ(visits, std::vector<std::string>{"world:3"});
    ASSERT_NE(openWorlds(), nullptr);
    press(screen->tree(0).item);
    EXPECT_EQ(visits, std::vector<std::string>{"world:1"});
}

TEST_F(WorldSelection, BackGoesToTheMainMenu) {
    ASSERT_NE(openWorlds(), nullptr);
    press(screen->getBackItem());
    EXPECT_EQ(visits, std::vector<std::string>{"menu:0"});
}

// The news is shown once, whichever answer the player gives, and opens challenge mode either way.
class ChallengeNews : public WorldSelection, public ::testing::WithParamInterface<bool> {};

// With false the first button is pressed and the alert just closes; with true the last one is
// pressed and leads to the stages.
TEST_P(ChallengeNews, IsShownOnceAndOpensChallengeModeWhateverTheAnswer) {
    const bool accept = GetParam();
    winLastLevelOfWorld1();
    ASSERT_FALSE(UserData::getData()->challengeOpen);
    ASSERT_NE(openWorlds(), nullptr);
    ASSERT_NE(screen->getChallengeAlert(), nullptr);
    EXPECT_NE(textOf(screen->getChallengeAlert()).find("Challenge mode is turned"),
              std::string::npos);
    // The second argument is the opposite of the expected result, so getting it back unchanged
    // would fail the check.
    EXPECT_FALSE(storeFlag(UserData::kChallengeNewsKey, true));
    EXPECT_TRUE(reloaded()->challengeOpen) << "saved at once";

    const std::vector<eng::MenuItem*> buttons = buttonsOf(screen->getChallengeAlert());
    ASSERT_EQ(buttons.size(), 2u);
    press(accept ? buttons.back() : buttons.front());
    if (accept) {
        EXPECT_EQ(visits, std::vector<std::string>{"stages:0"});
    } else {
        EXPECT_EQ(screen->getChallengeAlert(), nullptr);
        EXPECT_TRUE(visits.empty());
    }
    ASSERT_NE(openWorlds(), nullptr);
    EXPECT_EQ(screen->getChallengeAlert(), nullptr) << "the news is told once";

    // Raises the flag again while challengeOpen is already set: the scene has to clear the flag
    // without showing the alert.
    winLastLevelOfWorld1();  // won again
    ASSERT_NE(openWorlds(), nullptr);
    EXPECT_EQ(screen->getChallengeAlert(), nullptr) << "challenge mode is no news any more";
    EXPECT_FALSE(storeFlag(UserData::kChallengeNewsKey, true));
}
INSTANTIATE_TEST_SUITE_P(Answers, ChallengeNews, ::testing::Bool());

// Without the star the flag must stay raised, so that the news can still appear after a later win.
TEST_F(WorldSelection, WithoutAStarInTheLastLevelTheNewsWaits) {
    eng::UserDefault::getInstance()->setBoolForKey(UserData::kChallengeNewsKey, true);
    ASSERT_NE(openWorlds(), nullptr);
    EXPECT_EQ(screen->getChallengeAlert(), nullptr);
    EXPECT_TRUE(storeFlag(UserData::kChallengeNewsKey, false));
    EXPECT_FALSE(UserData::getData()->challengeOpen);
}

}  // namespace
