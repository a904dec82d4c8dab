// The front-end screens on the headless harness with the shipped resources: a fresh profile
// and database in the harness's writable folder, the configuration client pointed at a
// loopback service (or at nothing), and helpers that find the screen on the stage and press
// its buttons through the real touch path.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DBTool.h"
#include "Navigator.h"
#include "RemoteConfig.h"
#include "UserData.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "harness/Harness.h"
#include "harness/LoopbackServer.h"

class FrontEndFixture : public ::testing::Test {
  protected:
    void TearDown() override {
        harness.reset();
        server.reset();
        Navigator::reset();
        RemoteConfig::destroyInstance();
        UserData::releaseShare();
        DBTool::shareddatarelease();
    }

    // A new harness (and so a new, empty data folder) at a window size.
    void boot(int width = 480, int height = 320, bool render = false) {
        harness.reset();
        vt::HarnessOptions o;
        o.width = width;
        o.height = height;
        o.render = render;
        harness = std::make_unique<vt::Harness>(o);
        eng::Random::instance().seed(7);
        ASSERT_TRUE(harness->freshProfile());
        RemoteConfig::destroyInstance();
        RemoteConfig* config = RemoteConfig::getInstance();
        config->setupServiceAddress("");
        config->setupAppID("5a1f0c3e9b7d2e4f6a8c0b1d");
        config->setupSecretKey("3f9a1c7e5b2d8f40");
    }

    // Answers every configuration request with `body` from now on.
    void serve(const std::string& body) {
        if (!server) server = std::make_unique<vt::LoopbackServer>();
        ASSERT_TRUE(server->ok());
        server->respond({200, body, "application/json", 0});
        RemoteConfig::getInstance()->setupServiceAddress(server->url("/Quorb/index.php"));
    }
    // No service at all: the request fails in the client.
    void offline() { RemoteConfig::getInstance()->setupServiceAddress(""); }

    static std::string answerAt(long long timestamp) {
        return "{\"ret\":1000,\"data\":[{\"name\":\"vegetable_adwall\",\"status\":\"On\"}],"
               "\"timestamp\":" +
               std::to_string(timestamp) + "}";
    }

    // The layer of type T in the running scene, if that is what is shown.
    template <class T>
    T* shown() const {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (eng::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        }
        return nullptr;
    }

    static eng::Vec2 centreOf(const eng::Node* node) {
        const eng::Size s = node->getContentSize();
        return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    }
    void press(const eng::Node* item) { harness->tap(centreOf(item)); }
    // Menus on the stage that show a focus frame.
    static int framesShown() {
        int shown = 0;
        std::vector<eng::Node*> walk{eng::Director::getInstance()->getRunningScene()};
        while (!walk.empty()) {
            eng::Node* n = walk.back();
            walk.pop_back();
            if (auto* m = dynamic_cast<eng::Menu*>(n); m && m->isFocusMarkerShown()) ++shown;
            for (eng::Node* c : n->getChildren()) walk.push_back(c);
        }
        return shown;
    }

    eng::UserDefault* store() const { return eng::UserDefault::getInstance(); }

    std::unique_ptr<vt::Harness> harness;
    std::unique_ptr<vt::LoopbackServer> server;
};
