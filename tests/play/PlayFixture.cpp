// The challenge game's fixture (PlayFixture.h).
#include "PlayFixture.h"

#include "AutoPlayer.h"
#include "BaseScene.h"
#include "DBTool.h"
#include "GangPlankSprite.h"
#include "UserData.h"
#include "VegetableSprite.h"
#include "ballSprite.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteBatchNode.h"
#include "infiniteScene.h"

// Some tests call this at the end of each loop round and GoogleTest calls it again afterwards, so
// each step must bear being repeated. The harness goes before the profile and database it ran on.
void PlayFixture::TearDown() {
    harness.reset();
    UserData::releaseShare();
    DBTool::shareddatarelease();
}

void PlayFixture::start(int stage, int width, int height,
                        const std::function<void(UserData&)>& setup) {
    // Passed as a function because the scene may be built only once the harness, seed and profile
    // are in place.
    startScene([stage] { return makeChallengeScene(stage); }, width, height, setup);
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->board, nullptr);
}

void PlayFixture::startScene(const std::function<eng::Scene*()>& make, int width, int height,
                             const std::function<void(UserData&)>& setup) {
    vt::HarnessOptions o;
    o.width = width;
    o.height = height;
    o.render = render;
    o.dataDir = dataDir;
    // The previous harness goes first: its teardown points the engine back at the
    // user's own folders, which must not happen after the new one has set its own.
    harness.reset();
    harness = std::make_unique<vt::Harness>(o);
    // A fixed seed, set before the scene is built, makes its random draws repeat from run to run.
    eng::Random::instance().seed(7);
    ASSERT_TRUE(harness->freshProfile());
    // Runs before make(), so the scene is built from the changed profile.
    setup(*UserData::getData());
    harness->run(make());
    harness->step();
    game = AutoPlayer::findGame();
}

void PlayFixture::start(int stage, int width, int height) {
    start(stage, width, height, [](UserData&) {});
}

eng::Size PlayFixture::win() const {
    return eng::Director::getInstance()->getWinSize();
}

GangPlankSprite* PlayFixture::board() const {
    return game->board;
}

// Presses at the board's position without releasing, then steps one frame so that the game handles
// the touch.
void PlayFixture::firstTouch() {
    harness->touchDown(board()->getPosition());
    harness->step();
}

VegetableSprite* PlayFixture::placeVegetable(int kind, bool onBoard, float x) {
    VegetableSprite* v = VegetableSprite::vegetableFactory(kind);
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // null returned.
    EXPECT_NE(v, nullptr);
    if (!v) return nullptr;
    // With the anchor at the bottom centre, the y set below is the height of the feet.
    v->setAnchorPoint({0.5f, 0.f});
    v->setActionManager(game->vegetableClock);
    v->setArray(kind);
    v->jumpKind = 1;
    v->direction = 1;
    v->leapSpan = 0.4f * win().width;
    // A negative x, the default, means the board's own x.
    const float bx = x >= 0.f ? x : board()->getPositionX();
    const float top = board()->baseY + board()->getContentSize().height * 0.5f;
    // Off the board the feet go one full height below the window's bottom edge, so a sprite 40
    // high stands at -40 with its top at 0.
    v->setPosition(bx, onBoard ? top : -v->getContentSize().height);
    game->vegetableBatch->addChild(v);
    // This reference goes with the entry in game->vegetables, so the sprite outlives its removal
    // from the batch.
    v->retain();
    game->vegetables.push_back(v);
    return v;
}

ballSprite* PlayFixture::placeBall(int kind, bool onBoard) {
    ballSprite* b = ballSprite::ballFactory(kind);
    EXPECT_NE(b, nullptr);
    if (!b) return nullptr;
    // Unlike a vegetable, the ball is placed at baseY itself, not at the board's top edge.
    b->setPosition(board()->getPositionX(), onBoard ? board()->baseY : -b->getContentSize().height);
    game->hudBatch->addChild(b, -2);
    b->retain();
    game->balls.push_back(b);
    return b;
}
