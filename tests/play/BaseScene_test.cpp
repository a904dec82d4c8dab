// Whole challenge games on the headless harness, driven through the real touch path.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>

#include "AutoPlayer.h"
#include "BaseScene.h"
#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "GangPlankSprite.h"
#include "PauseLayer.h"
#include "PlayFixture.h"
#include "UserData.h"
#include "VegetableSprite.h"
#include "ballSprite.h"
#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
#include "engine/AudioEngine.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Random.h"
#include "engine/Scheduler.h"
#include "engine/SpriteBatchNode.h"
#include "gameOverLayer.h"
#include "harness/Harness.h"
#include "magicBottle.h"
#include "mission_reliveLayer.h"
#include "numProcess.h"

using eng::Vec2;

namespace {
// Counts how often a cue has been played in this harness; cue 12 is sound12.mp3. The number covers
// the whole game so far, so a test that is not the first to cause a cue compares it with an
// earlier reading.
int effects(const vt::Harness& h, int cue) {
    return h.audioCount("playEffect", "sound" + std::to_string(cue) + ".mp3");
}
}  // namespace

using BaseSceneTest = PlayFixture;

TEST_F(BaseSceneTest, NothingIsThrownBeforeTheFirstTouchWhichStartsTheGameWithCue12) {
    start();
    EXPECT_FALSE(game->boardBatch->isVisible());
    EXPECT_FALSE(game->hudBatch->isVisible());
    EXPECT_FALSE(game->pauseButton->isVisible());
    // Five idle seconds are well beyond the 2 s after the touch within which the same game must
    // have thrown something, so the empty list shows that throwing is really held back.
    harness->stepSeconds(5.0);
    EXPECT_TRUE(game->vegetables.empty());
    EXPECT_EQ(game->getGameState(), BaseScene::GameState::Waiting);
    ASSERT_NE(game->getChildByTag(BaseScene::kStartHintTag), nullptr);

    firstTouch();
    EXPECT_EQ(effects(*harness, 12), 1);
    EXPECT_EQ(game->getGameState(), BaseScene::GameState::Running);
    EXPECT_EQ(game->getChildByTag(BaseScene::kStartHintTag), nullptr);
    EXPECT_TRUE(game->boardBatch->isVisible());
    EXPECT_TRUE(game->pauseButton->isVisible());
    harness->stepSeconds(2.0);
    EXPECT_FALSE(game->vegetables.empty());
}

TEST_F(BaseSceneTest, DragMovesTheBoardWithinItsBounds) {
    start();
    const float W = win().width;
    const Vec2 at = board()->getPosition();
    harness->touchDown(at);
    harness->step();
    // The board's centre stays between 0.22 W + 1 and 0.78 W - 1. With a width of 480 that is
    // 106.6 to 373.4: a drag to 48 stops at 106.6, one to 432 stops at 373.4, and one to 288
    // arrives.
    const struct {
        float to;
        float expected;
    } cases[] = {{0.1f * W, 0.22f * W + 1.f}, {0.9f * W, 0.78f * W - 1.f}, {0.6f * W, 0.6f * W}};
    float finger = at.x;
    for (const auto& c : cases) {
        // The board follows the change of the finger and not its place, so the finger is moved by
        // the way the board still has to go. Once the board has been stopped at an end the two are
        // apart, and working from the board's position keeps the next case right.
        const float delta = c.to - board()->getPositionX();
        finger += delta;
        harness->touchMove({finger, at.y});
        harness->step();
        EXPECT_NEAR(board()->getPositionX(), c.expected, 1e-3f) << "drag to " << c.to;
        EXPECT_FLOAT_EQ(board()->getPositionY(), board()->baseY);
    }
}

TEST_F(BaseSceneTest, ThePanEndsOnTheFirstMoveAfterTheFourthChangeOfDirection) {
    start();
    firstTouch();
    board()->isPan = true;
    Vec2 finger = board()->getPosition();
    const float dx[] = {10, -10, 10, -10, 10};  // right, left, right, left, right: four changes
    for (float d : dx) {
        finger.x += d;
        harness->touchMove(finger);
        harness->step();
        EXPECT_TRUE(board()->isPan);
    }
    // The fifth move brings the fourth change, yet the pan stays. The sixth move finds the count
    // full, ends the pan and sets the count back to 0; it goes right like the fifth, so no further
    // change of direction is needed.
    EXPECT_EQ(board()->shakeCount, 4);
    finger.x += 10;
    harness->touchMove(finger);
    harness->step();
    EXPECT_FALSE(board()->isPan);
    EXPECT_EQ(board()->shakeCount, 0);
    // Off the pan the board is back at its usual width, half of fullWidth.
    EXPECT_NEAR(board()->getContentSize().width, 0.5f * board()->fullWidth, 0.5f);

    // Drags that keep their direction never shake it off.
    board()->isPan = true;
    // Ten moves to the left contain at most one change, the first against the last move to the
    // right, which stays far below the four needed.
    for (int i = 0; i < 10; ++i) {
        finger.x -= 3;
        harness->touchMove(finger);
        harness->step();
    }
    EXPECT_TRUE(board()->isPan);
}

