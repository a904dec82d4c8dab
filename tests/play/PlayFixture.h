// A challenge game on the headless harness: a fresh profile and database in a temporary
// writable folder, a seeded random source, the stage running, and helpers that put objects
// exactly where a case needs them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
#include "harness/Harness.h"
#include "infiniteScene.h"

class PlayFixture : public ::testing::Test {
  protected:
    void TearDown() override {
        harness.reset();
        UserData::releaseShare();
        DBTool::shareddatarelease();
    }

    // Starts a stage at a window size; `setup` may change the fresh profile before the game is
    // built.
    template <class Setup>
    void start(int stage, int width, int height, Setup setup) {
        startScene([stage] { return makeChallengeScene(stage); }, width, height, setup);
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->board, nullptr);
    }
    // Starts the scene `make` gives; `game` is its play layer, if it has one.
    template <class Make, class Setup>
    void startScene(Make make, int width, int height, Setup setup) {
        vt::HarnessOptions o;
        o.width = width;
        o.height = height;
        o.render = render;
        o.dataDir = dataDir;
        // The previous harness goes first: its teardown points the engine back at the
        // user's own folders, which must not happen after the new one has set its own.
        harness.reset();
        harness = std::make_unique<vt::Harness>(o);
        eng::Random::instance().seed(7);
        ASSERT_TRUE(harness->freshProfile());
        setup(*UserData::getData());
        harness->run(make());
        harness->step();
        game = AutoPlayer::findGame();
    }
    void start(int stage = 1, int width = 480, int height = 320) {
        start(stage, width, height, [](UserData&) {});
    }

    eng::Size win() const { return eng::Director::getInstance()->getWinSize(); }
    GangPlankSprite* board() const { return game->board; }

    // The first touch, away from every button.
    void firstTouch() {
        harness->touchDown(board()->getPosition());
        harness->step();
    }

    // A vegetable placed by hand; `onBoard` puts its feet on the board's top edge.
    VegetableSprite* placeVegetable(int kind, bool onBoard, float x = -1.f) {
        VegetableSprite* v = VegetableSprite::vegetableFactory(kind);
        EXPECT_NE(v, nullptr);
        if (!v) return nullptr;
        v->setAnchorPoint({0.5f, 0.f});
        v->setActionManager(game->vegetableClock);
        v->setArray(kind);
        v->jumpKind = 1;
        v->direction = 1;
        v->leapSpan = 0.4f * win().width;
        const float bx = x >= 0.f ? x : board()->getPositionX();
        const float top = board()->baseY + board()->getContentSize().height * 0.5f;
        v->setPosition(bx, onBoard ? top : -v->getContentSize().height);
        game->vegetableBatch->addChild(v);
        v->retain();
        game->vegetables.push_back(v);
        return v;
    }

    ballSprite* placeBall(int kind, bool onBoard) {
        ballSprite* b = ballSprite::ballFactory(kind);
        EXPECT_NE(b, nullptr);
        if (!b) return nullptr;
        b->setPosition(board()->getPositionX(),
                       onBoard ? board()->baseY : -b->getContentSize().height);
        game->hudBatch->addChild(b, -2);
        b->retain();
        game->balls.push_back(b);
        return b;
    }

    std::unique_ptr<vt::Harness> harness;
    BaseScene* game = nullptr;
    bool render = false;  // draw the frames (for cases that look at pixels)
    std::string dataDir;  // "": a fresh folder; else this one, kept after the game
};
