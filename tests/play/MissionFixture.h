// A mission level on the headless harness: PlayFixture's fresh profile and helpers, started
// on a level (or a world map) instead of a challenge stage. Compiled once (MissionFixture.cpp).
#pragma once

#include <functional>
#include <string>

#include "PlayFixture.h"
#include "ui/OverlapCheck.h"

class MissionWorld;

class MissionFixture : public PlayFixture {
  protected:
    void TearDown() override;
    // The mission screens' makers, as the launcher registers them.
    static void registerMakers();
    void startLevel(int levelId, const std::function<void(UserData&)>& setup, int width = 480,
                    int height = 320);
    void startLevel(int levelId);
    // `setup` may change the fresh profile and database before the map is built.
    void startMap(int world, const std::function<void(UserData&)>& setup, int width = 480,
                  int height = 320);
    void startMap(int world);
    // The mission layer of the running scene (after a replacement): a level or a map.
    static MissionWorld* running();

    // Writes the current frame to <build>/screens/mission_<window width>_<name>.png (with
    // `render` on) and checks that it shows something (many colours, not one flat fill).
    void shoot(const std::string& name);

    // Nothing on a screen touches another piece or leaves its frame or the window.
    static void expectTidy(const eng::Node* root, const overlap::Options& options,
                           const std::string& name);

    MissionWorld* mission = nullptr;
    MissionWorld* map = nullptr;
};
