// mission_winLayer: the rating and when it is stored, the count-up and its coin award, the
// one-time reward chest (with the first level's guided opening), the buttons, and the
// fireworks of the last level; everything pressed through the real touch path.
#include "mission_winLayer.h"

#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "MissionOverlayFixture.h"
#include "UserData.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/SpriteBatchNode.h"
#include "numProcess.h"
#include "reward_Layer.h"

namespace {

// Each test calls start() first, writes whatever database rows and profile values the case needs,
// and only then builds the layer through win(), because the rating and the stored stars can be
// read as soon as the layer is shown. From there settle() or seconds() moves the clock and taps or
// keys drive the layer. Results are read from four places: the layer's getters, DBTool for stars
// and rewards, UserData for the purse, and the fixture's owner, which records the level handed to
// each callback.
class WinLayerTest : public MissionOverlayTest {
  protected:
    // The goal comes before the score, and swapping the two would silently change the rating. With
    // the default bonus of 0 the award depends on the score alone, so a score under 1000 pays
    // nothing and leaves the purse to the chest.
    mission_winLayer* win(int goal, int score, int lives, int level, int bonus = 0) {
        return show(mission_winLayer::create(&owner, &MissionOwner::restart, &MissionOwner::next,
                                             goal, score, lives, level, bonus));
    }
    // Past the count-up, the coin flight and every entrance.
    void settle() { seconds(6.0); }
    // Looks at direct children only, which is enough for the sparks because they are counted on
    // the panel batch itself.
    int countTagged(eng::Node* parent, int tag) const {
        int n = 0;
        for (eng::Node* c : parent->getChildren())
            if (c->getTag() == tag) ++n;
        return n;
    }
};

// A win rates one star, plus one for reaching the goal and one for keeping all three hearts. A
// score equal to the goal counts: 5000 of 5000 with 2 lives gives 1 + 1 + 0 = 2. What ends up
// stored is the larger of the old rating and the new one.
TEST_F(WinLayerTest, StarsAreRatedAndStoredOnlyWhenBetter) {
    struct Case {
        int level, stored, goal, score, lives, stars, storedAfter;
    } cases[] = {
        {203, 0, 5000, 5000, 2, 2, 2},  // goal reached, one heart lost
        {203, 3, 5000, 5000, 2, 2, 3},  // a weaker rating leaves the stored one
        {203, 1, 5000, 4999, 3, 2, 2},  // no heart lost, goal missed
        {305, 2, 100, 10, 1, 1, 2},     // neither
        {402, 2, 100, 100, 3, 3, 3},    // both
        {101, 0, 99999, 0, 1, 3, 3},    // the first level always rates three
    };
    start();
    for (const Case& c : cases) {
        // Folds level and stored stars into one number, so rows sharing a level stay apart in a
        // failure message: level 203 with 3 stored prints 203003.
        SCOPED_TRACE(c.level * 1000 + c.stored);
        // This write replaces the value even with a lower one: the second row leaves 3 on level
        // 203 and the third starts from 1. Keeping the better rating is therefore the layer's
        // work, not the database's.
        DBTool::getdata()->updateMission_star(c.level, c.stored);
        mission_winLayer* layer = win(c.goal, c.score, c.lives, c.level);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getStars(), c.stars);
        // The layer keeps the rating from before this win, although the database may already hold
        // the new one: in the first row it reports 0 while the database says 2.
        EXPECT_EQ(layer->getStoredStars(), c.stored);
        EXPECT_EQ(DBTool::getdata()->getStarOfMission(c.level), c.storedAfter);
        // The full stars fall one a second onto the row, each with its chime.
        const int before3 = cues(3), before4 = cues(4), before5 = cues(5);
        settle();
        // Cue counts run on through the whole loop, so each row compares against the counts taken
        // just before its own stars fell.
        EXPECT_EQ(cues(3) - before3, c.stars >= 1 ? 1 : 0);
        EXPECT_EQ(cues(4) - before4, c.stars >= 2 ? 1 : 0);
        EXPECT_EQ(cues(5) - before5, c.stars >= 3 ? 1 : 0);
        int full = 0;
        // Tags 1 to 3 mark the full stars; the batch's other children carry other tags and must
        // not be counted.
        for (eng::Node* n : layer->getLabelBatch()->getChildren())
            if (n->getTag() >= 1 && n->getTag() <= 3) ++full;
        EXPECT_EQ(full, c.stars);
        scene->removeChild(layer);
    }
}

