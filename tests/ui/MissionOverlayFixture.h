// The mission overlays on the headless harness with the game's own resources: a fresh
// profile and database in a temporary writable folder, the atlases the overlays draw from,
// an empty running scene to show them on, and the scene's actions as counters. Compiled once
// (MissionOverlayFixture.cpp).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "harness/Harness.h"

class numProcess;

// Stands in for the mission scene: counts its actions and the tags they were sent.
struct MissionOwner {
    void restart(eng::Ref* s) { restarts.push_back(tagOf(s)); }
    void next(eng::Ref* s) { nexts.push_back(tagOf(s)); }
    void start(eng::Ref* s) { starts.push_back(tagOf(s)); }
    void board(eng::Ref* s) { boards.push_back(tagOf(s)); }
    void back(eng::Ref* s) { backs.push_back(tagOf(s)); }
    void yes(eng::Ref* s) { yeses.push_back(tagOf(s)); }
    void no(eng::Ref* s) { nos.push_back(tagOf(s)); }
    static int tagOf(eng::Ref* s);
    std::vector<int> restarts, nexts, starts, boards, backs, yeses, nos;
};

class MissionOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh install at a window size, with an empty scene running.
    void start(int width = 480, int height = 320, bool render = false);
    template <class L>
    L* show(L* layer, int z = 10) {
        EXPECT_NE(layer, nullptr);
        if (layer) scene->addChild(layer, z);
        harness->step();
        return layer;
    }
    void seconds(double s);
    // Taps the middle of a node as it is drawn now.
    void tap(const eng::Node* node);
    int cues(int n) const;
    eng::Size win() const;

    // The value a "pb_" digit display shows, read back from its sprites; -1 when unreadable.
    static long long shownValue(const numProcess* number, const char* prefix = "pb_");

    std::unique_ptr<vt::Harness> harness;
    eng::Scene* scene = nullptr;  // owned by the director
    MissionOwner owner;
    int worldSelections = 0;
};
