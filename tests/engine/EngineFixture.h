// A clean director for each engine test, stepped at a fixed 1/60 s without drawing. Compiled
// once (EngineFixture.cpp).
#pragma once

#include <gtest/gtest.h>

#include "engine/Director.h"

namespace engtest {

constexpr float kDt = 1.f / 60.f;

class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    static eng::Director* director() { return eng::Director::getInstance(); }
    static void frames(int n, float dt = kDt);
};

}  // namespace engtest
