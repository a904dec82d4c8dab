// Shared set-up of the selection screen tests: the headless harness with the shipped
// resources, a fresh profile and database in its writable folder, the screen under test
// running, Navigator makers that record where the player was sent, and helpers that find the
// buttons and texts of a shown message.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DBTool.h"
#include "Navigator.h"
#include "UserData.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "harness/Harness.h"

class SelectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vt::HarnessOptions o;
        o.width = 480;
        o.height = 320;
        o.render = false;
        harness = std::make_unique<vt::Harness>(o);
        eng::Random::instance().seed(3);
        ASSERT_TRUE(harness->freshProfile());
        Navigator::reset();
        auto record = [this](const std::string& where) {
            return [this, where](int n) {
                visits.push_back(where + ":" + std::to_string(n));
                return eng::Scene::create();
            };
        };
        Navigator::addScreen(Navigator::kShopHub, record("hub"));
        Navigator::addScreen(Navigator::kMissionWorld, record("world"));
        Navigator::addScreen(Navigator::kChallenge, record("challenge"));
        Navigator::addScreen(Navigator::kMainMenu, [record] { return record("menu")(0); });
        Navigator::addScreen(Navigator::kStageSelection, [record] { return record("stages")(0); });
    }
    void TearDown() override {
        Navigator::reset();
        harness.reset();
        UserData::releaseShare();
        DBTool::shareddatarelease();
    }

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
    static UserData* reloaded() {
        UserData::releaseShare();
        return UserData::getData();
    }

    static void collect(eng::Node* node, const std::function<void(eng::Node*)>& visit) {
        if (!node) return;
        visit(node);
        for (eng::Node* child : node->getChildren()) collect(child, visit);
    }
    // The buttons of a message from left to right.
    static std::vector<eng::MenuItem*> buttonsOf(eng::Node* alert) {
        std::vector<eng::MenuItem*> items;
        collect(alert, [&](eng::Node* n) {
            if (auto* item = dynamic_cast<eng::MenuItem*>(n)) items.push_back(item);
        });
        std::sort(items.begin(), items.end(), [](eng::MenuItem* a, eng::MenuItem* b) {
            return a->convertToWorldSpace({}).x < b->convertToWorldSpace({}).x;
        });
        return items;
    }
    // Every text a node shows, one line per label.
    static std::string textOf(eng::Node* node) {
        std::string text;
        collect(node, [&](eng::Node* n) {
            if (auto* label = dynamic_cast<eng::Label*>(n)) text += label->getString() + "\n";
        });
        return text;
    }
    static eng::Vec2 centreOf(const eng::Node* node) {
        const eng::Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // Taps a node's centre, then lets a message that opens in answer finish opening.
    void press(const eng::Node* node) {
        ASSERT_NE(node, nullptr);
        harness->tap(centreOf(node));
        harness->stepSeconds(0.3);
    }

    static bool storeFlag(const char* key, bool fallback) {
        return eng::UserDefault::getInstance()->getBoolForKey(key, fallback);
    }

    std::unique_ptr<vt::Harness> harness;
    std::vector<std::string> visits;  // "hub:1", "world:4", "menu:0" ...
};
