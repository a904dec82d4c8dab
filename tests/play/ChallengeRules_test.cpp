// Finer rules of a challenge game on the headless harness: the squash of a landing, the
// scenery's draw order and cloud wrap-around, the removal callback by tag, the revive's
// effect on the board, the two ways out of a revive offer and the bomb that ends a game.
#include <gtest/gtest.h>

#include "BaseScene.h"
#include "CommonTools.h"
#include "GangPlankSprite.h"
#include "ParallaxNodeExtras.h"
#include "PlayFixture.h"
#include "UserData.h"
#include "VegetableSprite.h"
#include "ballSprite.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/DrawNode.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "gameOverLayer.h"
#include "harness/Harness.h"
#include "magicBottle.h"
#include "mission_reliveLayer.h"

using eng::Vec2;

namespace {
int effects(const vt::Harness& h, int cue) {
    return h.audioCount("playEffect", "sound" + std::to_string(cue) + ".mp3");
}
bool showsResult(BaseScene* game) {
    for (auto* c : game->getChildren())
        if (dynamic_cast<gameOverLayer*>(c)) return true;
    return false;
}
int fullHearts(BaseScene* game) {
    int full = 0;
    for (auto* h : game->hearts) full += h->isVisible() ? 1 : 0;
    return full;
}
}  // namespace

using ChallengeRules = PlayFixture;

TEST_F(ChallengeRules, ASavedVegetableIsSquashedForAMomentOnly) {
    start();
    firstTouch();
    VegetableSprite* v = placeVegetable(VEGETABLE_1, true);
    v->retain();
    harness->step();
    ASSERT_TRUE(v->isSaved);
    harness->stepSeconds(0.2);
    EXPECT_FLOAT_EQ(v->getScaleY(), 1.f);
    v->release();
}

TEST_F(ChallengeRules, CloudsDriftInFrontOfTheCliffsAndComeBackFromTheRight) {
    for (int stage = 1; stage <= 3; ++stage) {
        start(stage, 480, 320, [](UserData&) {});
        ASSERT_NE(game->sceneryBatch, nullptr);
        ASSERT_NE(game->parallax, nullptr);
        EXPECT_GT(game->parallax->getZOrder(), game->sceneryBatch->getZOrder()) << stage;
        TearDown();
    }

    start();
    const float W = win().width;
    game->playBack_could(0.f);
    ASSERT_FALSE(game->clouds.empty());
    // A cloud whose x in the window is just past minus its width moves 2 W to the right;
    // one just short of it stays.
    for (float margin : {-1.f, 1.f}) {
        eng::Node* cloud = game->clouds.front();
        const float cw = cloud->getContentSize().width;
        const float worldX = game->parallax->convertToWorldSpace(cloud->getPosition()).x;
        game->parallax->incrementOffset(Vec2(-cw + margin - worldX, 0), cloud);
        const float before = game->parallax->convertToWorldSpace(cloud->getPosition()).x;
        ASSERT_NEAR(before, -cw + margin, 1e-2f);
        game->playBack_could(0.f);
        const float after = game->parallax->convertToWorldSpace(cloud->getPosition()).x;
        EXPECT_NEAR(after - before, margin < 0 ? 2.f * W : 0.f, 1e-2f) << "margin " << margin;
    }
}

TEST_F(ChallengeRules, ReleaseAnimateRemovesEachShortLivedNodeFromItsOwner) {
    start();
    firstTouch();
    game->lives = 2;
    struct Case {
        int tag;
        eng::Node* owner;
    } cases[] = {
        {BaseScene::kStarTag, game->boardBatch},
        {BaseScene::kExplosionTag, game->boardBatch},
        {BaseScene::kTrailTag, game->vegetableBatch},
        {BaseScene::kSoulTag, game->hudBatch},
        {BaseScene::kFlyingCoinTag, game->hudBatch},
        {BaseScene::kFlyingHeartTag, game->hudBatch},
        {BaseScene::kLayerChildTag, game},
    };
    for (const Case& c : cases) {
        eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("pb_xin.png");
        ASSERT_NE(s, nullptr);
        c.owner->addChild(s, 0, c.tag);
        s->runAction(eng::MoveBy::create(5.f, Vec2(10, 0)));
        game->releaseAnimate(s);
        EXPECT_EQ(s->getParent(), nullptr) << "tag " << c.tag;
    }
    // A heart that flew home leaves the hearts showing exactly `lives`.
    EXPECT_EQ(fullHearts(game), 2);
}

