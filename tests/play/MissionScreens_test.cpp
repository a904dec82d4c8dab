// Pictures of mission mode as a player sees it, drawn offscreen at both sizes: a world map
// with its level icons, and a level of each world in play. Each picture must really show the
// game (many colours, not one flat fill); the files land in <build>/screens/ for a person to
// look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "AutoPlayer.h"
#include "MissionFixture.h"
#include "engine/Image.h"

namespace {

std::string screensDir() {
    const std::string dir = std::string(VEG_BINARY_DIR) + "/screens/";
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

class MissionScreens : public MissionFixture, public ::testing::WithParamInterface<int> {
  protected:
    // A drawn harness on a fresh profile where world 1's first levels are won.
    void startDrawn(eng::Scene* (*make)(int), int number) {
        const int width = GetParam(), height = width * 2 / 3;
        vt::HarnessOptions o;
        o.width = width;
        o.height = height;
        o.render = true;
        o.renderer = eng::HeadlessBackend::Renderer::Software;  // the same pixels everywhere
        harness = std::make_unique<vt::Harness>(o);
        eng::Random::instance().seed(7);
        UserData::releaseShare();
        DBTool::shareddatarelease();
        ASSERT_TRUE(UserData::copyData("vegetable_db.db"));
        ASSERT_TRUE(UserData::writeDefaults());
        DBTool* db = DBTool::getdata();
        for (int id : {102, 103}) db->updateMission_lock(id);
        db->updateMission_star(101, 3);
        db->updateMission_star(102, 2);
        registerMakers();
        harness->run(make(number));
        harness->step();
    }
    void shoot(const std::string& name) {
        const std::string path =
            screensDir() + "mission_" + std::to_string(GetParam()) + "_" + name + ".png";
        ASSERT_TRUE(harness->screenshot(path)) << path;
        const eng::Image frame = harness->frame();
        EXPECT_EQ(frame.width(), GetParam());
        EXPECT_GT(vt::colourCount(frame), 40u) << name << " looks empty";
    }
};

TEST_P(MissionScreens, AWorldMapShowsItsSixLevels) {
    for (int world = 1; world <= 4; ++world) {
        startDrawn(makeMissionWorldScene, world);
        ASSERT_NE(AutoPlayer::findMissionMap(), nullptr);
        harness->step(3);
        shoot("map" + std::to_string(world));
        TearDown();
    }
}

TEST_P(MissionScreens, ALevelOfEveryWorldInPlay) {
    for (int level : {104, 203, 302, 405}) {
        startDrawn(makeMissionLevelScene, level);
        game = AutoPlayer::findGame();
        ASSERT_NE(game, nullptr);
        AutoPlayer player({});
        std::vector<eng::InputEvent> events;
        for (int f = 0; f < 60 * 10; ++f) {
            events.clear();
            player.step(events);
            for (const auto& e : events) harness->app().inject(e);
            harness->step();
        }
        ASSERT_EQ(game->getGameState(), BaseScene::GameState::Running) << level;
        shoot("play" + std::to_string(level));
        TearDown();
    }
}

INSTANTIATE_TEST_SUITE_P(BothSizes, MissionScreens, ::testing::Values(480, 960));
