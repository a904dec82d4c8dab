// The engine tests' clean director (EngineFixture.h).
#include "EngineFixture.h"

#include "engine/Ref.h"

namespace engtest {

// Replaces the director and drains the autorelease pool around each test, so that scenes and nodes
// do not carry over, and steps the main loop without a renderer.
void EngineFixture::SetUp() {
    eng::Director::destroyInstance();
    eng::AutoreleasePool::instance().drain();
    director()->setDesignResolutionSize(480, 320);
    director()->setFrameSize(960, 640);
}

void EngineFixture::TearDown() {
    eng::Director::destroyInstance();
    eng::AutoreleasePool::instance().drain();
}

void EngineFixture::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) director()->mainLoopStep(dt, nullptr);
}

}  // namespace engtest
