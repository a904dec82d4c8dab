// The mission levels' fixture (MissionFixture.h).
#include "MissionFixture.h"

#include <filesystem>

#include "AutoPlayer.h"
#include "BaseMissionScene.h"
#include "MissionLevels.h"
#include "MissionWorld.h"
#include "Navigator.h"
#include "UserData.h"
#include "engine/Image.h"

// Starts a level or a world map on the harness and gives tests helpers to picture and check it.
// Both starts register the screen makers first, let startScene build the scene, then store the
// mission layer they find in a field. Teardown resets the Navigator before the base fixture's own
// teardown.
void MissionFixture::TearDown() {
    Navigator::reset();
    PlayFixture::TearDown();
}

void MissionFixture::registerMakers() {
    Navigator::addScreen(Navigator::kMissionWorld, makeMissionWorldScene);
    Navigator::addScreen(Navigator::kMissionLevel, makeMissionLevelScene);
}

// A failed ASSERT returns from this method only, so the calling test runs on and must check the
// pointer itself before relying on it.
void MissionFixture::startLevel(int levelId, const std::function<void(UserData&)>& setup, int width,
                                int height) {
    registerMakers();
    startScene([levelId] { return makeMissionLevelScene(levelId); }, width, height, setup);
    mission = dynamic_cast<MissionWorld*>(game);
    ASSERT_NE(mission, nullptr);
    ASSERT_NE(mission->board, nullptr);
}

void MissionFixture::startLevel(int levelId) {
    startLevel(levelId, [](UserData&) {});
}

void MissionFixture::startMap(int world, const std::function<void(UserData&)>& setup, int width,
                              int height) {
    registerMakers();
    startScene([world] { return makeMissionWorldScene(world); }, width, height, setup);
    map = AutoPlayer::findMissionMap();
    ASSERT_NE(map, nullptr);
}

void MissionFixture::startMap(int world) {
    startMap(world, [](UserData&) {});
}

// A level wins over a map. When the game found is no MissionWorld, the cast gives null and the map
// search decides.
MissionWorld* MissionFixture::running() {
    if (auto* level = dynamic_cast<MissionWorld*>(AutoPlayer::findGame())) return level;
    return AutoPlayer::findMissionMap();
}

void MissionFixture::shoot(const std::string& name) {
    const std::string dir = std::string(VEG_BINARY_DIR) + "/screens/";
    std::filesystem::create_directories(dir);
    // The whole number keeps decimals out of the file name: width 480 and name "lose" give
    // mission_480_lose.png.
    const int width = static_cast<int>(harness->options().width);
    const std::string path = dir + "mission_" + std::to_string(width) + "_" + name + ".png";
    ASSERT_TRUE(harness->screenshot(path)) << path;
    EXPECT_GT(vt::colourCount(harness->frame()), 40u) << name << " looks empty";
}

void MissionFixture::expectTidy(const eng::Node* root, const overlap::Options& options,
                                const std::string& name) {
    const std::vector<std::string> problems = overlap::problems(root, options);
    std::string all;
    // Joins every problem, one per line, so a single failure lists them all.
    for (const std::string& p : problems) all += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << name << ":" << all;
}
