// A mission game on the headless harness: what it does differently from a challenge game
// (hearts, board length, the pan, the saved count), how it is won and lost, where the player
// goes next, and every level played to its end by the built-in player.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>

#include "AutoPlayer.h"
#include "BaseMissionScene.h"
#include "BaseScene.h"
#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "GangPlankSprite.h"
#include "MissionFixture.h"
#include "MissionLevels.h"
#include "MissionWorld.h"
#include "Navigator.h"
#include "PauseLayer.h"
#include "UserData.h"
#include "VegetableSprite.h"
#include "ballSprite.h"
#include "buyRecommend_Layer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/SpriteBatchNode.h"
#include "engine/UserDefault.h"
#include "harness/Harness.h"
#include "harness/TempDir.h"
#include "mission_loseLayer.h"
#include "mission_reliveLayer.h"
#include "mission_winLayer.h"
#include "recommendLayer.h"

namespace {
// Looks at direct children only and goes by their dynamic type, so an overlay nested deeper, or
// hung on the scene instead of the given parent, is not found. The first match ends the search.
template <class Overlay>
bool hasChild(const eng::Node* parent) {
    for (auto* c : parent->getChildren())
        if (dynamic_cast<Overlay*>(c)) return true;
    return false;
}
}  // namespace

using MissionRules = MissionFixture;

// Each round gives the profile a different number of extra hearts, with maxLives following as
// extra + 3 (5 gives 8). The mission must still start with 3 lives and 3 heart sprites.
TEST_F(MissionRules, AMissionHoldsThreeHeartsWhateverTheProfileSays) {
    for (int extra : {0, 2, 5}) {
        startLevel(201, [extra](UserData& p) {
            p.extraLives = extra;
            p.maxLives = extra + 3;
        });
        EXPECT_EQ(mission->lives, 3) << extra;
        EXPECT_EQ(mission->hearts.size(), 3u) << extra;
        firstTouch();
        // A heart from a ball or a tomato is no use with three hearts.
        placeBall(BALL_6, true);
        placeVegetable(VEGETABLE_14, true);
        harness->step(2);
        EXPECT_EQ(mission->lives, 3) << extra;
        // Called by hand because the next round starts another level in the same test, while gtest
        // runs TearDown only once, after the body. The last round is therefore followed by a
        // second call, which TearDown has to bear.
        TearDown();
    }
}

// The width is read once and compared after a catch, a loss and a spoiled catch of the same game,
// so a change in one step would show in the later ones too. In a challenge game a loss takes the
// board from 0.5 to 0.35 of its full width and a landing widens it by 5 %.
TEST_F(MissionRules, TheBoardNeitherGrowsNorShrinks) {
    startLevel(201);
    firstTouch();
    const float width = board()->middleWidth();
    // The second argument of placeVegetable decides the outcome: true puts the vegetable where the
    // board catches it, false where it is lost.
    placeVegetable(VEGETABLE_1, true);
    harness->step();
    EXPECT_EQ(mission->savedCount, 1);
    EXPECT_FLOAT_EQ(board()->middleWidth(), width) << "after a catch";
    placeVegetable(VEGETABLE_1, false);
    harness->step();
    EXPECT_EQ(mission->lives, 2);
    EXPECT_FLOAT_EQ(board()->middleWidth(), width) << "after a loss";
    placeVegetable(VEGETABLE_15, true);
    harness->step();
    EXPECT_FLOAT_EQ(board()->middleWidth(), width) << "after a spoiled one";
}

// One catch moves two counters: savedCount goes from 0 to 1 and lives from 3 to 2. Falling past
// the board the same kind costs nothing, as BaseSceneTest checks for a challenge game.
TEST_F(MissionRules, ASpoiledVegetableCountsAsSavedAndCostsAHeart) {
    startLevel(201);
    firstTouch();
    placeVegetable(VEGETABLE_15, true);
    harness->step();
    EXPECT_EQ(mission->savedCount, 1);
    EXPECT_EQ(mission->lives, 2);
}

// The pan is switched on through the flag, without catching anything that would cause it. The
// roasted vegetable costs a heart, 3 to 2, and landedCount still goes to 1.
TEST_F(MissionRules, AVegetableRoastedOnThePanStillAdvancesTheGoal) {
    startLevel(201);
    firstTouch();
    board()->isPan = true;
    placeVegetable(VEGETABLE_1, true);
    harness->step();
    EXPECT_EQ(mission->lives, 2) << "roasted";
    EXPECT_EQ(mission->landedCount, 1);
}

