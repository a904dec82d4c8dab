// A clean director for each engine test, stepped at a fixed 1/60 s without drawing.
#pragma once

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Ref.h"

namespace engtest {

constexpr float kDt = 1.f / 60.f;

class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::destroyInstance();
        eng::AutoreleasePool::instance().drain();
        director()->setDesignResolutionSize(480, 320);
        director()->setFrameSize(960, 640);
    }
    void TearDown() override {
        eng::Director::destroyInstance();
        eng::AutoreleasePool::instance().drain();
    }
    static eng::Director* director() { return eng::Director::getInstance(); }
    static void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) director()->mainLoopStep(dt, nullptr);
    }
};

}  // namespace engtest