TEST_F(BaseSceneTest, EnterOrADirectionStartsTheGameFromItsHintAndBackLeavesBeforeIt) {
    for (eng::KeyCode k : {eng::KeyCode::Enter, eng::KeyCode::Left, eng::KeyCode::Up}) {
        start();
        harness->key(k);
        EXPECT_EQ(game->getGameState(), BaseScene::GameState::Running) << int(k);
        EXPECT_EQ(effects(*harness, 12), 1) << int(k);
        EXPECT_EQ(game->getChildByTag(BaseScene::kStartHintTag), nullptr) << int(k);
        TearDown();
    }
    // A hint that hides the start hint holds the keys back, as it swallows the touches.
    start();
    // Hiding the node imitates another hint lying over it. It is shown again afterwards so that
    // Back is tried from the ordinary waiting state.
    game->getChildByTag(BaseScene::kStartHintTag)->setVisible(false);
    harness->key(eng::KeyCode::Enter);
    EXPECT_EQ(game->getGameState(), BaseScene::GameState::Waiting);
    game->getChildByTag(BaseScene::kStartHintTag)->setVisible(true);
    // Back before the first touch leaves the game for the challenge menu.
    const int frontMusic = harness->audioCount("playBackgroundMusic", "index1.mp3");
    harness->key(eng::KeyCode::Back);
    // The change to the menu is seen by its music: index1.mp3 has been started once more than
    // before the key.
    EXPECT_EQ(harness->audioCount("playBackgroundMusic", "index1.mp3"), frontMusic + 1);
}

// The board by keys: a tap nudges it, a held key speeds up to cross its whole range in under
// half a second, letting go stops it in the same frame, and the stick moves it in proportion
// to its push beyond the dead zone.
TEST_F(BaseSceneTest, TheArrowsAndTheStickMoveTheBoardWhileHeld) {
    // Distances and speeds below are shares of the width W, so one set of checks serves both
    // window sizes.
    for (auto [width, height] : {std::pair{480, 320}, std::pair{960, 640}}) {
        start(1, width, height);
        firstTouch();
        harness->touchUp(board()->getPosition());
        const float W = win().width, lo = 0.22f * W + 1.f, hi = 0.78f * W - 1.f;
        const float frame = BaseScene::kKeyTopSpeed * W / 60.f;  // top speed, one frame

        // A tap: one frame at the starting share of the top speed.
        float x = board()->getPositionX();
        harness->key(eng::KeyCode::Right);
        // Three frames pass, but the key was down for only one of them, so the board may have
        // moved by that one frame's share and no further.
        harness->step(3);
        EXPECT_NEAR(board()->getPositionX() - x, BaseScene::kKeyStartShare * frame, 0.01f);

        // Held: from the left end to the right end in under half a second.
        harness->keyDown(eng::KeyCode::Left);
        // A full second is ample to reach the left stop, which gives the timed run to the right a
        // known starting point.
        harness->stepSeconds(1.0);
        EXPECT_FLOAT_EQ(board()->getPositionX(), lo);
        harness->keyUp(eng::KeyCode::Left);
        harness->keyDown(eng::KeyCode::Right);
        // Starts at 1 to count the frame in which the key went down. Arriving within 30 frames is
        // half a second at 60 frames a second, more than 15 shows that the board sped up instead
        // of jumping, and 120 ends the loop if it never arrives.
        int frames = 1;
        while (board()->getPositionX() < hi && frames < 120) harness->step(), ++frames;
        EXPECT_GT(frames, 15) << width;  // not a jump
        EXPECT_LE(frames, 30) << width;
        // Let go in mid-run: it stops in that frame.
        harness->keyDown(eng::KeyCode::Left);  // both held: the last pressed wins
        harness->stepSeconds(0.1);
        const float moving = board()->getPositionX();
        EXPECT_LT(moving, hi - 0.03f * W);
        // The right key has been down since the timed run, so letting go of the left one hands the
        // board back to it. The position is read without another step, because the turn must
        // happen in that very frame.
        harness->keyUp(eng::KeyCode::Left);  // right still held: it turns back
        const float turned = board()->getPositionX();
        EXPECT_GT(turned, moving);
        harness->keyUp(eng::KeyCode::Right);
        x = board()->getPositionX();
        harness->step(5);
        EXPECT_FLOAT_EQ(board()->getPositionX(), x);

        // The stick: nothing inside the dead zone, in proportion beyond it.
        const struct {
            // share is the part of the top speed a push should give. 0.62 giving one half shows
            // that the share is measured from the edge of the dead zone: with an edge at 0.24,
            // (0.62 - 0.24) / (1 - 0.24) = 0.5.
            float push, share;
        } pushes[] = {{0.2f, 0.f}, {-0.2f, 0.f}, {1.f, 1.f}, {-1.f, -1.f}, {0.62f, 0.5f}};
        for (const auto& p : pushes) {
            // Back to the middle before each push, so that neither end of the range cuts the
            // movement short.
            board()->setPositionX(0.5f * W);
            harness->stick(p.push);
            const float before = board()->getPositionX();
            harness->step();
            EXPECT_NEAR(board()->getPositionX() - before, p.share * frame, 0.01f * frame + 1e-3f)
                << "push " << p.push;
        }
        harness->stick(0.f);
        x = board()->getPositionX();
        harness->step(3);
        EXPECT_FLOAT_EQ(board()->getPositionX(), x);

        // Paused, the arrows are the pause layer's: the board stays.
        harness->key(eng::KeyCode::Back);
        harness->stepSeconds(0.2);
        ASSERT_EQ(game->getGameState(), BaseScene::GameState::Paused);
        harness->keyDown(eng::KeyCode::Right);
        harness->stepSeconds(0.3);
        harness->keyUp(eng::KeyCode::Right);
        EXPECT_FLOAT_EQ(board()->getPositionX(), x);
        TearDown();
    }
}

TEST_F(BaseSceneTest, ArrowsTurningBackAndForthShakeOffThePan) {
    start();
    firstTouch();
    harness->touchUp(board()->getPosition());
    board()->isPan = true;
    // Each key press is one move, and the directions alternate beginning with right. The loop
    // stops early if the pan goes too soon, and the check after it then fails. The sixth press
    // repeats the fifth's direction and sheds the pan, as a finger's sixth move does.
    for (int i = 0; i < 5 && board()->isPan; ++i) {
        harness->key(i % 2 ? eng::KeyCode::Left : eng::KeyCode::Right);
        harness->step();
    }
    EXPECT_TRUE(board()->isPan);  // five moves: four changes of direction
    harness->key(eng::KeyCode::Right);
    EXPECT_FALSE(board()->isPan);
}