// Below 200000 the award is the whole thousands of the score plus twice the bonus: 45678 with
// bonus 3 gives 45 + 6 = 51, and 199999 with bonus 4 gives 199 + 8 = 207.
TEST_F(WinLayerTest, CountUpPaysCoinsForTheScore) {
    struct Case {
        int score, bonus, award;
    } cases[] = {
        {230000, 0, 100}, {230000, 9, 100}, {200000, 4, 100},  // flat from 200 000 on
        {199999, 4, 207}, {45678, 3, 51},                      // a coin a thousand plus two a bonus
        {999, 0, 0},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // Fetched anew for each row, because the end of the previous row releases the shared
        // profile and a pointer kept from there would be stale.
        UserData* profile = UserData::getData();
        profile->coins = 500;
        profile->jems = 7;
        harness->step();
        mission_winLayer* layer = win(1000, c.score, 3, 205, c.bonus);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(shownValue(layer->getScoreDisplay()), 0);
        // The count starts 0.4 s in and takes 180 frames.
        seconds(0.4 + 90.0 / 60.0);
        EXPECT_GT(cues(14), 0);
        const long long halfway = shownValue(layer->getScoreDisplay());
        // The count is expected to be linear, so 90 of 180 frames show half the score. The
        // tolerance of a thirtieth is worth six frames of counting: 45678 must read 22839, give or
        // take about 1524.
        EXPECT_NEAR(static_cast<double>(halfway), c.score / 2.0, c.score / 30.0 + 1);
        EXPECT_EQ(profile->coins, 500) << "no coins before the count ends";
        // Brings the clock to 3.5 s, just past the end of the count at 0.4 + 3.0 = 3.4 s.
        seconds(1.6);
        EXPECT_EQ(shownValue(layer->getScoreDisplay()), c.score);
        EXPECT_EQ(profile->coins, 500 + c.award);
        ASSERT_NE(layer->getFlyingNumber(), nullptr);
        EXPECT_EQ(shownValue(layer->getFlyingNumber()), c.award);
        // The flying number is made even for an award of 0, but stays hidden, as in the row with a
        // score of 999.
        EXPECT_EQ(layer->getFlyingNumber()->isVisible(), c.award > 0);
        seconds(1.5);
        EXPECT_EQ(shownValue(layer->getCoinDisplay()), 500 + c.award);
        EXPECT_EQ(shownValue(layer->getJemDisplay()), 7);
        // Saved: the profile read afresh holds the award.
        UserData::releaseShare();
        // After the release getData() has to build the profile again, so this value comes from
        // storage and not from memory. The local profile pointer must not be used from here on.
        EXPECT_EQ(UserData::getData()->coins, 500 + c.award);
        scene->removeChild(layer);
    }
}

