// Pictures of a challenge game as a player sees it, drawn offscreen at both sizes: a stage in
// play, the pause layer, the revive offer and the result layer. Each picture must really show
// the game (many colours, not one flat fill); the files land in <build>/screens/ for a person
// to look at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "AutoPlayer.h"
#include "BaseScene.h"
#include "BuyInfoLayer.h"
#include "HudLayout.h"
#include "PauseLayer.h"
#include "PlayFixture.h"
#include "UserData.h"
#include "engine/Image.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "gameOverLayer.h"
#include "harness/Harness.h"
#include "helpGameStartLayer.h"
#include "infiniteScene.h"
#include "mission_reliveLayer.h"
#include "ui/OverlapCheck.h"

namespace {

std::string screensDir() {
    const std::string dir = std::string(VEG_BINARY_DIR) + "/screens/";
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

class ChallengeScreens : public PlayFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ChallengeScreens, PlayPauseReviveAndResultAreDrawn) {
    const int width = GetParam(), height = width * 2 / 3;
    vt::HarnessOptions o;
    o.width = width;
    o.height = height;
    o.render = true;
    o.renderer = eng::HeadlessBackend::Renderer::Software;  // the same pixels on every machine
    harness = std::make_unique<vt::Harness>(o);
    eng::Random::instance().seed(7);
    ASSERT_TRUE(harness->freshProfile());
    harness->run(makeChallengeScene(1));
    harness->step();
    game = AutoPlayer::findGame();
    ASSERT_NE(game, nullptr);

    const std::string prefix = screensDir() + "challenge_" + std::to_string(width) + "_";
    auto shoot = [&](const char* name) {
        const std::string path = prefix + name + ".png";
        ASSERT_TRUE(harness->screenshot(path)) << path;
        const eng::Image frame = harness->frame();
        EXPECT_EQ(frame.width(), width);
        EXPECT_GT(vt::colourCount(frame), 40u) << name << " looks empty";
    };

    // Nothing on an overlay touches another piece or leaves its frame or the window.
    auto tidy = [](const eng::Node* layer, const overlap::Options& options, const char* name) {
        const std::vector<std::string> problems = overlap::problems(layer, options);
        EXPECT_TRUE(problems.empty()) << name << ":\n  " << [&] {
            std::string all;
            for (const std::string& p : problems) all += p + "\n  ";
            return all;
        }();
    };
    auto* hint = dynamic_cast<helpGameStartLayer*>(game->getChildByTag(BaseScene::kStartHintTag));
    ASSERT_NE(hint, nullptr);
    tidy(hint, {}, "start hint");

    // In play: the built-in player catches for a while.
    AutoPlayer player({});
    std::vector<eng::InputEvent> events;
    for (int f = 0; f < 60 * 12; ++f) {
        events.clear();
        player.step(events);
        for (const auto& e : events) harness->app().inject(e);
        harness->step();
    }
    ASSERT_EQ(game->getGameState(), BaseScene::GameState::Running);
    shoot("play");
    hud::fill(game);
    tidy(game, hud::layout(game), "the heads-up display");

    game->pauseSelector(game->pauseButton);
    harness->step(2);
    shoot("pause");
    PauseLayer* pause = game->pauseLayer;
    tidy(pause, overlap::Options().frame(overlap::stripFrame(pause->getPanel().left)), "pause");
    // A key shows the focus marker on the pause layer's buttons; a touch hides it again.
    eng::Menu* pauseMenu = game->pauseLayer->getMenu();
    EXPECT_FALSE(pauseMenu->isFocusMarkerShown());
    harness->key(eng::KeyCode::Up);
    harness->step();
    EXPECT_TRUE(pauseMenu->isFocusMarkerShown());
    shoot("pause_keys");
    harness->tap(eng::Vec2(2, 2));
    harness->step();
    EXPECT_FALSE(pauseMenu->isFocusMarkerShown());
    game->resumeSelector(nullptr);
    harness->step();

    game->endScene();
    harness->stepSeconds(0.5);
    ASSERT_NE(game->reliveLayer, nullptr);
    shoot("revive");
    mission_reliveLayer* offer = game->reliveLayer;
    // The finger points at REVIVE on purpose.
    tidy(offer,
         overlap::Options()
             .frame(overlap::stripFrame(offer->getPanel().left))
             .skip(offer->getFinger()),
         "revive offer");

    game->displyLoser_Selector(game->reliveLayer->getSkipItem());
    harness->stepSeconds(2.5);  // the result's elements come in over 1.6 s
    shoot("result");
    gameOverLayer* result = nullptr;
    for (auto* c : game->getChildren())
        if (auto* r = dynamic_cast<gameOverLayer*>(c)) result = r;
    ASSERT_NE(result, nullptr);
    tidy(result,
         overlap::resultLayout(result->getPanel().left, result->getPurse(), result->getHead()),
         "result");
}

// A player with the most hearts the shop sells: the row of hearts keeps clear of the coins and
// jems beside it.
TEST_P(ChallengeScreens, TheMostHeartsKeepClearOfTheCoinsAndJems) {
    start(1, GetParam(), GetParam() * 2 / 3, [](UserData& p) {
        p.extraLives = UserData::kMostExtraLives;
        p.maxLives = UserData::kMostLives;
    });
    firstTouch();
    ASSERT_EQ(game->hearts.size(), size_t{UserData::kMostLives});
    hud::fill(game);
    const overlap::Options layout = hud::layout(game);
    const std::vector<overlap::Piece> pieces = overlap::pieces(game, layout);
    EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(), [](const overlap::Piece& p) {
        return p.what.rfind("the hearts", 0) == 0;
    }));
    EXPECT_THAT(overlap::problems(game, layout), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothSizes, ChallengeScreens, ::testing::Values(480, 960));