// Three kinds of things are in the air when the game is paused: a thrown vegetable, a bomb moved
// by an action and a bottle. After three seconds their positions must be exactly the same, and the
// bomb and the bottle must move again after the resume.
TEST_F(BaseSceneTest, PauseFreezesPlayAndTheFuseAndResumeRestoresThem) {
    start();
    firstTouch();
    harness->stepSeconds(2.0);
    ASSERT_FALSE(game->vegetables.empty());
    VegetableSprite* v = game->vegetables.front();
    // A bomb comes into play the way the game throws it, with its fuse.
    ballSprite* bomb = placeBall(BALL_5, false);
    bomb->setPositionY(win().height);
    // The fall takes 5 s over the whole height, so the bomb is still in mid-air when the game
    // resumes and its position has to change.
    bomb->runAction(eng::MoveBy::create(5.f, Vec2(0, -win().height)));
    // placeBall starts no fuse, so the sound is played here and its id stored in bombEffectId.
    // That gives pause and resume one effect to hold and to restore, and each is counted once
    // below.
    UserData::getData()->bombEffectId = eng::AudioEngine::getInstance()->playEffect("sound19.mp3");
    game->updateMagicBottle(0);
    ASSERT_FALSE(game->bottles.empty());
    magicBottle* bottle = game->bottles.front();

    harness->tap(game->pauseButton->convertToWorldSpace(
        Vec2(game->pauseButton->getContentSize().width / 2,
             game->pauseButton->getContentSize().height / 2)));
    harness->step();
    ASSERT_EQ(game->getGameState(), BaseScene::GameState::Paused);
    EXPECT_TRUE(game->pauseLayer->isVisible());
    EXPECT_EQ(harness->audioCount("pauseEffect"), 1);
    const Vec2 vp = v->getPosition(), bp = bomb->getPosition(), mp = bottle->getPosition();
    const size_t count = game->vegetables.size();
    harness->stepSeconds(3.0);
    EXPECT_EQ(v->getPosition(), vp);
    EXPECT_EQ(bomb->getPosition(), bp);
    EXPECT_EQ(bottle->getPosition(), mp);
    EXPECT_EQ(game->vegetables.size(), count);

    // The handler is called directly with the layer's own item as sender, so the menu's press time
    // does not blur the comparison of positions.
    game->resumeSelector(game->pauseLayer->getResumeItem());
    harness->step(2);
    EXPECT_EQ(game->getGameState(), BaseScene::GameState::Running);
    EXPECT_EQ(harness->audioCount("resumeEffect"), 1);
    EXPECT_NE(bomb->getPosition(), bp);
    EXPECT_NE(bottle->getPosition(), mp);
}

TEST_F(BaseSceneTest, WaveTimingSpawnsAndTheIntervalSequence) {
    start();
    firstTouch();
    game->lives = 1000;  // nobody plays: the game must not end on lost vegetables
    // The first vegetable comes on the first frame past 1.5 s of play.
    int frame = 0;
    // The limit of 200 frames is more than 3 s at 60 frames a second, so a game that never throws
    // fails the check instead of hanging.
    while (game->vegetables.empty() && frame < 200) {
        harness->step();
        ++frame;
    }
    EXPECT_GT(game->waveTimer, 1.5f);
    // The throw comes on the first frame whose timer is past 1.5 s, so it is late by one frame at
    // most. The extra 1e-4 allows for the rounding of the summed frame times.
    EXPECT_LT(game->waveTimer - 1.5f, 1.f / 60.f + 1e-4f);

    // Seconds 20 to 25: one every 0.2 s whatever the stage allows.
    while (game->waveTimer < 20.05f) harness->step();
    EXPECT_TRUE(game->bonusPlaying);
    EXPECT_EQ(effects(*harness, 9), 1);
    const int before = game->thrownCount;
    harness->stepSeconds(4.0);
    const int bonus = game->thrownCount - before;
    // One each time more than 0.2 s have passed: every 13th frame at 60 frames a second.
    EXPECT_GE(bonus, 17);
    // Four seconds are 240 frames, and 240 / 13 is about 18.5, so 18 or 19 throws are expected;
    // the bounds of 17 and 21 leave a little room.
    EXPECT_LE(bonus, 21);

    // The interval across waves, in single precision.
    const float expected[] = {1.5f, 1.3f, 1.1f, 0.9f, 0.7f, 0.5f, 0.3f, 0.4f, 0.2f, 0.4f};
    // Each round ends one wave by hand: the timer is put just past 25 s and the update is called
    // with no time passing. The interval drops by 0.2 a wave from 1.5 to 0.3 after the sixth and
    // then goes 0.4, 0.2, 0.4. expected[0] is the value before any wave has ended and is not
    // compared.
    for (int w = 1; w < 10; ++w) {
        game->waveTimer = 25.01f;
        game->spawnTimer = 0.f;
        game->updateVegetables(0.f, VEGETABLE_1);
        EXPECT_EQ(game->wave, w + 0);
        EXPECT_NEAR(game->spawnInterval, expected[w], 1e-5f) << "after wave " << w;
    }
    EXPECT_LT(game->spawnInterval, 0.45f);
}

TEST_F(BaseSceneTest, TheEndOfAWaveGivesBackAHeart) {
    start();
    firstTouch();
    game->lives = 2;
    // 25 s is the end of a wave, so the next step ends it without playing the wave through. One of
    // the three hearts is missing beforehand, as there would be nothing to give back otherwise.
    game->waveTimer = 25.f;
    harness->step();
    EXPECT_EQ(game->wave, 1);
    EXPECT_EQ(game->lives, 3);
    harness->stepSeconds(1.0);
    int full = 0;
    // The sprites that are visible are counted, because the display has to agree with lives and
    // the length of the list alone would not show that.
    for (auto* h : game->hearts) full += h->isVisible() ? 1 : 0;
    EXPECT_EQ(full, 3);
    // Two seconds later the music comes back and the bonus cue stops.
    harness->stepSeconds(1.5);
    EXPECT_GE(harness->audioCount("stopEffect"), 1);
    EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance()->getBackgroundMusicVolume(), 1.f);
}

