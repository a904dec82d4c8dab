// The mission overlays on the headless harness with the game's own resources: a fresh
// profile and database in a temporary writable folder, the atlases the overlays draw from,
// an empty running scene to show them on, and the scene's actions as counters.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DBTool.h"
#include "Navigator.h"
#include "UserData.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "harness/Harness.h"
#include "numProcess.h"

// Stands in for the mission scene: counts its actions and the tags they were sent.
struct MissionOwner {
    void restart(eng::Ref* s) { restarts.push_back(tagOf(s)); }
    void next(eng::Ref* s) { nexts.push_back(tagOf(s)); }
    void start(eng::Ref* s) { starts.push_back(tagOf(s)); }
    void board(eng::Ref* s) { boards.push_back(tagOf(s)); }
    void back(eng::Ref* s) { backs.push_back(tagOf(s)); }
    void yes(eng::Ref* s) { yeses.push_back(tagOf(s)); }
    void no(eng::Ref* s) { nos.push_back(tagOf(s)); }
    static int tagOf(eng::Ref* s) {
        auto* n = dynamic_cast<eng::Node*>(s);
        return n ? n->getTag() : -1;
    }
    std::vector<int> restarts, nexts, starts, boards, backs, yeses, nos;
};

class MissionOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(VEG_RESOURCES_DIR "/Texture/pb.plist"))
            GTEST_SKIP() << "the game's resources are not built";
    }
    void TearDown() override {
        Navigator::reset();
        harness.reset();
        UserData::releaseShare();
        DBTool::shareddatarelease();
    }
    // A fresh install at a window size, with an empty scene running.
    void start(int width = 480, int height = 320, bool render = false) {
        vt::HarnessOptions o;
        o.width = width;
        o.height = height;
        o.render = render;
        // The same pixels on every machine.
        if (render) o.renderer = eng::HeadlessBackend::Renderer::Software;
        harness = std::make_unique<vt::Harness>(o);
        eng::Random::instance().seed(7);
        ASSERT_TRUE(harness->freshProfile());
        for (const char* atlas : {"pb.plist", "pb1.plist", "banzi.plist", "fengmian.plist"})
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        scene = eng::Scene::create();
        harness->run(scene);
        Navigator::addScreen(Navigator::kWorldSelection, [this]() -> eng::Scene* {
            ++worldSelections;
            return nullptr;
        });
    }
    template <class L>
    L* show(L* layer, int z = 10) {
        EXPECT_NE(layer, nullptr);
        if (layer) scene->addChild(layer, z);
        harness->step();
        return layer;
    }
    void seconds(double s) { harness->stepSeconds(s); }
    // Taps the middle of a node as it is drawn now.
    void tap(const eng::Node* node) {
        const eng::Size s = node->getContentSize();
        harness->tap(node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2)));
    }
    int cues(int n) const {
        return harness->audioCount("playEffect", "sound" + std::to_string(n) + ".mp3");
    }
    eng::Size win() const { return eng::Director::getInstance()->getWinSize(); }

    // The value a "pb_" digit display shows, read back from its sprites; -1 when unreadable.
    static long long shownValue(const numProcess* number, const char* prefix = "pb_") {
        if (!number) return -1;
        long long value = 0, place = 1;
        for (int i = 0; i < number->getDigitCount(); ++i, place *= 10) {
            int digit = -1;
            eng::Sprite* sprite = number->getDigitSprites()[i].get();
            for (int d = 0; d < 10 && digit < 0; ++d) {
                const std::string name = prefix + std::to_string(d) + ".png";
                eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->findSpriteFrame(name);
                if (f && sprite->isFrameDisplayed(f)) digit = d;
            }
            if (digit < 0) return -1;
            value += digit * place;
        }
        return value;
    }

    std::unique_ptr<vt::Harness> harness;
    eng::Scene* scene = nullptr;  // owned by the director
    MissionOwner owner;
    int worldSelections = 0;
};