// BALL_1 would slow the play clock to 0.8 and BALL_2 would stretch the board; on the pan both are
// caught in one step and neither may act. The end repeats BALL_1 off the pan, which shows that the
// same setup does slow the clock and that the first half does not pass merely because no ball was
// caught.
TEST_F(MissionRules, APanTakesNoBallsEffect) {
    startLevel(201);
    firstTouch();
    board()->isPan = true;
    // The pointers are kept only to search mission->balls for them afterwards. They are compared
    // as addresses and not followed, so it does not matter whether the sprites still exist by
    // then.
    ballSprite* slow = placeBall(BALL_1, true);
    ballSprite* stretch = placeBall(BALL_2, true);
    harness->step();
    EXPECT_FLOAT_EQ(game->playClock->getTimeScale(), 1.f);
    EXPECT_FALSE(board()->isStretched);
    // Caught all the same: gone from play.
    for (ballSprite* b : {slow, stretch})
        EXPECT_EQ(std::count(mission->balls.begin(), mission->balls.end(), b), 0);

    board()->isPan = false;
    placeBall(BALL_1, true);
    harness->step();
    EXPECT_FLOAT_EQ(game->playClock->getTimeScale(), 0.8f) << "off the pan it works";
}

// The win is brought about from inside: thrownCount is raised to goalTarget while nothing is in
// play, and the next step decides the game. The state, the rental and the next level change in
// that step, whereas the best score and the win layer come with the delay.
TEST_F(MissionRules, TheLastVegetableSeenOffWinsAndTheWinIsShownASecondLater) {
    struct Case {
        int level;
        int storedBest;
        int score;
        int bestAfter;
        int stars;  // level 101 always rates 3; 204 needs 13000 for the score's star
    };
    // The stored best only ever rises: 250 against 900 leaves 900, 7000 against 10 replaces it. In
    // level 204 a score of 7000 rates 2 stars, and 13000 exactly is already enough for the third.
    for (const Case c : {Case{101, 0, 250, 250, 3}, Case{101, 900, 250, 900, 3},
                         Case{204, 10, 7000, 7000, 2}, Case{204, 10, 13000, 13000, 3}}) {
        startLevel(c.level, [](UserData& p) { p.isbuyGangplank = true; });
        DBTool* db = DBTool::getdata();
        db->updateMission_bestScore(c.level, c.storedBest);
        firstTouch();
        mission->thrownCount = mission->goalTarget;
        mission->score = c.score;
        harness->step();
        EXPECT_EQ(mission->getGameState(), BaseScene::GameState::Won) << c.level;
        EXPECT_FALSE(UserData::getData()->isbuyGangplank) << "the rental board is used up";
        // Holds for the levels in this table because each has a successor in its own world: 101
        // opens 102 and 204 opens 205. A world's last level would need another check.
        EXPECT_EQ(db->getStateOfMission(c.level + 1), 1) << "the next level opens";
        // 0.9 s and then 0.2 s more lie on both sides of the one-second delay, so the old best
        // must still be stored at the first reading and the new one at the second.
        harness->stepSeconds(0.9);
        EXPECT_EQ(db->getBestScoreOfMission(c.level), c.storedBest) << "not yet";
        harness->stepSeconds(0.2);
        EXPECT_EQ(db->getBestScoreOfMission(c.level), c.bestAfter) << c.level;
        EXPECT_EQ(mission->starsEarned(), c.stars) << c.level;
        EXPECT_TRUE(hasChild<mission_winLayer>(mission)) << c.level;
        // The layer is searched again by type because its own getter is needed here. The mark must
        // be missing when the score did not beat the stored one, as with 250 against 900.
        for (eng::Node* n : mission->getChildren())
            if (auto* win = dynamic_cast<mission_winLayer*>(n)) {
                EXPECT_EQ(win->getNewBestMark() != nullptr, c.bestAfter > c.storedBest)
                    << "a better score is marked";
            }
        EXPECT_FALSE(mission->hudBatch->isVisible());
        TearDown();
    }
}

// thrownCount equals goalTarget, the setting that wins within one step in the test above; the
// vegetable in play is the only difference. The five steps must leave the game undecided.
TEST_F(MissionRules, NoWinWhileAVegetableIsStillInPlay) {
    startLevel(101);
    firstTouch();
    mission->thrownCount = mission->goalTarget;
    placeVegetable(VEGETABLE_1, true, 0.5f * win().width);
    harness->step(5);
    EXPECT_EQ(mission->getGameState(), BaseScene::GameState::Running);
}

// The flag is read before the win as well, with false as the default for a missing key, so the
// second reading proves that this win set it. Level 107 must stay at state 0, as 106 ends its
// world.
TEST_F(MissionRules, TheLastLevelOfWorldOneAnnouncesChallengeModeInsteadOfOpeningALevel) {
    startLevel(106);
    eng::UserDefault* store = harness->store();
    EXPECT_FALSE(store->getBoolForKey("infiniteStart", false));
    firstTouch();
    mission->thrownCount = mission->goalTarget;
    harness->step();
    EXPECT_TRUE(store->getBoolForKey("infiniteStart", false));
    EXPECT_EQ(DBTool::getdata()->getStateOfMission(107), 0);
}