// The catch raises the combo before it is scored, so 24 counts as 25 and triples the 20 points of
// VEGETABLE_3 to 60; doubleScore makes that 120. The number on the multiplier sign has its own
// column, where -1 stands for a hidden sign.
TEST_F(BaseSceneTest, ScoringWithComboDoubleScoreAndBoardBonus) {
    struct Case {
        int combo;
        bool doubleScore;
        int boardKind;
        int vegetable;
        int points;
        int multiplierShown;
    } cases[] = {
        {24, true, GANGPLANK_1, VEGETABLE_3, 120, 5},   // 20 x 3 x 2; 25 / 5
        {24, false, GANGPLANK_1, VEGETABLE_3, 60, 3},   // 20 x 3
        {0, false, GANGPLANK_8, VEGETABLE_10, 72, -1},  // 60 + 20 % of 60
    };
    for (const Case& c : cases) {
        start(1, 480, 320, [](UserData&) {});
        firstTouch();
        // The kind is changed on a finished board, so this tests the bonus that is worked out at
        // the catch and not how a board of that kind is built.
        if (c.boardKind != GANGPLANK_1) board()->kind = c.boardKind;
        game->combo = c.combo;
        game->doubleScore = c.doubleScore;
        const int before = game->score;
        placeVegetable(c.vegetable, true);
        harness->step();
        EXPECT_EQ(game->score - before, c.points) << "combo " << c.combo + 1;
        EXPECT_EQ(game->combo, c.combo + 1);
        EXPECT_EQ(game->multiplierSign->isVisible(), c.multiplierShown > 0);
        if (c.multiplierShown > 0) {
            EXPECT_EQ(game->multiplierDisplay->getNum(), c.multiplierShown);
        }
        TearDown();
    }
}

// The loss takes the board from 0.5 to 0.35 of its full width. The landing then multiplies what is
// left by 1.05, which gives about 0.37 of the full width and not the old half.
TEST_F(BaseSceneTest, ALostVegetableShrinksTheBoardAndALandingWidensIt) {
    start();
    firstTouch();
    const float full = board()->fullWidth;
    EXPECT_NEAR(board()->getContentSize().width, 0.5f * full, 0.5f);
    placeVegetable(VEGETABLE_1, false);
    harness->step();
    EXPECT_EQ(game->lives, 2);
    EXPECT_EQ(game->combo, 0);
    const float shrunk = board()->getContentSize().width;
    EXPECT_NEAR(shrunk, 0.35f * full, 0.5f);
    placeVegetable(VEGETABLE_1, true);
    harness->step();
    EXPECT_NEAR(board()->getContentSize().width, shrunk * 1.05f, 0.5f);
    // A spoiled vegetable falling past costs nothing.
    placeVegetable(VEGETABLE_15, false);
    harness->step();
    EXPECT_EQ(game->lives, 2);
}

// The vegetable that costs the last heart is placed first, so the pass meets it before the second
// one. That one would have been caught, and it must be left alone because the game ended in
// between.
TEST_F(BaseSceneTest, TheGameEndsInTheFrameTheLastHeartIsLost) {
    start();
    firstTouch();
    game->lives = 1;
    placeVegetable(VEGETABLE_1, false);
    VegetableSprite* second = placeVegetable(VEGETABLE_1, true);
    harness->step();
    EXPECT_EQ(game->getGameState(), BaseScene::GameState::Revive);
    EXPECT_NE(game->reliveLayer, nullptr);
    EXPECT_FALSE(second->isSaved);  // handled no more after the end
    EXPECT_EQ(effects(*harness, 8), 0);
}

// The profile starts at the cap, so the coin is dropped, but the catch itself is still worth its
// 10 points.
TEST_F(BaseSceneTest, CoinsStopAt99999ButTheCucumberStillScores) {
    start(1, 480, 320, [](UserData& p) { p.coins = 99999; });
    firstTouch();
    placeVegetable(VEGETABLE_13, true);
    harness->step();
    EXPECT_EQ(UserData::getData()->coins, 99999);
    EXPECT_EQ(game->score, 10);
}

// Mode 0 is a plain board, 1 a protected one and 2 a board of kind GANGPLANK_3. The bomb's cue
// sounds in all three, but only mode 0 ends the game. There at least one heart is still left, so
// the bomb ends the game by itself and not by using up the lives.
TEST_F(BaseSceneTest, BombsEndTheGameUnlessTheBoardIsSafe) {
    for (int mode = 0; mode < 3; ++mode) {
        start();
        firstTouch();
        if (mode == 1) board()->isProtected = true;
        if (mode == 2) board()->kind = GANGPLANK_3;
        placeBall(BALL_5, true);
        harness->step();
        EXPECT_EQ(effects(*harness, 13), 1);
        harness->stepSeconds(1.0);
        if (mode == 0) {
            EXPECT_EQ(game->getGameState(), BaseScene::GameState::Revive) << "plain board";
            EXPECT_GE(game->lives, 1);
        } else {
            EXPECT_EQ(game->getGameState(), BaseScene::GameState::Running) << "safe board " << mode;
        }
        TearDown();
    }
}

