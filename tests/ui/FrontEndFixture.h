// The front-end screens on the headless harness with the shipped resources: a fresh profile
// and database in the harness's writable folder, the configuration client pointed at a
// loopback service (or at nothing), and helpers that find the screen on the stage and press
// its buttons through the real touch path. Compiled once (FrontEndFixture.cpp).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "harness/Harness.h"

namespace eng {
class UserDefault;
}
namespace vt {
class LoopbackServer;
}

class FrontEndFixture : public ::testing::Test {
  protected:
    FrontEndFixture();
    ~FrontEndFixture() override;
    void TearDown() override;

    // A new harness (and so a new, empty data folder) at a window size.
    void boot(int width = 480, int height = 320, bool render = false);

    // Answers every configuration request with `body` from now on.
    void serve(const std::string& body);
    // No service at all: the request fails in the client.
    void offline();

    static std::string answerAt(long long timestamp);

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

    static eng::Vec2 centreOf(const eng::Node* node);
    void press(const eng::Node* item);
    // Menus on the stage that show a focus frame.
    static int framesShown();

    eng::UserDefault* store() const;

    std::unique_ptr<vt::Harness> harness;
    std::unique_ptr<vt::LoopbackServer> server;
};
