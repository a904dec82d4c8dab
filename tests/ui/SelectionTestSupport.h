// Shared set-up of the selection screen tests: the headless harness with the shipped
// resources, a fresh profile and database in its writable folder, the screen under test
// running, Navigator makers that record where the player was sent, and helpers that find the
// buttons and texts of a shown message. Compiled once (SelectionTestSupport.cpp).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "harness/Harness.h"

namespace eng {
class MenuItem;
}
class UserData;

class SelectionTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the screen's scene and returns its layer (the scene's first child).
    template <class L>
    L* open(eng::Scene* (*makeScene)()) {
        visits.clear();
        harness->run(makeScene());
        harness->step();
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<L*>(scene->getChildren().front());
    }

    // The profile as the next start reads it from the store.
    static UserData* reloaded();

    static void collect(eng::Node* node, const std::function<void(eng::Node*)>& visit);
    // The buttons of a message from left to right.
    static std::vector<eng::MenuItem*> buttonsOf(eng::Node* alert);
    // Every text a node shows, one line per label.
    static std::string textOf(eng::Node* node);
    static eng::Vec2 centreOf(const eng::Node* node);
    // Taps a node's centre, then lets a message that opens in answer finish opening.
    void press(const eng::Node* node);

    static bool storeFlag(const char* key, bool fallback);

    std::unique_ptr<vt::Harness> harness;
    std::vector<std::string> visits;  // "hub:1", "world:4", "menu:0" ...
};