// The second catch starts the ten seconds anew for both effects. The slowdown from the first ball
// still holds 14.5 s after its own catch, and at about 15.1 s, ten seconds after the second ball,
// the clock and the board go back together. With a timer for each ball the slowdown would have
// ended at 10 s.
TEST_F(BaseSceneTest, EffectsEndTogetherTenSecondsAfterTheLastCatch) {
    start();
    firstTouch();
    // An interval of a million seconds stops the throws for good. Otherwise vegetables nobody
    // catches would shrink the board, upset the widths checked here and in time end the game.
    game->spawnInterval = 1e6f;  // no vegetables to lose meanwhile
    const float full = board()->fullWidth;
    placeBall(BALL_1, true);
    harness->step();
    EXPECT_FLOAT_EQ(game->playClock->getTimeScale(), 0.8f);
    harness->stepSeconds(5.0);
    placeBall(BALL_2, true);
    harness->step();
    EXPECT_TRUE(board()->isStretched);
    EXPECT_NEAR(board()->getContentSize().width, 0.8f * full, 0.5f);
    harness->stepSeconds(9.5);
    EXPECT_TRUE(board()->isStretched);
    EXPECT_FLOAT_EQ(game->playClock->getTimeScale(), 0.8f);
    harness->stepSeconds(0.6);
    EXPECT_FALSE(board()->isStretched);
    EXPECT_FLOAT_EQ(game->playClock->getTimeScale(), 1.f);
    EXPECT_NEAR(board()->getContentSize().width, 0.5f * full, 0.5f);
}

TEST_F(BaseSceneTest, ThreeBottlesOfOneThrowLandAcrossTheScreen) {
    start();
    firstTouch();
    game->unschedule("frame");  // the bottles fly undisturbed by the catch pass
    // How many bottles a throw brings is not fixed, so throws are repeated, at most 50 times,
    // until one has three. The bottles of a try that does not fit are stopped and put far below
    // the screen, where magicBottleHandle clears them away before updateMagicBottle throws again.
    for (int tries = 0; tries < 50 && game->bottles.size() != 3; ++tries) {
        for (auto* b : std::vector<magicBottle*>(game->bottles)) {
            b->stopAllActions();
            b->setPositionY(-1000.f);
        }
        game->magicBottleHandle(0);
        game->updateMagicBottle(0);
    }
    ASSERT_EQ(game->bottles.size(), 3u);
    board()->setVisible(false);  // let them fall
    std::vector<magicBottle*> b(game->bottles.begin(), game->bottles.end());
    // The test holds its own reference to each bottle, so they stay readable after landing even if
    // the game lets go of them; the matching release comes at the end.
    for (auto* x : b) x->retain();
    const double t0 = harness->now();
    const float W = win().width;
    // A draw lies around 0.25 W, and the multiples 1, 2 and 3 give these centres. The spread grows
    // in the same way: the third bottle may land anywhere from 0.6 W to 0.9 W, which is 0.75 W
    // plus or minus 0.15 W.
    const float centres[] = {0.25f, 0.5f, 0.75f};
    const double arrivals[] = {2.5, 3.0, 3.5};
    for (int i = 0; i < 3; ++i) {
        while (harness->now() - t0 < arrivals[i] - 1e-6) harness->step();
        // Bottle i aims at i times a draw in [0.2 W, 0.3 W).
        EXPECT_NEAR(b[static_cast<size_t>(i)]->getPositionX(), centres[i] * W,
                    0.05f * W * static_cast<float>(i + 1) + 1.f);
        EXPECT_NEAR(b[static_cast<size_t>(i)]->getPositionY(),
                    -b[static_cast<size_t>(i)]->getContentSize().height, 2.f);
    }
    for (auto* x : b) x->release();
}

// A revive costs 15. With 14 the offer stays open and nothing is taken; with 15 the count drops to
// 0 and the game goes on with 4 lives, the maxLives of this profile and not the basic three.
TEST_F(BaseSceneTest, AReviveNeedsFifteenJemsAndRestoresAllHeartsWithProtection) {
    for (int jems : {14, 15}) {
        start(1, 480, 320, [jems](UserData& p) {
            p.jems = jems;
            p.extraLives = 1;
            p.maxLives = 4;
        });
        firstTouch();
        game->lives = 1;
        placeVegetable(VEGETABLE_1, false);
        harness->step();
        ASSERT_EQ(game->getGameState(), BaseScene::GameState::Revive);
        game->useRelive_menuSelector(game->reliveLayer->getReviveItem());
        harness->step();
        if (jems == 14) {
            EXPECT_EQ(game->getGameState(), BaseScene::GameState::Revive);
            EXPECT_EQ(UserData::getData()->jems, 14);
        } else {
            EXPECT_EQ(game->getGameState(), BaseScene::GameState::Running);
            EXPECT_EQ(UserData::getData()->jems, 0);
            EXPECT_EQ(game->lives, 4);
            EXPECT_TRUE(board()->isProtected);
            game->spawnInterval = 1e6f;
            // Protection is looked at on both sides of its end: it must still hold after 9 s and
            // be gone after 10.5 s.
            harness->stepSeconds(9.0);
            EXPECT_TRUE(board()->isProtected);
            harness->stepSeconds(1.5);
            EXPECT_FALSE(board()->isProtected);
        }
        TearDown();
    }
}

TEST_F(BaseSceneTest, SkippingTheReviveShowsTheResultAndSingleUseBoardsAreConsumed) {
    start(1, 480, 320, [](UserData&) {
        // Marks board 3 as the one in use before the game is built. The game starts on it, and by
        // then the database already names board 1 again, so the single-use board is consumed at
        // the start and not when the result is shown.
        Gangplank smoke{3, 1, 1};
        DBTool::getdata()->updateGangplank_UseState(smoke);
    });
    EXPECT_EQ(board()->kind, GANGPLANK_3);
    DBTool* db = DBTool::getdata();
    const auto& inUse = db->getStateOfgangplankArray();
    ASSERT_EQ(inUse.size(), 1u);
    EXPECT_EQ(inUse.front().id, 1);
    DBTool::shareddatarelease();

    firstTouch();
    game->lives = 1;
    placeVegetable(VEGETABLE_1, false);
    harness->step();
    ASSERT_EQ(game->getGameState(), BaseScene::GameState::Revive);
    game->displyLoser_Selector(game->reliveLayer->getSkipItem());
    harness->step();
    EXPECT_EQ(game->getGameState(), BaseScene::GameState::Ended);
    bool shown = false;
    for (auto* c : game->getChildren()) shown |= dynamic_cast<gameOverLayer*>(c) != nullptr;
    EXPECT_TRUE(shown);
}

