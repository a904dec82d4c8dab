// GameHooks: the game's screens are registered here, in the navigator's one registry of
// screen makers that --start reads too. Keep this file the only launcher code that knows the
// game's classes.
#include "GameHooks.h"

#include <cstdlib>
#include <cstring>

#include "AutoPlayer.h"
#include "BaseScene.h"
#include "FrontEndPlayer.h"
#include "GameStats.h"
#include "MissionLevels.h"
#include "MissionTable.h"
#include "Navigator.h"
#include "ShopPages.h"
#include "UserData.h"
#include "engine/Log.h"
#include "gameMainScene.h"
#include "infiniteScene.h"
#include "logoScene.h"
#include "selectMissionScene.h"
#include "shopScene.h"
#include "vegetableMainFrame.h"

namespace {

// The run started on one mission level (--start mission:L): the built-in player ends it once
// the level is decided.
bool singleLevelRun = false;

class ChallengeStats : public GameStats {
  public:
    void fill(GameStatsSnapshot& out) const override {
        const UserData* profile = UserData::getData();
        out.coins = profile->coins;
        out.jems = profile->jems;
        BaseScene* game = AutoPlayer::findGame();
        if (!game) return;
        static const char* const kStates[] = {"waiting", "running", "paused", "revive",
                                              "ended",   "won",     "lost"};
        out.state = kStates[static_cast<int>(game->getGameState())];
        out.score = game->score;
        out.lives = game->lives;
        out.wave = game->wave;
        out.thrown = game->thrownCount;
        out.saved = game->savedCount;
        out.lost = game->lostCount;
        if (auto* mission = dynamic_cast<BaseMissionScene*>(game); mission && mission->board) {
            out.level = mission->missionId;
            out.target = mission->goalTarget;
            out.stars = mission->starsEarned();
            out.won = mission->getGameState() == BaseScene::GameState::Won;
            out.playSeconds = mission->playedSeconds;
        }
    }
};

}  // namespace

void installGameHooks(GameHooks& hooks) {
    // Each launch is a run of its own: one started on a level earlier in the same process
    // (the launcher's tests) does not make this run's player stop after a level.
    singleLevelRun = false;
    registerShopPages();
    // Every screen has one maker, which Navigator's moves and --start both use.
    Navigator::addScreen(Navigator::kLogo, logoScene::scene);
    Navigator::addScreen(Navigator::kMainMenu, gameMainScene::scene);
    Navigator::addScreen(Navigator::kStageSelection, vegetableMainFrame::scene);
    Navigator::addScreen(Navigator::kWorldSelection, selectMissionScene::scene);
    // A challenge game records its stage (101 to 104) as the stage selection does, so one
    // started by --start comes back to its own stage too.
    Navigator::addScreen(Navigator::kChallenge, [](int stage) {
        UserData::getData()->challengeStage = 100 + stage;
        return makeChallengeScene(stage);
    });
    // The hub starts the stage chosen last (Navigator has stored it in the profile, where the
    // hub reads it); opened with none chosen, that is stage 1.
    Navigator::addScreen(Navigator::kShopHub, [](int) {
        UserData* profile = UserData::getData();
        if (profile->challengeStage < 101 || profile->challengeStage > 104)
            profile->challengeStage = 101;
        return shopScene::scene();
    });
    Navigator::addScreen(Navigator::kMissionWorld, makeMissionWorldScene);
    Navigator::addScreen(Navigator::kMissionLevel, makeMissionLevelScene);
    // A level as if chosen on its world's map (--start mission:L): the first two start at
    // once, the others through the recommendation; the built-in player ends the run once the
    // level is decided.
    Navigator::addScreen(Navigator::kChosenLevel, [](int level) -> eng::Scene* {
        if (!missionLevel(level)) return nullptr;
        singleLevelRun = true;
        eng::Scene* scene = makeMissionWorldScene(level / 100);
        auto* map = scene ? dynamic_cast<MissionWorld*>(scene->getChildren().front()) : nullptr;
        if (!map) return scene;
        map->scheduleOnce([map, level](float) { map->chooseLevel(level); }, "startTarget", 0.f);
        return scene;
    });
    GameStats::setProvider(std::make_unique<ChallengeStats>());

    hooks.makeAutoplayer = []() -> GameHooks::AutoplayStep {
        AutoPlayer::Options o;
        // VEGETABLE_AUTOPLAY_REVIVE=0: the player declines every revive offer.
        if (const char* v = std::getenv("VEGETABLE_AUTOPLAY_REVIVE"))
            o.takeRevive = std::strcmp(v, "0") != 0;
        // VEGETABLE_AUTOPLAY_RECOMMEND=1: rent the board a level recommends.
        if (const char* v = std::getenv("VEGETABLE_AUTOPLAY_RECOMMEND"))
            o.takeRecommendation = std::strcmp(v, "1") == 0;
        // VEGETABLE_AUTOPLAY_SKILL=strong (the default), medium or careless: the human limits
        // of the player (docs/levels.md); =still: the board never moves.
        if (const char* v = std::getenv("VEGETABLE_AUTOPLAY_SKILL"))
            o.skill = std::strcmp(v, "medium") == 0     ? AutoPlayer::Skill::Medium
                      : std::strcmp(v, "careless") == 0 ? AutoPlayer::Skill::Careless
                      : std::strcmp(v, "still") == 0    ? AutoPlayer::Skill::Still
                                                        : AutoPlayer::Skill::Strong;
        // VEGETABLE_AUTOPLAY_INPUT=keys: the board is moved by holding the arrow keys.
        if (const char* v = std::getenv("VEGETABLE_AUTOPLAY_INPUT"))
            o.input = std::strcmp(v, "keys") == 0 ? AutoPlayer::Input::Keys
                                                  : AutoPlayer::Input::Touch;
        o.endAfterMission = singleLevelRun;
        auto player = std::make_shared<FrontEndPlayer>(FrontEndPlayer::Options{o});
        return [player](std::vector<eng::InputEvent>& out) { player->step(out); };
    };
}