// A changed number of the level table reaches the game: the rented board, its price, the
// reward, and which win switches challenge mode on.
TEST_F(MissionRules, TheGameFollowsTheLevelTable) {
    // The pointer leads into the table the game itself reads, so a write here is seen by every
    // later reader in the process, not by this test alone.
    MissionLevelData* row = tunableMissionLevel(105);
    ASSERT_NE(row, nullptr);
    // Puts the row back when the test is left, also when a failed assertion returns early;
    // otherwise later tests in this process would play level 105 with the changed numbers. The
    // initialiser copies *row, so the object has to be made before the first assignment below.
    struct Restore {
        MissionLevelData* row;
        MissionLevelData saved;
        ~Restore() { *row = saved; }
    } restore{row, *row};
    // All changes come before startLevel, since the board is made while the level is being built
    // and its kind is checked right afterwards.
    row->rental.board = GANGPLANK_3;
    row->rental.price = 33;
    row->rental.coupons = false;
    row->reward = {7, 0, "You are awarded 7 coins!"};
    row->opensChallenge = true;
    // With opens at 0 the win has no level to open, so 106 stays at state 0 below, and
    // opensChallenge makes the same win set infiniteStart instead.
    row->opens = 0;
    startLevel(105, [](UserData& p) { p.isbuyGangplank = true; });
    EXPECT_EQ(mission->board->kind, GANGPLANK_3);
    EXPECT_EQ(BaseMissionScene::recommendedBoardPrice(105), 33);
    EXPECT_EQ(mission_winLayer::rewardOf(105).coins, 7);
    EXPECT_EQ(missionChallengeOpener(), 105);
    firstTouch();
    mission->thrownCount = mission->goalTarget;
    harness->step();
    EXPECT_TRUE(harness->store()->getBoolForKey("infiniteStart", false));
    EXPECT_EQ(DBTool::getdata()->getStateOfMission(106), 0);
}

// Three vegetables lost in one step use up the three hearts. That leads to the revive offer first;
// only skipping the offer turns the game into Lost. The rented board is used up all the same,
// while the coins and the state of level 105 stay as they were.
TEST_F(MissionRules, ALostLevelChangesNeitherCoinsNorProgress) {
    startLevel(104, [](UserData& p) { p.isbuyGangplank = true; });
    firstTouch();
    const int coins = UserData::getData()->coins;
    for (int i = 0; i < 3; ++i) placeVegetable(VEGETABLE_1, false);
    harness->step();
    ASSERT_EQ(mission->getGameState(), BaseScene::GameState::Revive);
    ASSERT_TRUE(hasChild<mission_reliveLayer>(mission));
    EXPECT_EQ(mission->reliveLayer->getZOrder(), 10);
    // The handler is called directly, with the offer's own skip item as the sender, so neither a
    // tap nor the menu's timing plays a part here.
    mission->displyLoser_Selector(mission->reliveLayer->getSkipItem());
    harness->step();
    EXPECT_EQ(mission->getGameState(), BaseScene::GameState::Lost);
    ASSERT_NE(mission->loseLayer, nullptr);
    EXPECT_EQ(mission->loseLayer->getZOrder(), 10);
    // Three seconds let delayed work run before the checks. A win stores its result a second late,
    // so a look right after the loss would miss a write that came just as late.
    harness->stepSeconds(3);
    EXPECT_FALSE(UserData::getData()->isbuyGangplank);
    EXPECT_EQ(UserData::getData()->coins, coins);
    EXPECT_EQ(DBTool::getdata()->getStateOfMission(105), 0);
}