TEST_F(BaseSceneTest, EveryStageBuildsAndPlaysAtBothSizes) {
    for (int stage = 1; stage <= 4; ++stage) {
        for (auto size : {std::pair{480, 320}, std::pair{960, 640}}) {
            start(stage, size.first, size.second, [](UserData&) {});
            EXPECT_EQ(game->stage, stage);
            firstTouch();
            // Three seconds are enough for a throw, since the first vegetable comes just after 1.5
            // s.
            harness->stepSeconds(3.0);
            EXPECT_FALSE(game->vegetables.empty()) << "stage " << stage;
            EXPECT_EQ(game->clouds.size(), stage == 1 ? 7u : 4u);
            TearDown();
        }
    }
}

// However many particles run, a game draws what its seed gives: the same game with an extra
// emitter beside the stage's own plays exactly as it does without it.
TEST_F(BaseSceneTest, AGamePlaysTheSameWhateverTheParticlesDraw) {
    // Plays 20 s with the built-in player and returns what the game has come to: its counters, the
    // board's place and the position of each vegetable still in play. Two runs can only match if
    // start gives both the same seed.
    auto play = [&](bool extraParticles) {
        std::vector<float> record;
        start(1);
        // ASSERT_ macros cannot be used in a lambda that returns a value, so a failed start hands
        // back an empty record, which the size check below turns into a failure.
        if (!game) return record;
        eng::ParticleSystemQuad* extra = nullptr;
        if (extraParticles) {
            extra = eng::ParticleSystemQuad::create("leaf_cj1.plist");
            EXPECT_NE(extra, nullptr);
            if (extra) game->addChild(extra, 1);
        }
        AutoPlayer player({});
        std::vector<eng::InputEvent> events;
        for (int f = 0; f < 60 * 20; ++f) {
            events.clear();
            player.step(events);
            for (const auto& e : events) harness->app().inject(e);
            harness->step();
        }
        if (extra) {
            // Guards the test's own purpose: if the extra emitter made no particles, two equal
            // records would say nothing about their draws.
            EXPECT_GT(extra->getParticleCount(), 0) << "the extra emitter ran";
        }
        record = {float(game->score), float(game->thrownCount), float(game->savedCount),
                  float(game->lostCount), game->board->getPositionX()};
        for (const VegetableSprite* v : game->vegetables)
            record.insert(record.end(), {v->getPositionX(), v->getPositionY()});
        // The next number of the shared generator goes in last. One draw too many anywhere in the
        // game shifts it, even when nothing on the screen has changed yet.
        record.push_back(eng::Random::instance().nextFloat());
        TearDown();
        return record;
    };
    const std::vector<float> plain = play(false);
    ASSERT_GE(plain.size(), 5u);
    // Index 1 is thrownCount. Two games in which nothing happened would be equal as well, so the
    // plain run has to show some play first.
    EXPECT_GT(plain[1], 5.f) << "vegetables were thrown";
    // The comparison is exact, float by float, with no tolerance: the same seed and the same input
    // must give the same numbers.
    EXPECT_EQ(play(true), plain);
}

TEST_F(BaseSceneTest, AnExtraHeartsValueDamagedOutsideTheGameStartsAPlayableGame) {
    // Key 7 has no digest: a huge value once made every start allocate without end, a
    // negative one ended every game at once.
    for (const auto& [stored, hearts] :
         {std::pair{2147483647, UserData::kMostLives}, std::pair{-5, UserData::kBasicLives}}) {
        // Writes the damaged number straight into the store and then drops the shared profile, so
        // that the game loads it from there instead of keeping the good value in memory.
        // 2147483647 must be cut to kMostLives and -5 raised to kBasicLives.
        start(1, 960, 640, [stored = stored](UserData&) {
            UserData::setIntegerForKey(UserData::kExtraLives, stored);
            UserData::releaseShare();
        });
        EXPECT_EQ(game->lives, hearts) << stored;
        ASSERT_EQ(game->hearts.size(), static_cast<std::size_t>(hearts));
        const eng::Sprite* last = game->hearts.back();
        // Even the longest row of hearts has to fit, so the right edge of the last one, its centre
        // plus half its width, may not pass the window's edge.
        EXPECT_LE(last->getPositionX() + 0.5f * last->getContentSize().width, win().width);
        firstTouch();
        harness->stepSeconds(1.0);
        EXPECT_EQ(game->getGameState(), BaseScene::GameState::Running) << stored;
        TearDown();  // the next game starts from a fresh folder and profile
    }
}

