// Whole seeded games drawn the way the renderer draws them, only what changed since the last
// frame drawn again, checked frame after frame against the same frame drawn whole: a
// challenge played by the built-in player with the pause layer and a return to the menu, a
// world map still and under a level's offer with an alert, and a mission level played in a
// window of another shape than the design's (bars beside it).
// Every third frame is checked, so the frames between build on frames drawn in part.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "AutoPlayer.h"
#include "BaseMissionScene.h"
#include "BaseScene.h"
#include "DBTool.h"
#include "MissionFixture.h"
#include "MissionWorld.h"
#include "UserData.h"
#include "buyRecommend_Layer.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "recommendLayer.h"

namespace {

eng::Vec2 centreOf(const eng::Node* item) {
    const eng::Size s = item->getContentSize();
    return item->convertToWorldSpace(eng::Vec2(s.width * 0.5f, s.height * 0.5f));
}

class PartialRedraw : public MissionFixture {
  protected:
    void SetUp() override { render = true; }

    // The frame just drawn against the same scene drawn whole; the whole one is then what the
    // next frame builds on.
    void check(const std::string& where) {
        eng::Renderer* r = eng::Renderer::active();
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(r->drawsOwnPixels());
        const eng::FrameDamage damage = r->lastDamage();
        const eng::Image drawn = harness->frame();
        eng::Director* d = eng::Director::getInstance();
        r->invalidate();
        r->beginFrame(d->getClearColor());
        if (eng::Scene* s = d->getRunningScene()) s->visit(*r, eng::AffineTransform::identity());
        r->endFrame();
        const eng::Image whole = harness->frame();
        ASSERT_EQ(drawn.width(), whole.width());
        ASSERT_EQ(drawn.height(), whole.height());
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (std::memcmp(drawn.pixelAt(x, y), whole.pixelAt(x, y), 4) != 0) {
                    if (wrong++ == 0) firstX = x, firstY = y;
                }
        if (wrong) {
            std::ostringstream rects;
            for (const eng::PixelRect& p : damage.rects)
                rects << " (" << p.x << "," << p.y << " " << p.w << "x" << p.h << ")";
            ADD_FAILURE() << where << ", frame " << harness->frames() << ": " << wrong
                          << " pixels differ from the whole redraw, the first at " << firstX << ","
                          << firstY << "; damage " << (damage.whole ? "whole" : "") << rects.str();
        }
        ++checked;
        if (!damage.whole) ++partial;
        if (!damage.whole && damage.rects.empty()) ++still;
    }

    // `frames` frames with `player` (if any) giving the input, every third one checked.
    void play(int frames, const std::string& where, AutoPlayer* player = nullptr) {
        std::vector<eng::InputEvent> events;
        for (int i = 1; i <= frames && !HasFatalFailure(); ++i) {
            if (player) {
                events.clear();
                player->step(events);
                for (const auto& e : events) harness->app().inject(e);
            }
            harness->step();
            if (i % 3 == 0) check(where);
        }
    }

    int checked = 0, partial = 0, still = 0;
};

TEST_F(PartialRedraw, AChallengeWithThePauseLayerAndABackToTheMenu) {
    start(1, 960, 640);
    play(30, "the start hint");
    AutoPlayer player(AutoPlayer::Options{});
    play(600, "challenge play", &player);
    harness->key(eng::KeyCode::Menu);
    play(60, "the pause layer");
    ASSERT_EQ(game->getGameState(), BaseScene::GameState::Paused);
    harness->key(eng::KeyCode::Menu);
    play(240, "play resumed", &player);
    // A new game, then Back before its first touch: the challenge menu comes in.
    start(1, 960, 640);
    harness->key(eng::KeyCode::Back);
    play(120, "to the challenge menu");
    // Most frames of a game change only where things move.
    EXPECT_GT(partial, checked / 2) << partial << " of " << checked;
}

TEST_F(PartialRedraw, AWorldMapStillUnderAnOfferAndAnAlertThenAMissionLevel) {
    startMap(
        1,
        [](UserData& p) {
            p.coins = 19;
            DBTool* db = DBTool::getdata();
            db->updateMission_lock(104);
            db->updateMission_bestScore(103, 1500);
            db->updateMission_reward(104, 1);
        },
        480, 320);
    play(90, "the world map");
    const int stillBefore = still;
    play(30, "the world map settled");
    EXPECT_EQ(still - stillBefore, 10) << "a map that does not move redraws nothing";
    map->chooseLevel(104);
    play(60, "the level's offer");
    harness->tap(centreOf(map->recommendPopup->getBoardButton()));
    play(30, "the board's offer");
    ASSERT_NE(map->buyRecommendPopup, nullptr);
    harness->tap(centreOf(map->buyRecommendPopup->getYesButton()));
    play(60, "the alert");
    ASSERT_NE(eng::Director::getInstance()->getRunningScene()->getChildByTag(
                  BaseMissionScene::kNoCoinsAlertTag),
              nullptr);

    // A window of another shape: the design between bars.
    startLevel(
        102, [](UserData&) {}, 1200, 720);
    AutoPlayer player(AutoPlayer::Options{});
    play(600, "a mission level", &player);
    EXPECT_GT(partial, checked / 2) << partial << " of " << checked;
}

}  // namespace