// Follows the guided opening in order: the veil waits hidden, appears with the finger once the
// entrances are over, and blocks the other buttons until the chest is tapped. Closing the pop-up
// gives the buttons back.
TEST_F(WinLayerTest, FirstWinOfTheFirstLevelOnlyLetsTheChestBeOpened) {
    start();
    UserData::getData()->coins = 0;
    mission_winLayer* layer = win(100, 500, 3, 101);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getHintVeil(), nullptr);
    // The veil exists from the start but is hidden, so its mere presence does not mean the hint is
    // showing.
    EXPECT_FALSE(layer->getHintVeil()->isVisible());
    settle();
    EXPECT_TRUE(layer->getHintVeil()->isVisible());
    ASSERT_NE(layer->getFinger(), nullptr);
    EXPECT_TRUE(layer->getFinger()->isVisible());
    EXPECT_EQ(layer->getFinger()->getPosition(), layer->getRewardButton()->getPosition());

    // The casts to the base class give the braced list a single element type, which the loop
    // needs.
    for (eng::Node* b : {static_cast<eng::Node*>(layer->getNextButton()),
                         static_cast<eng::Node*>(layer->getRestartButton()),
                         static_cast<eng::Node*>(layer->getMenuButton())})
        tap(b);
    EXPECT_TRUE(owner.nexts.empty());
    EXPECT_TRUE(owner.restarts.empty());
    EXPECT_EQ(worldSelections, 0);

    tap(layer->getRewardButton());
    EXPECT_EQ(layer->getHintVeil(), nullptr);
    EXPECT_EQ(layer->getFinger(), nullptr);
    reward_Layer* popup = layer->getRewardPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getText()->getString(), "You are awarded 10 coins!");
    EXPECT_EQ(UserData::getData()->coins, 10) << "the score of 500 pays nothing itself";
    // The reward is recorded and paid when the pop-up opens, not when it is closed.
    EXPECT_EQ(DBTool::getdata()->getRewardOfMission(101), 1);
    // While the pop-up is up the layer's buttons are off.
    tap(layer->getNextButton());
    EXPECT_TRUE(owner.nexts.empty());

    tap(popup->getButton());
    EXPECT_EQ(layer->getRewardPopup(), nullptr);
    EXPECT_EQ(layer->getRewardButton(), nullptr);
    ASSERT_NE(layer->getOpenedChest(), nullptr);
    tap(layer->getNextButton());
    // Exactly one entry also shows that the two earlier taps on this button were dropped and not
    // held back for later.
    EXPECT_EQ(owner.nexts, std::vector<int>{101});
    tap(layer->getRestartButton());
    EXPECT_EQ(owner.restarts, std::vector<int>{101});
    tap(layer->getMenuButton());
    EXPECT_EQ(worldSelections, 1);
    EXPECT_EQ(UserData::getData()->coins, 10);
}

// The chest pays if either this win or the stored rating has three stars and the reward was not
// taken before. Level 405 with one life rates only two now, yet pays because three are stored;
// level 203 has two both ways and is refused.
TEST_F(WinLayerTest, TheChestWantsThreeStarsAndPaysOnce) {
    struct Case {
        int level, stored, taken, lives;
        const char* text;
        int coins, jems;
    } cases[] = {
        {304, 0, 0, 3, "You are awarded 100 coins!", 100, 0},
        {401, 0, 0, 3, "You are awarded 100 coins!", 100, 0},
        {102, 0, 0, 3, "You are awarded 1 jems!", 0, 1},
        {405, 3, 0, 1, "You are awarded 500 coins!", 500, 0},  // three stars stored earlier
        {203, 2, 0, 1, "Get 3 stars to receive rewards!", 0, 0},
        {206, 3, 1, 3, nullptr, 0, 0},  // taken: the chest is open and does nothing
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        DBTool* db = DBTool::getdata();
        db->updateMission_star(c.level, c.stored);
        db->updateMission_reward(c.level, c.taken);
        UserData* profile = UserData::getData();
        profile->coins = 0;
        profile->jems = 0;
        mission_winLayer* layer = win(100, 999, c.lives, c.level);  // the score pays nothing
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getHintVeil(), nullptr);
        settle();
        eng::MenuItemSprite* chest = layer->getRewardButton();
        ASSERT_NE(chest, nullptr);
        tap(chest);
        reward_Layer* popup = layer->getRewardPopup();
        // A null text marks the row whose reward is already taken. The layer still has a reward
        // button there, but a tap on it opens no pop-up.
        if (!c.text) {
            EXPECT_EQ(popup, nullptr);
            EXPECT_EQ(profile->coins + profile->jems, 0);
            scene->removeChild(layer);
            continue;
        }
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getText()->getString(), c.text);
        EXPECT_EQ(profile->coins, c.coins);
        EXPECT_EQ(profile->jems, c.jems);
        EXPECT_EQ(shownValue(layer->getCoinDisplay()), c.coins);
        EXPECT_EQ(shownValue(layer->getJemDisplay()), c.jems);
        const bool granted = c.coins + c.jems > 0;
        EXPECT_EQ(db->getRewardOfMission(c.level), granted ? 1 : 0);
        // The button's tag carries the outcome: 200 for a granted reward, after which the chest is
        // swapped for the opened one, and 100 for a refusal, which leaves it in place.
        EXPECT_EQ(popup->getButton()->getTag(), granted ? 200 : 100);
        tap(popup->getButton());
        EXPECT_EQ(layer->getRewardPopup(), nullptr);
        if (granted) {
            EXPECT_EQ(layer->getRewardButton(), nullptr);
            EXPECT_NE(layer->getOpenedChest(), nullptr);
        } else {
            // The chest stays, and asking again grants nothing either.
            ASSERT_EQ(layer->getRewardButton(), chest);
            tap(chest);
            ASSERT_NE(layer->getRewardPopup(), nullptr);
            tap(layer->getRewardPopup()->getButton());
            EXPECT_EQ(profile->coins + profile->jems, 0);
        }
        scene->removeChild(layer);
    }
}