TEST_F(ChallengeRules, AReviveEndsThePanAfreshAndTheBoardEndsAtItsOwnLength) {
    start(1, 480, 320, [](UserData& p) { p.jems = 20; });
    firstTouch();
    game->spawnInterval = 1e6f;
    game->bottleTimer = -1e6f;
    const float full = board()->fullWidth;
    board()->isPan = true;
    board()->shakeCount = 3;
    game->lives = 1;
    placeVegetable(VEGETABLE_1, false);
    harness->step();
    ASSERT_EQ(game->getGameState(), BaseScene::GameState::Revive);
    game->useRelive_menuSelector(game->reliveLayer->getReviveItem());
    harness->step();
    ASSERT_EQ(game->getGameState(), BaseScene::GameState::Running);
    EXPECT_FALSE(board()->isPan);
    EXPECT_EQ(board()->shakeCount, 0);
    EXPECT_EQ(fullHearts(game), game->lives);
    // The look of board kind 10, at its length.
    EXPECT_NEAR(board()->getContentSize().width, 0.7f * full, 0.5f);
    ASSERT_NE(board()->rightCap, nullptr);
    EXPECT_TRUE(board()->rightCap->isVisible());
    EXPECT_FLOAT_EQ(board()->rightCap->getPositionX(), board()->getContentSize().width);
    harness->stepSeconds(10.5);
    EXPECT_FALSE(board()->isProtected);
    EXPECT_NEAR(board()->getContentSize().width, 0.5f * full, 0.5f);
    // The jems paid are saved.
    UserData::releaseShare();
    EXPECT_EQ(UserData::getData()->jems, 5);
}