// A copy of the game's folder taken while the game runs is what a kill at that moment leaves;
// the profile in it is read once the game is over (one harness at a time).
class KeptOnDisk : public MissionFixture {
  protected:
    // The two profile values the tests compare, copied out as plain data because the profile they
    // are read from is released before they are used.
    struct Stored {
        int coins;
        bool musicOn;
    };
    // Copies the folder without asking the profile to save, so the copy holds just what had
    // reached the disk by itself. It belongs to the caller until storedIn reads and deletes it.
    std::string copyOfFolder() const {
        const std::string copy = vt::makeTempDir("veg-kill-copy-");
        std::filesystem::copy(harness->dir(), copy,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        return copy;
    }
    // Reads a copied folder as the next start of the game would. The shared profile is released
    // first, or getData would answer with the values still in memory, and again at the end, so
    // that the copy's values do not leak into the next game. The running harness must be gone
    // before the call, and a folder can be read only once, as it is deleted here.
    static Stored storedIn(const std::string& folder) {
        UserData::releaseShare();
        vt::HarnessOptions o;
        o.render = false;
        o.dataDir = folder;
        vt::Harness next(o);
        const Stored s{UserData::getData()->coins, UserData::getData()->musicOn};
        UserData::releaseShare();
        vt::removeTree(folder);
        return s;
    }
    void tapOn(const eng::Node* item) {
        const eng::Size size = item->getContentSize();
        harness->tap(item->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
        harness->step(2);
    }
    // A game running in a folder of its own: level 101 or challenge stage 1.
    void startGame(bool mission) {
        // dataDir has to be set before the start, so that the game runs in a folder which this
        // class knows and removes itself in endGame.
        dataDir = vt::makeTempDir("veg-kept-");
        if (mission)
            startLevel(101);
        else
            start();
        firstTouch();
        // firstTouch leaves the finger down, which the drags in BaseSceneTest rely on. It is
        // lifted here so that the later taps and keys begin with no touch held.
        harness->touchUp(board()->getPosition());
    }
    // The game is taken down before its folder is removed, and dataDir is emptied so that the path
    // of a deleted folder is not left for a later start.
    void endGame() {
        TearDown();
        vt::removeTree(dataDir);
        dataDir.clear();
    }
};

// What a game caught is on disk once it is paused, and so is a switch changed on the pause
// layer once the game is left from it, either way.
TEST_F(KeptOnDisk, WhatAGameCaughtIsOnDiskOncePausedAndWhenLeftFromThePauseLayer) {
    // The four rows cover both games and both ways out: 0 and 1 are the challenge, 2 and 3 level
    // 101, and the odd ones leave by restart.
    for (int row = 0; row < 4; ++row) {
        const bool mission = row >= 2, viaRestart = row % 2 == 1;
        SCOPED_TRACE(std::string(mission ? "level 101, " : "challenge, ") +
                     (viaRestart ? "restart" : "menu"));
        startGame(mission);
        placeVegetable(VEGETABLE_13, true);  // a coin, on disk a frame later
        harness->step(2);
        placeVegetable(VEGETABLE_13, true);  // a second one, not yet
        harness->step();
        // The profile begins with 100 coins, so two caught ones make 102 in memory. The second is
        // not yet due on disk, and it is the pause that has to write it.
        ASSERT_EQ(UserData::getData()->coins, 102);
        harness->key(eng::KeyCode::Back);
        // A key press holds its button for kKeyPressHold before the button acts, so the pause
        // comes only after that time; the extra 0.05 s gets clear of the limit.
        harness->stepSeconds(eng::Menu::kKeyPressHold + 0.05);
        ASSERT_EQ(game->getGameState(), BaseScene::GameState::Paused);
        // Taken before the music switch is touched: this copy must hold 102 coins with the music
        // still on, while the one taken after leaving must have it off.
        const std::string paused = copyOfFolder();
        PauseLayer* pause = game->pauseLayer;
        tapOn(pause->getMusicToggle());
        ASSERT_FALSE(UserData::getData()->musicOn);
        tapOn(viaRestart ? pause->getRestartItem() : pause->getMenuItem());
        const std::string left = copyOfFolder();
        harness.reset();

        const Stored atPause = storedIn(paused);
        EXPECT_EQ(atPause.coins, 102);
        EXPECT_TRUE(atPause.musicOn);
        const Stored atLeave = storedIn(left);
        EXPECT_EQ(atLeave.coins, 102);
        EXPECT_FALSE(atLeave.musicOn);
        endGame();
    }
}

// While a game runs, what it catches reaches the disk at most ten seconds later: the first
// catch at once, the next ones together once ten seconds have passed since the last save.
TEST_F(KeptOnDisk, WhatAGameCatchesReachesTheDiskWithinTenSecondsWhileItRuns) {
    // The first copy, two frames after the first coin, holds 101. The second coin follows 2 s
    // later and its copy still says 101, because that save is less than ten seconds old. Another
    // 8.5 s make it about 10.5 s, and the third copy holds 102.
    for (const bool mission : {false, true}) {
        SCOPED_TRACE(mission ? "level 101" : "challenge");
        startGame(mission);
        placeVegetable(VEGETABLE_13, true);
        harness->step(2);
        const std::string first = copyOfFolder();
        harness->stepSeconds(2.0);
        placeVegetable(VEGETABLE_13, true);
        harness->step(2);
        const std::string second = copyOfFolder();
        harness->stepSeconds(8.5);
        const std::string later = copyOfFolder();
        // The game must still be running here, since a pause writes the profile on its own and
        // would hide a missing timed save.
        ASSERT_EQ(game->getGameState(), BaseScene::GameState::Running);
        ASSERT_EQ(UserData::getData()->coins, 102);
        harness.reset();
        EXPECT_EQ(storedIn(first).coins, 101);
        EXPECT_EQ(storedIn(second).coins, 101) << "a save a frame is more than a game needs";
        EXPECT_EQ(storedIn(later).coins, 102);
        endGame();
    }
}

// The sender's tag names the level: its hundreds choose the map, so 205 leads to Mission2, and a
// world's last level, such as 206 or 406, leads to the world selection. 999 is no level and must
// leave the running game in place.
TEST_F(MissionRules, TheNextActionLeadsToTheWorldMapOrAfterTheLastLevelToTheWorldSelection) {
    struct Case {
        int tag;
        const char* expected;  // class of the running layer afterwards; "" : no change
    };
    int selections = 0;
    for (const Case c : {Case{101, "Mission1"}, Case{205, "Mission2"}, Case{305, "Mission3"},
                         Case{206, "selection"}, Case{406, "selection"}, Case{999, ""}}) {
        startLevel(201);
        // The world selection is replaced by a screen that counts how often it is asked for. The
        // world 4 scene it returns only gives the navigator something to show.
        Navigator::addScreen(Navigator::kWorldSelection, [&selections] {
            ++selections;
            return makeMissionWorldScene(4);
        });
        const int before = selections;
        eng::RefPtr<eng::Node> sender(eng::Node::create());
        sender->setTag(c.tag);
        mission->nextMission_Selector(sender.get());
        harness->step(2);
        const std::string want = c.expected;
        if (want == "selection") {
            EXPECT_EQ(selections, before + 1) << c.tag;
        } else if (want.empty()) {
            EXPECT_EQ(running(), mission) << c.tag;
        } else {
            // typeid asks for the exact class of the running layer, where a dynamic_cast would
            // also accept a class derived from the map.
            BaseScene* now = running();
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(typeid(*now).name(), want == "Mission1"   ? typeid(Mission1).name()
                                           : want == "Mission2" ? typeid(Mission2).name()
                                                                : typeid(Mission3).name())
                << c.tag;
        }
        TearDown();
    }
}

TEST_F(MissionRules, EveryLevelIsPlayedToAWinOrALossByTheBuiltInPlayer) {
    for (int id : missionLevelIds()) {
        startLevel(id);
        AutoPlayer player(AutoPlayer::Options{});
        std::vector<eng::InputEvent> events;
        // The condition itself does the playing: on every call it asks the player for input and
        // injects it into the app. Revive counts as decided because that offer comes once the game
        // is lost. The limit of 60 * 480 frames is eight minutes at 60 frames a second, so a level
        // that never ends fails instead of hanging.
        const bool decided = harness->stepUntil(
            [&] {
                events.clear();
                player.step(events);
                for (const auto& e : events) harness->app().inject(e);
                const auto s = mission->getGameState();
                return s == BaseScene::GameState::Won || s == BaseScene::GameState::Lost ||
                       s == BaseScene::GameState::Revive;
            },
            60 * 480);
        ASSERT_TRUE(decided) << id;
        if (mission->getGameState() == BaseScene::GameState::Won) {
            EXPECT_EQ(mission->thrownCount, mission->goalTarget) << id;
        }
        // The database numbers its targets by row and not by level id: 101 is row 1 and 201 is row
        // 7, as the SQL further down shows.
        EXPECT_EQ(mission->goalTarget, DBTool::getdata()->getNumOfMission(missionLevel(id)->row));
        TearDown();
    }
}

using MissionMaps = MissionFixture;

namespace {
// An icon carries its level's id as its tag. The result is null when the map has no such child or
// the child is no menu item, so a test that uses it unchecked relies on the icon being there.
eng::MenuItem* iconOf(MissionWorld* map, int levelId) {
    return dynamic_cast<eng::MenuItem*>(map->pauseMenu->getChildByTag(levelId));
}
// Counts the children of the decorations in the icon batch, which equals the number of stars only
// as long as a decoration holds nothing but its stars.
int starsShown(MissionWorld* map) {
    int stars = 0;
    for (auto* decoration : map->iconBatch->getChildren())
        stars += static_cast<int>(decoration->getChildren().size());
    return stars;
}
}  // namespace

TEST_F(MissionMaps, IconsShowWhichLevelsAreOpenAndTheirStars) {
    startMap(1);
    ASSERT_NE(iconOf(map, 101), nullptr);
    EXPECT_TRUE(iconOf(map, 101)->isEnabled());
    EXPECT_FALSE(iconOf(map, 102)->isEnabled());
    EXPECT_EQ(starsShown(map), 0);
    TearDown();

    startMap(1, [](UserData&) {
        DBTool* db = DBTool::getdata();
        // updateMission_lock opens the level, whatever its name suggests: 102 can be chosen
        // afterwards, and 103, for which it was not called, cannot. The 3 stars and the 1 star add
        // up to the 4 expected on the map.
        db->updateMission_lock(102);
        db->updateMission_star(101, 3);
        db->updateMission_star(102, 1);
    });
    EXPECT_TRUE(iconOf(map, 102)->isEnabled());
    EXPECT_FALSE(iconOf(map, 103)->isEnabled());
    EXPECT_EQ(starsShown(map), 4);
}

TEST_F(MissionMaps, TheFirstTwoLevelsStartAtOnceALockedOneDoesNotReact) {
    startMap(1, [](UserData&) { DBTool::getdata()->updateMission_lock(102); });
    // Locked: no reaction.
    harness->tap(iconOf(map, 103)->getPosition());
    harness->step(2);
    EXPECT_EQ(running(), map);
    harness->tap(iconOf(map, 102)->getPosition());
    harness->step(2);
    auto* level = dynamic_cast<Mission1_lv2*>(AutoPlayer::findGame());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->missionId, 102);
}

// The first touch falls on the hint and must not start the game. After 3.1 s the hint has removed
// itself, and the same touch works.
TEST_F(MissionMaps, LevelTwoHoldsTheStartBackWhileItsHintShows) {
    startLevel(102);
    ASSERT_NE(mission->getChildByTag(MissionWorld::kHintTag), nullptr);
    firstTouch();
    harness->touchUp(board()->getPosition());
    EXPECT_EQ(mission->getGameState(), BaseScene::GameState::Waiting) << "the touch was eaten";
    harness->stepSeconds(3.1);
    EXPECT_EQ(mission->getChildByTag(MissionWorld::kHintTag), nullptr);
    firstTouch();
    EXPECT_EQ(mission->getGameState(), BaseScene::GameState::Running);
}

namespace {
eng::Vec2 centreOf(const eng::Node* item) {
    const eng::Size s = item->getContentSize();
    return item->convertToWorldSpace(eng::Vec2(s.width * 0.5f, s.height * 0.5f));
}
}  // namespace

// Takes the forced first offer through its three answers: START tapped too early does nothing,
// refusing the board leaves things as they were, and only the rental leads to the level.
TEST_F(MissionMaps, TheFirstRecommendationMustBeTakenBeforeTheLevelStarts) {
    startMap(2);
    map->chooseLevel(203);
    harness->step(2);
    recommendLayer* offer = map->recommendPopup;
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getTag(), BaseMissionScene::kRecommendTag);
    EXPECT_FALSE(offer->getMenu()->isEnabled()) << "start waits for the board";
    EXPECT_FALSE(map->pauseMenu->isEnabled()) << "the map's icons wait too";
    harness->tap(centreOf(offer->getStartButton()));
    harness->step(2);
    EXPECT_EQ(running(), map);