TEST_F(WinLayerTest, ThreeStarsCheerAndTheLastLevelSetsOffFireworks) {
    start();
    mission_winLayer* layer = win(100, 100, 3, 406);
    ASSERT_NE(layer, nullptr);
    // Stops the test here if no call was recorded, since back() on an empty list is undefined.
    ASSERT_FALSE(harness->shell().calls().empty());
    EXPECT_EQ(harness->shell().calls().back().command, "InsertAD");
    EXPECT_EQ(harness->shell().calls().back().args.at(0), "gameover");
    eng::SpriteBatchNode* batch = layer->getPanelBatch();
    // Stops just short of the fireworks: the first burst of 50 sparks has to fall within the next
    // 0.2 s.
    seconds(5.4);
    EXPECT_EQ(cues(10), 1) << "the three-star cheer";
    EXPECT_EQ(cues(6), 1) << "the rating's arrival";
    // Every spark of the stars and the rating has burnt out by now.
    EXPECT_EQ(countTagged(batch, mission_winLayer::kSparkTag), 0);
    seconds(0.2);
    EXPECT_EQ(countTagged(batch, mission_winLayer::kSparkTag), 50);
    seconds(2.0);
    // More than one burst's worth of sparks means that further bursts have followed the first.
    EXPECT_GT(countTagged(batch, mission_winLayer::kSparkTag), 50);
    seconds(3.0);
    EXPECT_EQ(countTagged(batch, mission_winLayer::kSparkTag), 0);

    // The same goal, score and lives give three stars again, so the level alone accounts for the
    // missing fireworks. 6.5 s is well past the moment the first burst came on level 406.
    mission_winLayer* other = win(100, 100, 3, 405);
    ASSERT_NE(other, nullptr);
    seconds(6.5);
    EXPECT_EQ(countTagged(other->getPanelBatch(), mission_winLayer::kSparkTag), 0);
}

}  // namespace

namespace {

TEST_F(WinLayerTest, KeysReachEveryButtonAndBackLeavesForTheWorlds) {
    start();
    DBTool::getdata()->updateMission_reward(205, 1);
    DBTool::getdata()->updateMission_star(205, 3);
    mission_winLayer* layer = win(100, 100, 3, 205);
    ASSERT_NE(layer, nullptr);
    settle();
    // The keys start on the next level; Enter presses it as a finger would.
    EXPECT_EQ(eng::Menu::keyFocus(), layer->getNextButton());
    // Four steps to the right bring the focus round to the button it started from.
    for (int i = 0; i < 4; ++i) harness->key(eng::KeyCode::Right);
    EXPECT_EQ(layer->getMenu()->getFocusedItem(), layer->getNextButton());
    harness->key(eng::KeyCode::Enter);
    seconds(0.3);
    EXPECT_EQ(owner.nexts, std::vector<int>{205});
    harness->key(eng::KeyCode::Back);
    seconds(0.3);
    EXPECT_EQ(worldSelections, 1);
}

TEST_F(WinLayerTest, WithTheFirstLevelsHintEnterOpensTheChest) {
    start();
    mission_winLayer* layer = win(100, 100, 3, 101);
    ASSERT_NE(layer, nullptr);
    settle();
    harness->key(eng::KeyCode::Back);  // the hint keeps the way out shut
    harness->key(eng::KeyCode::Enter);
    seconds(0.3);
    EXPECT_EQ(worldSelections, 0);
    ASSERT_NE(layer->getRewardPopup(), nullptr);
    harness->key(eng::KeyCode::Back);  // the pop-up's button closes it
    seconds(0.3);
    EXPECT_EQ(layer->getRewardPopup(), nullptr);
    EXPECT_NE(layer->getOpenedChest(), nullptr);
    harness->key(eng::KeyCode::Back);
    seconds(0.3);
    // A total of one shows that neither earlier Back left the layer: the first met the hint and
    // the second only closed the pop-up.
    EXPECT_EQ(worldSelections, 1);
}

}  // namespace