// The three ways out of a revive offer and a flying bomb's fuse: declining stops it, the
// countdown's end and a revive resume it.
TEST_F(ChallengeRules, TheWaysOutOfTheReviveOfferAndTheFuse) {
    enum Way { Skip, Expire, Revive };
    for (Way way : {Skip, Expire, Revive}) {
        start(1, 480, 320, [](UserData& p) {
            p.jems = 20;
            eng::UserDefault::getInstance()->setBoolForKey(UserData::kFirstReviveKey,
                                                           true);
        });
        firstTouch();
        ballSprite* bomb = placeBall(BALL_5, false);
        bomb->setPosition(0.1f * win().width, win().height);
        bomb->runAction(eng::MoveBy::create(20.f, Vec2(0, -0.5f * win().height)));
        UserData::getData()->bombEffectId =
            eng::AudioEngine::getInstance()->playEffect("sound19.mp3");
        game->lives = 1;
        placeVegetable(VEGETABLE_1, false);
        const int pauses = harness->audioCount("pauseEffect");
        harness->step();
        ASSERT_EQ(game->getGameState(), BaseScene::GameState::Revive);
        EXPECT_EQ(harness->audioCount("pauseEffect") - pauses, 1);
        const int stops = harness->audioCount("stopEffect");
        const int resumes = harness->audioCount("resumeEffect");
        auto press = [&](eng::MenuItem* item) {
            harness->stepSeconds(1.0);  // the offer has come in
            const eng::Size s = item->getContentSize();
            harness->tap(item->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
            harness->step();
        };
        if (way == Skip) press(game->reliveLayer->getSkipItem());
        if (way == Expire) harness->stepSeconds(mission_reliveLayer::kCountdownSeconds + 0.5);
        if (way == Revive) press(game->reliveLayer->getReviveItem());
        EXPECT_EQ(game->getGameState(),
                  way == Revive ? BaseScene::GameState::Running : BaseScene::GameState::Ended)
            << way;
        EXPECT_EQ(game->reliveLayer, nullptr);
        EXPECT_EQ(showsResult(game), way != Revive);
        EXPECT_EQ(harness->audioCount("stopEffect") - stops, way == Skip ? 1 : 0) << way;
        EXPECT_EQ(harness->audioCount("resumeEffect") - resumes, way == Skip ? 0 : 1) << way;
        TearDown();
    }
}

TEST_F(ChallengeRules, ABombOnAPlainBoardHidesItAndStopsPlayBeforeTheOffer) {
    start();
    firstTouch();
    harness->stepSeconds(2.0);
    const int lives = game->lives;
    placeBall(BALL_5, true);
    harness->step();
    EXPECT_FALSE(board()->isVisible());
    EXPECT_EQ(effects(*harness, 13), 1);
    EXPECT_FALSE(game->isScheduled("frame"));
    EXPECT_FALSE(game->isScheduled("trail"));
    EXPECT_EQ(game->reliveLayer, nullptr);  // the explosion plays first
    const int thrown = game->thrownCount;
    harness->stepSeconds(2.0);
    EXPECT_NE(game->reliveLayer, nullptr);
    EXPECT_EQ(game->getGameState(), BaseScene::GameState::Revive);
    EXPECT_EQ(game->thrownCount, thrown);
    EXPECT_EQ(game->lives, lives);
}

// Empty item lists from the database still give a playable game: plain and spoiled
// vegetables, no owned props.
TEST_F(ChallengeRules, EmptyItemListsStillPlay) {
    start();
    firstTouch();
    game->ownedVegetables.clear();
    game->ownedProps.clear();
    game->lives = 1000;
    harness->stepSeconds(30.0);
    EXPECT_GT(game->thrownCount, 10);
    for (auto* v : game->vegetables)
        EXPECT_TRUE(v->kind == VEGETABLE_1 || v->kind == VEGETABLE_15) << v->kind;
}

// A stretch ball caught while the board is a frying pan must not crop the pan past its own
// frame (that would draw neighbouring atlas pixels); the pan's shake-off sets the length.
TEST_F(ChallengeRules, AStretchCaughtWithThePanKeepsThePanWithinItsFrame) {
    start();
    firstTouch();
    game->spawnInterval = 1e6f;
    magicBottle* bottle = magicBottle::createWithSpriteFrameName("pb_item_magic.png");
    ASSERT_NE(bottle, nullptr);
    bottle->setPosition(board()->getPosition());
    game->hudBatch->addChild(bottle, 1);
    bottle->retain();
    game->bottles.push_back(bottle);
    harness->step();
    ASSERT_TRUE(board()->isPan);
    EXPECT_EQ(effects(*harness, 1), 1);
    eng::SpriteFrame* pan = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("60.png");
    ASSERT_NE(pan, nullptr);
    const float panWidth = pan->getRect().size.width;
    EXPECT_FLOAT_EQ(board()->getContentSize().width, panWidth);

    placeBall(BALL_2, true);
    harness->step();
    EXPECT_TRUE(board()->isStretched);
    EXPECT_LE(board()->getContentSize().width, panWidth);
}

// The stages' choice of kind: specials only through the one-in-ten branch, spoiled ones one
// time in twenty, everything else plain.
TEST_F(ChallengeRules, TheStageChoosesKindsByTheOwnedList) {
    start();
    struct Case {
        int owned;
        float ownedShare;
    } cases[] = {{VEGETABLE_1, 0.95f}, {VEGETABLE_12, 0.095f}, {VEGETABLE_5, 0.855f}};
    for (const Case& c : cases) {
        Vegetable only{};
        only.id = c.owned;
        game->ownedVegetables = {only};
        const int n = 40000;
        int owned = 0, spoiled = 0, plain = 0;
        for (int i = 0; i < n; ++i) {
            const int k = game->chooseKind();
            if (k == VEGETABLE_15)
                ++spoiled;
            else if (k == c.owned)
                ++owned;
            else if (k == VEGETABLE_1)
                ++plain;
        }
        EXPECT_EQ(owned + spoiled + plain, n) << c.owned;
        EXPECT_NEAR(spoiled / double(n), 0.05, 0.006) << c.owned;
        EXPECT_NEAR(owned / double(n), c.ownedShare, 0.01) << c.owned;
    }
}

// A bomb just after a wave ended takes the pending end of the bonus music with it; a revive
// must still bring the music back and restart play.
TEST_F(ChallengeRules, AReviveAfterABombRestartsPlayAndTheMusic) {
    start(1, 480, 320, [](UserData& p) { p.jems = 20; });
    firstTouch();
    game->spawnInterval = 1e6f;
    game->waveTimer = 25.f;
    harness->step();
    ASSERT_EQ(game->wave, 1);
    EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.f);
    placeBall(BALL_5, true);
    harness->step();
    harness->stepSeconds(2.0);
    ASSERT_NE(game->reliveLayer, nullptr);
    game->useRelive_menuSelector(game->reliveLayer->getReviveItem());
    harness->step();
    ASSERT_EQ(game->getGameState(), BaseScene::GameState::Running);
    EXPECT_TRUE(board()->isVisible());
    EXPECT_TRUE(board()->isProtected);
    EXPECT_TRUE(game->isScheduled("frame"));
    EXPECT_TRUE(game->isScheduled("trail"));
    harness->stepSeconds(3.0);
    EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance()->getBackgroundMusicVolume(), 1.f);
}

