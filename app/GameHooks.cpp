// GameHooks: the game's screens are registered here as they are written; a screen without a
// maker opens the engine demo (StartTargets). Keep this file the only launcher code that
// knows the game's classes.
#include "GameHooks.h"

#include <cstdlib>
#include <cstring>

#include "AutoPlayer.h"
#include "BaseScene.h"
#include "FrontEndPlayer.h"
#include "GameStats.h"
#include "Navigator.h"
#include "StageScenery.h"
#include "UserData.h"
#include "engine/Log.h"
#include "gameMainScene.h"
#include "logoScene.h"
#include "selectMissionScene.h"
#include "vegetableMainFrame.h"

namespace {

class ChallengeStats : public GameStats {
  public:
    void fill(GameStatsSnapshot& out) const override {
        const UserData* profile = UserData::getData();
        out.coins = profile->coins;
        out.jems = profile->jems;
        BaseScene* game = AutoPlayer::findGame();
        if (!game) return;
        static const char* const kStates[] = {"waiting", "running", "paused", "revive", "ended"};
        out.state = kStates[static_cast<int>(game->getGameState())];
        out.score = game->score;
        out.lives = game->lives;
        out.wave = game->wave;
        out.thrown = game->thrownCount;
        out.saved = game->savedCount;
        out.lost = game->lostCount;
    }
};

}  // namespace

void installGameHooks(StartTargets& targets, GameHooks& hooks) {
    // Chosen in the stage selection: that screen records the stage as 101 to 104.
    targets.add("challenge", [](int stage) {
        UserData::getData()->challengeStage = 100 + stage;
        return makeChallengeScene(stage);
    });
    targets.add("stages", [](int) { return vegetableMainFrame::scene(); });
    targets.add("worlds", [](int) { return selectMissionScene::scene(); });
    Navigator::setStageSelectionFactory(vegetableMainFrame::scene);
    Navigator::setWorldSelectionFactory(selectMissionScene::scene);
    // Screens not built yet open the first game screen there is, challenge stage 1, so the
    // game always starts playable.
    for (const char* screen : {"shop", "mission"})
        targets.add(screen, [screen](int) {
            ENG_LOG("start: the %s screen is not built yet; starting challenge stage 1", screen);
            UserData::getData()->challengeStage = 101;
            return makeChallengeScene(1);
        });
    // Until the shop hub exists, its buttons start the stage anew.
    Navigator::setChallengeFactory(makeChallengeScene);
    // The front end: the logo scene starts every ordinary run, the main menu is reached from
    // it and from every screen that goes back.
    targets.add("logo", [](int) { return logoScene::scene(); });
    targets.add("menu", [](int) { return gameMainScene::scene(); });
    Navigator::setMainMenuFactory(gameMainScene::scene);
    GameStats::setProvider(std::make_unique<ChallengeStats>());

    hooks.makeAutoplayer = []() -> GameHooks::AutoplayStep {
        AutoPlayer::Options o;
        // VEGETABLE_AUTOPLAY_REVIVE=0: the player declines every revive offer.
        if (const char* v = std::getenv("VEGETABLE_AUTOPLAY_REVIVE"))
            o.takeRevive = std::strcmp(v, "0") != 0;
        auto player = std::make_shared<FrontEndPlayer>(FrontEndPlayer::Options{o});
        return [player](std::vector<eng::InputEvent>& out) { player->step(out); };
    };
}
