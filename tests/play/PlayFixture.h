// A challenge game on the headless harness: a fresh profile and database in a temporary
// writable folder, a seeded random source, the stage running, and helpers that put objects
// exactly where a case needs them. Compiled once (PlayFixture.cpp).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Types.h"
#include "harness/Harness.h"

namespace eng {
class Scene;
}
class BaseScene;
class GangPlankSprite;
class UserData;
class VegetableSprite;
class ballSprite;

class PlayFixture : public ::testing::Test {
  protected:
    void TearDown() override;

    // Starts a stage at a window size; `setup` may change the fresh profile before the game is
    // built.
    void start(int stage, int width, int height, const std::function<void(UserData&)>& setup);
    // Starts the scene `make` gives; `game` is its play layer, if it has one.
    void startScene(const std::function<eng::Scene*()>& make, int width, int height,
                    const std::function<void(UserData&)>& setup);
    void start(int stage = 1, int width = 480, int height = 320);

    eng::Size win() const;
    GangPlankSprite* board() const;

    // The first touch, away from every button.
    void firstTouch();

    // A vegetable placed by hand; `onBoard` puts its feet on the board's top edge.
    VegetableSprite* placeVegetable(int kind, bool onBoard, float x = -1.f);

    ballSprite* placeBall(int kind, bool onBoard);

    std::unique_ptr<vt::Harness> harness;
    BaseScene* game = nullptr;
    bool render = false;  // draw the frames (for cases that look at pixels)
    std::string dataDir;  // "": a fresh folder; else this one, kept after the game
};