// A spoiled vegetable caught costs a heart, resets the combo, blinks the red frame and
// shortens the board unless it is a pan; it is never roasted and scores nothing itself.
TEST_F(ChallengeRules, ACaughtSpoiledVegetableCostsAHeart) {
    for (bool pan : {false, true}) {
        start();
        firstTouch();
        game->spawnInterval = 1e6f;
        board()->isPan = pan;
        game->combo = 4;
        const float width = board()->getContentSize().width;
        const int lives = game->lives, score = game->score;
        VegetableSprite* v = placeVegetable(VEGETABLE_15, true);
        harness->step();
        EXPECT_TRUE(v->isSaved);
        EXPECT_EQ(game->lives, lives - 1) << pan;
        EXPECT_EQ(game->combo, 0);
        EXPECT_EQ(game->score, score);
        EXPECT_EQ(effects(*harness, 17), 0) << "never roasted";
        // The landing's growth comes first, then the shortening.
        EXPECT_NEAR(board()->getContentSize().width, pan ? width : 1.05f * 0.7f * width, 0.5f)
            << pan;
        EXPECT_EQ(game->vegetables.size(), 1u);
        harness->stepSeconds(1.0);
        EXPECT_FALSE(game->redFrame->isVisible());
        TearDown();
    }
}

// Landings widen the board by 5 % while it is at most 0.7 of its frame (a kind-4 board up to
// the whole frame); a pan or a protected board keeps its length.
TEST_F(ChallengeRules, LandingsGrowTheBoardUpToItsKindsLimit) {
    struct Case {
        int kind;
        float share;
        bool pan, protect;
        float expected;
    } cases[] = {
        {GANGPLANK_1, 0.70f, false, false, 0.735f}, {GANGPLANK_1, 0.71f, false, false, 0.71f},
        {GANGPLANK_4, 0.98f, false, false, 1.0f},   {GANGPLANK_1, 0.5f, true, false, 0.5f},
        {GANGPLANK_1, 0.5f, false, true, 0.5f},
    };
    start();
    firstTouch();
    game->spawnInterval = 1e6f;
    const float full = board()->fullWidth;
    for (const Case& c : cases) {
        board()->kind = c.kind;
        board()->isPan = c.pan;
        board()->isProtected = c.protect;
        board()->setMiddleWidth(c.share * full);
        placeVegetable(VEGETABLE_1, true);
        harness->step();
        EXPECT_NEAR(board()->getContentSize().width, c.expected * full, 0.5f)
            << c.kind << " at " << c.share << (c.pan ? " pan" : "") << (c.protect ? " safe" : "");
    }
}

