// Pictures of mission mode as a player sees it, drawn offscreen at both sizes: the four world
// maps with their level icons, and a level of each world in play; the files land in
// <build>/screens/ for a person to look at.
#include <gtest/gtest.h>

#include "AutoPlayer.h"
#include "BaseScene.h"
#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "HudLayout.h"
#include "MissionFixture.h"
#include "MissionWorld.h"
#include "UserData.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/SpriteBatchNode.h"

namespace {
// World 1's first levels won, so a map shows open, locked and starred icons.
void someProgress(UserData&) {
    DBTool* db = DBTool::getdata();
    for (int id : {102, 103}) db->updateMission_lock(id);
    db->updateMission_star(101, 3);
    db->updateMission_star(102, 2);
}
}  // namespace

class MissionScreens : public MissionFixture, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override { render = true; }
    int width() const { return GetParam(); }
    int height() const { return GetParam() * 2 / 3; }
};

TEST_P(MissionScreens, AWorldMapShowsItsSixLevels) {
    for (int world = 1; world <= 4; ++world) {
        startMap(world, someProgress, width(), height());
        harness->step(3);
        shoot("map" + std::to_string(world));
        // The icons and buttons, each level icon a frame for its lock and number, and the
        // decorations standing among them; the rest of the scenery (background, cliffs, cloud
        // strips) lies behind everything by design.
        overlap::Options layout;
        for (eng::Node* child : map->getChildren())
            if (child != map->iconBatch && child != map->worldBatch &&
                !dynamic_cast<eng::Menu*>(child))
                layout.skip(child);
        if (map->worldBatch)
            for (eng::Node* piece : map->worldBatch->getChildren())
                if (piece->getZOrder() != MissionWorld::kDecorationZ) layout.skip(piece);
        for (eng::Node* icon : map->pauseMenu->getChildren())
            layout.frame(icon, "icon " + std::to_string(icon->getTag()));
        expectTidy(map, layout, "map of world " + std::to_string(world));
        TearDown();
    }
}

TEST_P(MissionScreens, ALevelOfEveryWorldInPlay) {
    for (int level : {104, 203, 302, 405}) {
        startLevel(level, someProgress, width(), height());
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
        hud::fill(game);
        expectTidy(game, hud::layout(game), "the heads-up display of " + std::to_string(level));
        TearDown();
    }
}

INSTANTIATE_TEST_SUITE_P(BothSizes, MissionScreens, ::testing::Values(480, 960));