    // Looked at and put back: still waiting.
    harness->tap(centreOf(offer->getBoardButton()));
    harness->step(2);
    ASSERT_NE(map->buyRecommendPopup, nullptr);
    harness->tap(centreOf(map->buyRecommendPopup->getNoButton()));
    harness->step(2);
    EXPECT_EQ(map->buyRecommendPopup, nullptr);
    EXPECT_FALSE(offer->getMenu()->isEnabled());

    // Bought for world 2's 20 coins: "change Succeed!", and 2.5 s later the level, rented.
    const int coins = UserData::getData()->coins;
    harness->tap(centreOf(offer->getBoardButton()));
    harness->step(2);
    ASSERT_NE(map->buyRecommendPopup, nullptr);
    harness->tap(centreOf(map->buyRecommendPopup->getYesButton()));
    harness->step(2);
    EXPECT_EQ(UserData::getData()->coins, coins - 20);
    EXPECT_TRUE(UserData::getData()->isbuyGangplank);
    // The two waits lie on both sides of the 2.5 s delay: after 2.3 s the map must still be
    // running, after 2.7 s the level.
    harness->stepSeconds(2.3);
    EXPECT_EQ(running(), map);
    harness->stepSeconds(0.4);
    MissionWorld* level = running();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->missionId, 203);
    EXPECT_EQ(level->board->kind, GANGPLANK_8) << "the rented gold board";
}

