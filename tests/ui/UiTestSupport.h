// Shared set-up of the overlay and menu tests: a fresh director at 480 x 320 with a running
// scene, a temporary folder that is both the writable folder (settings store, screenshots)
// and the resource root, the two panel atlases written there as small .pvr.ccz textures
// with every frame the overlays ask for, a clean profile and a clean recording audio
// engine. Touches go through the director's real entry points in window pixels; time only
// advances through the director's frame step. Compiled once (UiTestSupport.cpp).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Types.h"

namespace eng {
class Node;
}  // namespace eng
class numProcess;

namespace uitest {

// Frame sizes in design points; the layouts the tests check are computed from these.
struct FrameSize {
    const char* name;
    float w, h;
};
const std::vector<std::string>& smallNumbers();
const std::vector<FrameSize>& panelFrames();
const std::vector<FrameSize>& labelFrames();

std::string makeTempDir(const char* tag);

class UiTest : public ::testing::Test {
  protected:
    static constexpr float W = 480.f;
    static constexpr float H = 320.f;

    void SetUp() override;
    void TearDown() override;

    static void resetProcessWide();

    // A small texture file under `file` and a frame of every listed size on it, each frame
    // in its own place (so a sprite shows exactly one of them).
    void writeAtlas(const char* file, const std::vector<FrameSize>& frames);

    // --- time and touches -------------------------------------------------------------------
    static void step(float seconds, float dt = 1.f / 60.f);
    // Design point -> window pixel (y down), as the backends report touches.
    static eng::Vec2 px(const eng::Vec2& p);
    static void down(const eng::Vec2& p, int id = 1);
    static void move(const eng::Vec2& p, int id = 1);
    static void up(const eng::Vec2& p, int id = 1);
    static void cancel(const eng::Vec2& p, int id = 1);
    static void tap(const eng::Vec2& p, int id = 1);
    // Where a node's centre is on the screen.
    static eng::Vec2 centreOf(const eng::Node* node);

    // Does the sprite show the frame of that name?
    static bool shows(const eng::Node* node, const char* frame);

    // The value a digit display shows, read back from its digit sprites' frames; -1 when a
    // digit shows no digit frame.
    static long long shownValue(const numProcess* number);

    static int cues(int n);

    std::string dir;
    eng::Scene* scene = nullptr;  // owned by the director
};

}  // namespace uitest
