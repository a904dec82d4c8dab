// A mission level on the headless harness: PlayFixture's fresh profile and helpers, started
// on a level (or a world map) instead of a challenge stage.
#pragma once

#include <filesystem>
#include <string>

#include "BaseMissionScene.h"
#include "MissionLevels.h"
#include "MissionTable.h"
#include "Navigator.h"
#include "PlayFixture.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "ui/OverlapCheck.h"

class MissionFixture : public PlayFixture {
  protected:
    void TearDown() override {
        Navigator::reset();
        PlayFixture::TearDown();
    }
    // The mission screens' makers, as the launcher registers them.
    static void registerMakers() {
        Navigator::addScreen(Navigator::kMissionWorld, makeMissionWorldScene);
        Navigator::addScreen(Navigator::kMissionLevel, makeMissionLevelScene);
    }
    template <class Setup>
    void startLevel(int levelId, Setup setup, int width = 480, int height = 320) {
        registerMakers();
        startScene([levelId] { return makeMissionLevelScene(levelId); }, width, height, setup);
        mission = dynamic_cast<MissionWorld*>(game);
        ASSERT_NE(mission, nullptr);
        ASSERT_NE(mission->board, nullptr);
    }
    void startLevel(int levelId) {
        startLevel(levelId, [](UserData&) {});
    }
    // `setup` may change the fresh profile and database before the map is built.
    template <class Setup>
    void startMap(int world, Setup setup, int width = 480, int height = 320) {
        registerMakers();
        startScene([world] { return makeMissionWorldScene(world); }, width, height, setup);
        map = AutoPlayer::findMissionMap();
        ASSERT_NE(map, nullptr);
    }
    void startMap(int world) {
        startMap(world, [](UserData&) {});
    }
    // The mission layer of the running scene (after a replacement): a level or a map.
    static MissionWorld* running() {
        if (auto* level = dynamic_cast<MissionWorld*>(AutoPlayer::findGame())) return level;
        return AutoPlayer::findMissionMap();
    }

    // Writes the current frame to <build>/screens/mission_<window width>_<name>.png (with
    // `render` on) and checks that it shows something (many colours, not one flat fill).
    void shoot(const std::string& name) {
        const std::string dir = std::string(VEG_BINARY_DIR) + "/screens/";
        std::filesystem::create_directories(dir);
        const int width = static_cast<int>(harness->options().width);
        const std::string path = dir + "mission_" + std::to_string(width) + "_" + name + ".png";
        ASSERT_TRUE(harness->screenshot(path)) << path;
        EXPECT_GT(vt::colourCount(harness->frame()), 40u) << name << " looks empty";
    }

    // Nothing on a screen touches another piece or leaves its frame or the window.
    static void expectTidy(const eng::Node* root, const overlap::Options& options,
                           const std::string& name) {
        const std::vector<std::string> problems = overlap::problems(root, options);
        std::string all;
        for (const std::string& p : problems) all += "\n  " + p;
        EXPECT_TRUE(problems.empty()) << name << ":" << all;
    }

    MissionWorld* mission = nullptr;
    MissionWorld* map = nullptr;
};