// Renting the board leaves one thing to press: START, shown as it is (the forced first use's
// grey gone), which starts the level at once and only once; the map's own back button stays
// hidden under the recommendation, which has its own, and comes back with the map.
TEST_F(MissionMaps, AfterARentalStartLooksAndWorksAsStartAndOneBackShows) {
    startMap(2);
    eng::MenuItem* mapBack = map->pauseMenu->getBackItem();
    ASSERT_NE(mapBack, nullptr);
    map->chooseLevel(203);
    harness->step(2);
    recommendLayer* offer = map->recommendPopup;
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(mapBack->isVisible()) << "two back buttons";
    EXPECT_TRUE(offer->getBackButton()->isVisible());
    ASSERT_NE(offer->getGreyVeil(), nullptr);
    EXPECT_TRUE(offer->getGreyVeil()->isVisible()) << "the first use is forced";
    harness->tap(centreOf(offer->getBoardButton()));
    harness->step(2);
    ASSERT_NE(map->buyRecommendPopup, nullptr);
    harness->tap(centreOf(map->buyRecommendPopup->getYesButton()));
    harness->step(2);
    ASSERT_TRUE(UserData::getData()->isbuyGangplank);
    EXPECT_FALSE(offer->getGreyVeil()->isVisible()) << "START greyed";
    EXPECT_TRUE(offer->getMenu()->isEnabled());
    EXPECT_FALSE(offer->getBackButton()->isVisible()) << "nothing to go back to";
    EXPECT_FALSE(mapBack->isVisible());
    EXPECT_EQ(eng::Menu::keyFocus(), offer->getStartButton());
    harness->tap(centreOf(offer->getStartButton()));
    harness->step(2);
    MissionWorld* level = running();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->missionId, 203) << "START started the level";
    // The rental has also set off the automatic start that comes 2.5 s later. Waiting 3 s after
    // START shows that it does not fire on top, since the running layer must still be the very
    // same object.
    harness->stepSeconds(3.0);
    EXPECT_EQ(running(), level) << "started a second time";
    EXPECT_EQ(level->board->kind, GANGPLANK_8) << "the rented gold board";
}