// A heart vegetable gives a heart back only while one is missing; the heart flies to its slot
// and the display then shows exactly `lives`.
TEST_F(ChallengeRules, AHeartVegetableFillsAMissingHeartOnly) {
    start();
    firstTouch();
    game->spawnInterval = 1e6f;
    const int full = game->lives;
    for (int missing : {1, 0}) {
        game->lives = full - missing;
        livechange(game->lives, game->hearts);
        const int cue8 = effects(*harness, 8);
        placeVegetable(VEGETABLE_14, true);
        harness->step();
        EXPECT_EQ(effects(*harness, 8), cue8 + 1);
        EXPECT_EQ(game->lives, full) << missing;
        int flying = 0;
        for (auto* c : game->hudBatch->getChildren())
            flying += c->getTag() == BaseScene::kFlyingHeartTag ? 1 : 0;
        EXPECT_EQ(flying, missing);
        harness->stepSeconds(0.6);
        EXPECT_EQ(fullHearts(game), full) << missing;
    }
}

// Every heart that is won (the end of a wave, a heart vegetable, a heart ball) flies from the
// board into the slot it fills in the heart row along the bottom.
TEST_F(ChallengeRules, EveryHeartWonFliesIntoItsSlotInTheHeartRow) {
    enum Source { WaveEnd, HeartVegetable, HeartBall };
    for (Source source : {WaveEnd, HeartVegetable, HeartBall}) {
        start();
        firstTouch();
        game->spawnInterval = 1e6f;
        game->lives = static_cast<int>(game->hearts.size()) - 2;
        livechange(game->lives, game->hearts);
        const Vec2 slot = game->hearts[static_cast<size_t>(game->lives)]->getPosition();
        if (source == WaveEnd) game->waveTimer = 25.f;
        if (source == HeartVegetable) placeVegetable(VEGETABLE_14, true);
        if (source == HeartBall) placeBall(BALL_6, true);
        harness->step();

        eng::Node* heart = nullptr;
        for (auto* c : game->hudBatch->getChildren())
            if (c->getTag() == BaseScene::kFlyingHeartTag) heart = c;
        ASSERT_NE(heart, nullptr) << source;
        EXPECT_LT(heart->getPositionY(), 0.3f * win().height) << source;
        heart->retain();
        for (int frame = 0; frame < 60 && heart->getParent(); ++frame) harness->step();
        EXPECT_EQ(heart->getParent(), nullptr) << source;
        EXPECT_NEAR(heart->getPositionX(), slot.x, 0.5f) << source;
        EXPECT_NEAR(heart->getPositionY(), slot.y, 0.5f) << source;
        heart->release();
        TearDown();
    }
}

// Every frame and file a stage names exists: building and playing a stage logs no missing one.
TEST_F(ChallengeRules, EveryStageFindsAllItsImages) {
    for (int stage = 1; stage <= 4; ++stage) {
        start(stage, 960, 640, [](UserData&) {});
        firstTouch();
        game->lives = 1000;
        harness->stepSeconds(8.0);
        EXPECT_EQ(harness->log().count("Invalid spriteFrameName"), 0) << "stage " << stage;
        for (const auto& line : harness->log().lines())
            EXPECT_EQ(line.text.find("missing"), std::string::npos) << line.text;
        TearDown();
    }
}
