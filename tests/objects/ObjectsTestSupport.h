// Shared set-up of the game-object tests: a fresh director at a chosen design size with a
// running scene, the small fixture atlas of this folder in the frame cache, and a batch
// node on its texture. Time advances only through the director's real frame step, so the
// tests see what the actions and timers really do.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace objects_test {

inline const char* fixtureDir() {
    return VEG_SOURCE_DIR "/tests/objects/fixtures";
}

class ObjectsTest : public ::testing::Test {
  protected:
    void SetUp() override { useScreen(480.f, 320.f); }

    void TearDown() override {
        eng::Director::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        eng::AutoreleasePool::instance().drain();
    }

    // A new director at the design size W x H, the atlas loaded and an empty scene running.
    void useScreen(float w, float h) {
        eng::Director::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        eng::FileUtils::getInstance()->setResourceRoot(fixtureDir());
        eng::Director* director = eng::Director::getInstance();
        director->setDesignResolutionSize(w, h);
        ASSERT_TRUE(
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("objects_fixture.plist"));
        scene = eng::Scene::create();
        director->runWithScene(scene);
        batch = eng::SpriteBatchNode::create("objects_fixture.png");
        ASSERT_NE(batch, nullptr);
        scene->addChild(batch);
        director->mainLoopStep(0.f, nullptr);
    }

    // Runs `seconds` of frames of `dt` each (the last one shortened to land on the time).
    static void step(float seconds, float dt = 1.f / 60.f) {
        eng::Director* director = eng::Director::getInstance();
        double left = seconds;
        while (left > 1e-7) {
            const float d = static_cast<float>(std::min<double>(dt, left));
            director->mainLoopStep(d, nullptr);
            left -= d;
        }
    }

    static eng::SpriteFrame* frame(const std::string& name) {
        return eng::SpriteFrameCache::getInstance()->findSpriteFrame(name);
    }

    // Does the sprite show the atlas frame of that name?
    static bool shows(const eng::Sprite* sprite, const std::string& name) {
        eng::SpriteFrame* f = frame(name);
        return sprite && f && sprite->isFrameDisplayed(f);
    }

    eng::Scene* scene = nullptr;            // owned by the director
    eng::SpriteBatchNode* batch = nullptr;  // owned by the scene
};

}  // namespace objects_test