TEST_F(MissionMaps, ALaterRecommendationCanBeDeclined) {
    startMap(1, [](UserData&) {
        DBTool* db = DBTool::getdata();
        db->updateMission_lock(104);
        db->updateMission_bestScore(103, 1500);  // the first recommendation is behind us
    });
    map->chooseLevel(104);
    harness->step(2);
    ASSERT_NE(map->recommendPopup, nullptr);
    harness->tap(centreOf(map->recommendPopup->getBackButton()));
    harness->step(2);
    EXPECT_EQ(map->recommendPopup, nullptr) << "back to the map";
    EXPECT_TRUE(map->pauseMenu->isEnabled());
    map->chooseLevel(104);
    harness->step(2);
    harness->tap(centreOf(map->recommendPopup->getStartButton()));
    harness->step(2);
    MissionWorld* level = running();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->missionId, 104);
    EXPECT_EQ(level->board->kind, GANGPLANK_1);
}

// Until the reward of 104 is taken the board costs no coins, afterwards 20. So a player with 0
// coins can rent before it, 19 coins are refused after it, and 20 are just enough and leave 0.
TEST_F(MissionMaps, WorldOneBoardsCostCouponsUntilTheRewardThenTwentyCoins) {
    struct Case {
        int coins;
        bool rewardTaken;
        bool buys;
    };
    for (const Case c : {Case{0, false, true}, Case{19, true, false}, Case{20, true, true}}) {
        startMap(1, [c](UserData& p) {
            p.coins = c.coins;
            DBTool* db = DBTool::getdata();
            db->updateMission_lock(104);
            db->updateMission_bestScore(103, 1500);
            if (c.rewardTaken) db->updateMission_reward(104, 1);
        });
        map->chooseLevel(104);
        harness->step(2);
        harness->tap(centreOf(map->recommendPopup->getBoardButton()));
        harness->step(2);
        ASSERT_NE(map->buyRecommendPopup, nullptr);
        harness->tap(centreOf(map->buyRecommendPopup->getYesButton()));
        harness->step(2);
        // The alert is looked up on the scene and not on the map, which is hidden while the alert
        // shows.
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        auto* alert =
            dynamic_cast<AlertLayer*>(scene->getChildByTag(BaseMissionScene::kNoCoinsAlertTag));
        EXPECT_EQ(UserData::getData()->isbuyGangplank, c.buys) << c.coins;
        EXPECT_EQ(UserData::getData()->coins,
                  c.buys ? std::max(0, c.coins - 20 * c.rewardTaken) : c.coins);
        if (c.buys) {
            EXPECT_EQ(alert, nullptr);
        } else {
            ASSERT_NE(alert, nullptr) << "Not enough coins!";
            EXPECT_FALSE(map->isVisible());
            harness->tap(centreOf(alert->getFirstButton()));
            harness->step(2);
            EXPECT_EQ(scene->getChildByTag(BaseMissionScene::kNoCoinsAlertTag), nullptr);
            EXPECT_TRUE(map->isVisible()) << "back to the map";
        }
        TearDown();
    }
}

namespace {
void pressKey(vt::Harness& h, eng::KeyCode k) {
    h.key(k);
    h.stepSeconds(eng::Menu::kKeyPressHold + 0.05);
}
}  // namespace

TEST_F(MissionMaps, BackLeavesEveryWorldMapForTheWorldSelection) {
    for (int world = 1; world <= 4; ++world) {
        int left = 0;
        startMap(world);
        Navigator::addScreen(Navigator::kWorldSelection, [&left] {
            ++left;
            return eng::Scene::create();
        });
        pressKey(*harness, eng::KeyCode::Back);
        harness->stepSeconds(1.0);
        EXPECT_EQ(left, 1) << "world " << world;
        EXPECT_EQ(running(), nullptr) << "world " << world;
        TearDown();
    }
}

