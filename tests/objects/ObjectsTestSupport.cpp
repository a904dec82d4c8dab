// The game-object tests' set-up (ObjectsTestSupport.h).
#include "ObjectsTestSupport.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "harness/DirectorSteps.h"

namespace objects_test {

// Builds and removes the small world in which each game-object test runs. SetUp goes through
// useScreen, so a test that calls useScreen again gets a new director, frame cache, scene and
// batch, and must not use nodes or frames taken earlier. Names are looked up in the current cache.
void ObjectsTest::SetUp() {
    useScreen(480.f, 320.f);
}

void ObjectsTest::TearDown() {
    eng::Director::destroyInstance();
    eng::SpriteFrameCache::destroyInstance();
    eng::AutoreleasePool::instance().drain();
}

void ObjectsTest::useScreen(float w, float h) {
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
    // A frame of zero length is run before the test body, so no time has passed when it starts.
    director->mainLoopStep(0.f, nullptr);
}

void ObjectsTest::step(float seconds, float dt) {
    vt::stepDirector(seconds, dt);
}

eng::SpriteFrame* ObjectsTest::frame(const std::string& name) {
    return eng::SpriteFrameCache::getInstance()->findSpriteFrame(name);
}

bool ObjectsTest::shows(const eng::Sprite* sprite, const std::string& name) {
    eng::SpriteFrame* f = frame(name);
    // A null sprite or an unknown frame name counts as not shown.
    return sprite && f && sprite->isFrameDisplayed(f);
}

}  // namespace objects_test
