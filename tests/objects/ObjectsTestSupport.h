// Shared set-up of the game-object tests: a fresh director at a chosen design size with a
// running scene, the small fixture atlas of this folder in the frame cache, and a batch
// node on its texture. Time advances only through the director's real frame step, so the
// tests see what the actions and timers really do. Compiled once (ObjectsTestSupport.cpp).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/Scene.h"
#include "engine/SpriteBatchNode.h"

namespace eng {
class Sprite;
class SpriteFrame;
}  // namespace eng

namespace objects_test {

inline const char* fixtureDir() {
    return VEG_SOURCE_DIR "/tests/objects/fixtures";
}

class ObjectsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new director at the design size W x H, the atlas loaded and an empty scene running.
    void useScreen(float w, float h);

    // Runs `seconds` of frames of `dt` each (the last one shortened to land on the time).
    static void step(float seconds, float dt = 1.f / 60.f);

    static eng::SpriteFrame* frame(const std::string& name);

    // Does the sprite show the atlas frame of that name?
    static bool shows(const eng::Sprite* sprite, const std::string& name);

    eng::Scene* scene = nullptr;            // owned by the director
    eng::SpriteBatchNode* batch = nullptr;  // owned by the scene
};

}  // namespace objects_test