// The first recommendation a player cannot pay for gives way: "no" lets the player start
// with the plain board or leave; in every world "yes" without the coins says so.
TEST_F(MissionMaps, AFirstRecommendationThePlayerCannotPayForIsNoTrap) {
    for (int world : {2, 3, 4}) {
        startMap(world, [](UserData& p) { p.coins = 5; });
        // 100 * world + 1 is the world's first level, 201 for world 2, whose offer must be a
        // forced one for this test to mean anything.
        map->chooseLevel(100 * world + 1);
        harness->step(2);
        recommendLayer* offer = map->recommendPopup;
        ASSERT_NE(offer, nullptr);
        ASSERT_TRUE(offer->isForced());
        harness->tap(centreOf(offer->getBoardButton()));
        harness->step(2);
        ASSERT_NE(map->buyRecommendPopup, nullptr);
        harness->tap(centreOf(map->buyRecommendPopup->getYesButton()));
        harness->step(2);
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        auto* alert =
            dynamic_cast<AlertLayer*>(scene->getChildByTag(BaseMissionScene::kNoCoinsAlertTag));
        ASSERT_NE(alert, nullptr) << "Not enough coins! in world " << world;
        EXPECT_FALSE(UserData::getData()->isbuyGangplank);
        EXPECT_EQ(UserData::getData()->coins, 5);
        // The alert closes on Back as on its button, and the map comes back.
        pressKey(*harness, eng::KeyCode::Back);
        EXPECT_EQ(scene->getChildByTag(BaseMissionScene::kNoCoinsAlertTag), nullptr);
        EXPECT_TRUE(map->isVisible());
        // The refused payment is what lifts the force: from here START and the back button are
        // open without a rental.
        EXPECT_FALSE(offer->isForced());
        EXPECT_TRUE(offer->getMenu()->isEnabled());

        // Looked at again and refused: start and back work; back returns to the map.
        harness->tap(centreOf(offer->getBoardButton()));
        harness->step(2);
        ASSERT_NE(map->buyRecommendPopup, nullptr);
        pressKey(*harness, eng::KeyCode::Back);  // the dialog's "no"
        EXPECT_EQ(map->buyRecommendPopup, nullptr);
        EXPECT_TRUE(offer->getMenu()->isEnabled());
        harness->tap(centreOf(offer->getBackButton()));
        harness->step(2);
        EXPECT_EQ(map->recommendPopup, nullptr);
        EXPECT_TRUE(map->pauseMenu->isEnabled());
        TearDown();
    }
}

namespace {
// Reads in binary mode so that the bytes are compared as they are. A file that cannot be opened
// gives an empty string, which is why the caller asserts that its first reading is not empty.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

// The target row is damaged in five ways: missing, zero, negative, far too large and not a number.
// Each tap must end in one log entry and an alert, with no game, no offer and not a byte changed
// in the database.
TEST_F(MissionMaps, ALevelWhoseTargetCannotBeReadIsNotStarted) {
    struct Case {
        int level;
        const char* damage;  // SQL on the level's target row
    };
    const Case cases[] = {
        {101, "delete from numOfMission where mission_id=1"},
        {101, "update numOfMission set mission_num=0 where mission_id=1"},
        {201, "update numOfMission set mission_num=-30 where mission_id=7"},
        {201, "update numOfMission set mission_num=2000000000 where mission_id=7"},
        {101, "update numOfMission set mission_num='many' where mission_id=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        std::string db;
        startMap(c.level / 100, [&](UserData&) {
            db = eng::FileUtils::getInstance()->getWritablePath() + DBTool::kFileName;
            // The shared tool is released before the file is changed behind its back, so that the
            // map opens the database anew and meets the damaged row.
            DBTool::shareddatarelease();
            sqlite3* conn = nullptr;
            ASSERT_EQ(sqlite3_open(db.c_str(), &conn), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(conn, c.damage, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(conn);
        });
        // Read after the map has been built, so whatever building it may write is already included
        // and only the tap and its consequences are held to writing nothing.
        const std::string before = fileBytes(db);
        ASSERT_FALSE(before.empty());
        // The capture begins after the map is built, and its count is taken before
        // makeMissionLevelScene tries the same level again, so the one entry belongs to the tap.
        eng::LogCapture log;
        eng::Node* icon = map->pauseMenu->getChildByTag(c.level);
        ASSERT_NE(icon, nullptr);
        harness->tap(centreOf(icon));
        harness->stepSeconds(1.0);
        EXPECT_EQ(running(), map) << "still on the map";
        EXPECT_EQ(map->recommendPopup, nullptr) << "nothing offered for sale";
        EXPECT_EQ(log.count("level " + std::to_string(c.level) + " has no readable target"), 1);
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        auto* alert =
            dynamic_cast<AlertLayer*>(scene->getChildByTag(BaseMissionScene::kUnplayableAlertTag));
        ASSERT_NE(alert, nullptr);
        harness->tap(centreOf(alert->getFirstButton()));
        harness->step(2);
        EXPECT_EQ(scene->getChildByTag(BaseMissionScene::kUnplayableAlertTag), nullptr);
        EXPECT_TRUE(map->pauseMenu->isEnabled()) << "the map answers again";
        // Nor can the level be made some other way (a start from the command line).
        EXPECT_EQ(makeMissionLevelScene(c.level), nullptr);
        EXPECT_EQ(fileBytes(db), before) << "nothing written to the database";
        TearDown();
    }
}