// Goes past the game and edits the database itself: every known board and vegetable is switched
// off, and only the unknown kinds 99 and 77 are marked as open. The game must fall back to board
// 1, still find something to throw, and log the bad board.
TEST_F(BaseSceneTest, ADatabaseNamingABoardThatDoesNotExistPlaysWithBoardOne) {
    start(1, 480, 320, [](UserData&) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(getDataFileUtils(DBTool::kFileName).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "update gangplank_info set is_open=0;"
                               "insert into gangplank_info values(99,1,1);"
                               "update vegetables_info set is_open=0;"
                               "insert into vegetables_info values(77,1,1);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    });
    EXPECT_EQ(board()->kind, GANGPLANK_1);
    firstTouch();
    harness->stepSeconds(3.0);
    EXPECT_GT(game->thrownCount, 0);
    EXPECT_TRUE(harness->log().contains("gangplank_info names kind 99"));
}

// --- keys --------------------------------------------------------------------------------

namespace {
// A key, then long enough for a key press to come up and activate its button.
void pressKey(vt::Harness& h, eng::KeyCode k) {
    h.key(k);
    h.stepSeconds(eng::Menu::kKeyPressHold + 0.05);
}
}  // namespace

TEST_F(BaseSceneTest, BackOrMenuPausesPlayAndPressingItAgainResumes) {
    for (eng::KeyCode k : {eng::KeyCode::Back, eng::KeyCode::Menu}) {
        start();
        firstTouch();
        harness->touchUp(board()->getPosition());
        harness->stepSeconds(1.0);
        const int cues = effects(*harness, 23);
        pressKey(*harness, k);
        EXPECT_EQ(game->getGameState(), BaseScene::GameState::Paused);
        EXPECT_TRUE(game->pauseLayer->isVisible());
        EXPECT_EQ(effects(*harness, 23), cues + 1);  // the pause button's own cue
        // Nothing moves while paused, whatever keys come.
        const size_t thrown = game->thrownCount;
        harness->stepSeconds(2.0);
        EXPECT_EQ(game->thrownCount, thrown);
        pressKey(*harness, k);
        EXPECT_EQ(game->getGameState(), BaseScene::GameState::Running);
        EXPECT_FALSE(game->pauseLayer->isVisible());
        TearDown();
    }
}

TEST_F(BaseSceneTest, OnThePauseLayerTheArrowsAndEnterPressTheFocusedButton) {
    start();
    firstTouch();
    harness->touchUp(board()->getPosition());
    pressKey(*harness, eng::KeyCode::Back);
    ASSERT_EQ(game->getGameState(), BaseScene::GameState::Paused);
    PauseLayer* pause = game->pauseLayer;
    eng::Menu* menu = pause->getMenu();
    EXPECT_EQ(menu->getFocusedItem(), pause->getResumeItem());
    // Enter flips the switch, so the music has to be on beforehand for the later check to show
    // that the key reached the toggle.
    ASSERT_TRUE(UserData::getData()->musicOn);

    pressKey(*harness, eng::KeyCode::Up);
    EXPECT_EQ(menu->getFocusedItem(), pause->getMusicToggle());
    pressKey(*harness, eng::KeyCode::Enter);
    EXPECT_FALSE(UserData::getData()->musicOn);
    EXPECT_EQ(game->getGameState(), BaseScene::GameState::Paused);

    // Down takes the Up back, to RESUME; over to RESTART and back, and Enter resumes.
    pressKey(*harness, eng::KeyCode::Down);
    EXPECT_EQ(menu->getFocusedItem(), pause->getResumeItem());
    pressKey(*harness, eng::KeyCode::Left);
    EXPECT_EQ(menu->getFocusedItem(), pause->getRestartItem());
    pressKey(*harness, eng::KeyCode::Right);
    EXPECT_EQ(menu->getFocusedItem(), pause->getResumeItem());
    pressKey(*harness, eng::KeyCode::Enter);
    EXPECT_EQ(game->getGameState(), BaseScene::GameState::Running);
}

// Two offers in one game: the first is accepted with Enter and takes 15 of the 40 jems, leaving
// 25. That would pay for a second revive, so the game ends in round two because Back refused the
// offer and not for want of jems.
TEST_F(BaseSceneTest, TheReviveOfferAndTheResultTakeTheirKeys) {
    start(1, 480, 320, [](UserData& p) { p.jems = 40; });
    UserData::getData()->saveData();
    firstTouch();
    harness->touchUp(board()->getPosition());
    for (int round = 0; round < 2; ++round) {
        // Set again in each round, because the revive in the first one has filled up the hearts.
        game->lives = 1;
        placeVegetable(VEGETABLE_1, false);
        harness->step();
        ASSERT_EQ(game->getGameState(), BaseScene::GameState::Revive);
        harness->stepSeconds(0.3);  // the offer pops in
        if (round == 0) {
            // Enter takes the focused REVIVE.
            EXPECT_EQ(game->reliveLayer->getMenu()->getFocusedItem(),
                      game->reliveLayer->getReviveItem());
            pressKey(*harness, eng::KeyCode::Enter);
            EXPECT_EQ(game->getGameState(), BaseScene::GameState::Running);
            EXPECT_EQ(UserData::getData()->jems, 25);
        } else {
            // Back is SKIP: on to the result.
            pressKey(*harness, eng::KeyCode::Back);
            EXPECT_EQ(game->getGameState(), BaseScene::GameState::Ended);
        }
    }
    gameOverLayer* result = nullptr;
    for (auto* c : game->getChildren())
        if (auto* r = dynamic_cast<gameOverLayer*>(c)) result = r;
    ASSERT_NE(result, nullptr);
    harness->stepSeconds(2.0);  // every button has come in
    eng::Menu* menu = result->getMenu();
    // From RESTART (the first button) over to the shell's column: MORE is the top one.
    pressKey(*harness, eng::KeyCode::Left);
    pressKey(*harness, eng::KeyCode::Up);
    pressKey(*harness, eng::KeyCode::Up);
    pressKey(*harness, eng::KeyCode::Up);
    ASSERT_NE(menu->getFocusedItem(), nullptr);
    EXPECT_EQ(menu->getFocusedItem()->getTag(), gameOverLayer::kMoreGamesTag);
    // The calls are counted before the key, so Enter must add exactly one, and the last one
    // recorded is then the one it caused.
    const size_t calls = harness->shell().calls().size();
    pressKey(*harness, eng::KeyCode::Enter);
    ASSERT_EQ(harness->shell().calls().size(), calls + 1);
    EXPECT_EQ(harness->shell().calls().back().command, "MoreGame");

    // Back leaves the result as its menu button does: the front end's music starts.
    const int frontMusic = harness->audioCount("playBackgroundMusic", "index1.mp3");
    pressKey(*harness, eng::KeyCode::Back);
    EXPECT_EQ(harness->audioCount("playBackgroundMusic", "index1.mp3"), frontMusic + 1);
}

// The game fades its own trails and uses faded ones again; a trail must still look, frame by
// frame, like one left by getMotion (a fade in a sequence of actions), and a used one must
// carry nothing of its last owner (a ball's tint on a vegetable's trail).
TEST_F(BaseSceneTest, TrailsFadeLikeTheMotionsTrailAndComeBackClean) {
    start();
    firstTouch();
    game->spawnInterval = 1e6f;
    ballSprite* ball = placeBall(BALL_2, false);
    VegetableSprite* veg = placeVegetable(VEGETABLE_3, false);
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(veg, nullptr);
    // Hovering in mid-air, far from the board.
    ball->setPosition(0.3f * win().width, 0.7f * win().height);
    veg->setPosition(0.7f * win().width, 0.7f * win().height);
    // Paused, the game leaves no trails of its own, and the ones left still fade.
    game->pauseSelector(nullptr);
    harness->step();
    ASSERT_EQ(game->getGameState(), BaseScene::GameState::Paused);

    // Lists the trails in the order of the batch's children, which is what lets the tests below
    // pair the first new one with the ball and the second with the vegetable.
    auto trailsNow = [&] {
        std::vector<eng::Node*> out;
        for (eng::Node* n : game->vegetableBatch->getChildren())
            if (n->getTag() == BaseScene::kTrailTag) out.push_back(n);
        return out;
    };
    // Returns the trails that are not in the earlier list. They are held by RefPtr, so a trail can
    // still be asked for its parent and its looks after it has left the batch.
    auto newOnes = [&](const std::vector<eng::Node*>& before) {
        std::vector<eng::RefPtr<eng::Node>> out;
        for (eng::Node* n : trailsNow())
            if (std::find(before.begin(), before.end(), n) == before.end()) out.emplace_back(n);
        return out;
    };
    std::vector<eng::Node*> before = trailsNow();
    game->updateMotionOfBall(0.03f);
    std::vector<eng::RefPtr<eng::Node>> mine = newOnes(before);  // the ball's, the vegetable's
    ASSERT_EQ(mine.size(), 2u);
    // The list is taken again so that the game's own two trails count as old and only those from
    // getMotion are found as the reference.
    before = trailsNow();
    std::vector<eng::Node*> handedBack;
    // Called by getMotion's trail when its fade is over. It takes the trail off the batch and
    // notes it, and two notes tell the loop below that both reference trails are done.
    auto collect = [&](eng::Node* n) {
        handedBack.push_back(n);
        game->vegetableBatch->removeChild(n, true);
    };
    ball->getMotion(game, game->vegetableBatch, collect);
    veg->getMotion(game, game->vegetableBatch, collect);
    std::vector<eng::RefPtr<eng::Node>> reference = newOnes(before);
    ASSERT_EQ(reference.size(), 2u);

    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(mine[i]->getOpacity(), reference[i]->getOpacity());
        EXPECT_EQ(mine[i]->getColor(), reference[i]->getColor());
        EXPECT_EQ(mine[i]->getPosition(), reference[i]->getPosition());
        EXPECT_EQ(mine[i]->getBoundingBox().size, reference[i]->getBoundingBox().size);
        EXPECT_EQ(mine[i]->getZOrder(), reference[i]->getZOrder());
    }
    int frames = 0;
    // Both kinds must leave the batch in the same frame, and until then their opacity must agree
    // in every frame. The limit of 60 frames ends the loop if a trail is never handed back.
    while (handedBack.size() < 2 && frames < 60) {
        harness->step();
        ++frames;
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(testing::Message() << "trail " << i << ", frame " << frames);
            const bool referenceGone = reference[i]->getParent() == nullptr;
            EXPECT_EQ(mine[i]->getParent() == nullptr, referenceGone);
            if (!referenceGone) {
                EXPECT_EQ(mine[i]->getOpacity(), reference[i]->getOpacity());
            }
        }
    }
    EXPECT_EQ(frames, 12) << "0.2 s at 60 frames a second";

    // The next trails are the faded sprites, looking as new ones do.
    before = trailsNow();
    // Both of the game's first trails have faded by now and are free, so the next two must be the
    // same objects and not new sprites.
    game->updateMotionOfBall(0.03f);
    std::vector<eng::RefPtr<eng::Node>> again = newOnes(before);
    ASSERT_EQ(again.size(), 2u);
    for (const auto& n : again)
        EXPECT_TRUE(n.get() == mine[0].get() || n.get() == mine[1].get()) << "a used trail";
    before = trailsNow();
    // A second pair from getMotion shows how a new trail looks now, as a measure for the used
    // sprites.
    ball->getMotion(game, game->vegetableBatch, collect);
    veg->getMotion(game, game->vegetableBatch, collect);
    std::vector<eng::RefPtr<eng::Node>> fresh = newOnes(before);
    ASSERT_EQ(fresh.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again[i]->getOpacity(), fresh[i]->getOpacity());
        EXPECT_EQ(again[i]->getColor(), fresh[i]->getColor());
        EXPECT_EQ(again[i]->getPosition(), fresh[i]->getPosition());
        EXPECT_EQ(again[i]->getBoundingBox().size, fresh[i]->getBoundingBox().size);
    }
    // Either sprite may be the one that was the ball's trail before, so plain white here shows
    // that the ball's tint was taken off when it was used again.
    EXPECT_EQ(again[1]->getColor(), (eng::Color3B{255, 255, 255})) << "the vegetable's trail";
}
