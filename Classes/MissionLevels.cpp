// MissionLevels: the set-up and per-frame handler every level shares, driven by its row of
// the level table, and the maker of a level's scene by its id.
#include "MissionLevels.h"

#include "BuyInfoLayer.h"
#include "CommonTools.h"
#include "DBTool.h"
#include "GangPlankSprite.h"
#include "MissionTable.h"
#include "UserData.h"
#include "engine/SpriteBatchNode.h"
#include "engine/UserDefault.h"
#include "recommendLayer.h"

using namespace eng;

namespace {
// Sets up and runs a mission level from its row in the level table. makeMissionLevelScene turns an
// id into a scene, and the level's init calls initLevel once to read the goal, load the atlases
// and place the board and hint. After that gameUpdate does the work of a frame: it draws one share
// to throw, lets balls and bottles act, then tests for a win. A win stops the frame handlers,
// schedules finishMission and stores what the level opens.
constexpr const char* kFinishKey = "finishMission";
constexpr const char* kHintKey = "levelHint";
constexpr float kFinishDelay = 1.f;
constexpr float kHintSeconds = 3.f;

// One instance per level class, all with the same signature, so kMakers can hold them as plain
// function pointers.
template <class Level>
Scene* makeScene() {
    return Level::scene();
}
}  // namespace

// A new level needs its class, an entry in kMakers and a row in the level table. Without the row
// initLevel fails, and the level's scene() then returns null.
eng::Scene* makeMissionLevelScene(int levelId) {
    struct Maker {
        int id;
        Scene* (*make)();
    };
    static constexpr Maker kMakers[] = {
        {Mission1_lv1::kLevelId, makeScene<Mission1_lv1>},
        {Mission1_lv2::kLevelId, makeScene<Mission1_lv2>},
        {Mission1_lv3::kLevelId, makeScene<Mission1_lv3>},
        {Mission1_lv4::kLevelId, makeScene<Mission1_lv4>},
        {Mission1_lv5::kLevelId, makeScene<Mission1_lv5>},
        {Mission1_lv6::kLevelId, makeScene<Mission1_lv6>},
        {Mission2_lv1::kLevelId, makeScene<Mission2_lv1>},
        {Mission2_lv2::kLevelId, makeScene<Mission2_lv2>},
        {Mission2_lv3::kLevelId, makeScene<Mission2_lv3>},
        {Mission2_lv4::kLevelId, makeScene<Mission2_lv4>},
        {Mission2_lv5::kLevelId, makeScene<Mission2_lv5>},
        {Mission2_lv6::kLevelId, makeScene<Mission2_lv6>},
        {Mission3_lv1::kLevelId, makeScene<Mission3_lv1>},
        {Mission3_lv2::kLevelId, makeScene<Mission3_lv2>},
        {Mission3_lv3::kLevelId, makeScene<Mission3_lv3>},
        {Mission3_lv4::kLevelId, makeScene<Mission3_lv4>},
        {Mission3_lv5::kLevelId, makeScene<Mission3_lv5>},
        {Mission3_lv6::kLevelId, makeScene<Mission3_lv6>},
        {Mission4_lv1::kLevelId, makeScene<Mission4_lv1>},
        {Mission4_lv2::kLevelId, makeScene<Mission4_lv2>},
        {Mission4_lv3::kLevelId, makeScene<Mission4_lv3>},
        {Mission4_lv4::kLevelId, makeScene<Mission4_lv4>},
        {Mission4_lv5::kLevelId, makeScene<Mission4_lv5>},
        {Mission4_lv6::kLevelId, makeScene<Mission4_lv6>},
    };
    for (const Maker& m : kMakers)
        if (m.id == levelId) return m.make();
    return nullptr;
}

bool MissionWorld::initLevel(int levelId) {
    const MissionLevelData* level = missionLevel(levelId);
    if (!level) return false;
    DBTool* db = DBTool::getdata();
    goalTarget = goalTargetOf(levelId);
    if (goalTarget == 0) return false;  // would be won at once, with three stars
    missionId = levelId;
    starScore = level->starScore;
    // Rows of the other worlds hold 0 in this column, which must not overwrite their spawn
    // interval.
    if (worldNumber_ == 1) spawnInterval = level->spawnInterval;

    loadPlayAtlases(worldNumber_);
    BaseMissionScene::initRescourseData();
    addBackground();
    // Without a batch the level still counts as set up, but it gets neither board nor hint, since
    // both are added below.
    if (!boardBatch) return true;

    // The rental board is used up by a win; without one (or on the first two levels) the
    // plain board.
    const bool rented = UserData::getData()->isbuyGangplank && rentsBoard(levelId);
    board = GangPlankSprite::gangPlankFactory(rented ? recommendLayer::recommendedKind(levelId)
                                                     : GANGPLANK_1);
    if (board) {
        board->baseY = board->getPositionY();
        boardBatch->addChild(board, -1);
    }

    // In the present table only level 102 has a hint text, and it shows only while the stored
    // reward for that level is 0.
    if (level->hint && db->getRewardOfMission(levelId) == 0) {
        // The hint holds the start back for a few seconds.
        if (Node* startHint = getChildByTag(kStartHintTag)) startHint->setVisible(false);
        if (EatTouchLayer* hint = EatTouchLayer::create(Color4B{0, 0, 0, 0}, level->hint))
            addChild(hint, 3, kHintTag);
        // Scheduled even if the hint layer could not be made, because the start hint is already
        // hidden and has to come back.
        scheduleOnce([this](float) { deleteLayer_sel(this); }, kHintKey, kHintSeconds);
    }
    return true;
}

// Finds both nodes by tag, so the argument is not needed, and copes with a missing start hint.
void MissionWorld::deleteLayer_sel(Node* /*node*/) {
    if (Node* startHint = getChildByTag(kStartHintTag)) startHint->setVisible(true);
    removeChildByTag(kHintTag, true);
}

void MissionWorld::gameUpdate(float dt) {
    const MissionLevelData* level = missionLevel(missionId);
    if (!level) return;
    playBack_could(dt);

    // Brings the draw to the 0 to 1 scale of the share bounds. In level 101 a draw of 97 becomes
    // 0.97, which is past 0.95 but within 0.99, so vegetable 14 is chosen.
    const float a = CommonTools::randomValueBetween(0.f, 100.f) / 100.f;
    if (const MissionShare* share = missionShareFor(*level, a)) {
        switch (share->action) {
            case MissionShare::Action::Vegetable:
                updateVegetables(dt, share->a);
                break;
            case MissionShare::Action::OneOf: {
                const int kinds[3] = {share->a, share->b, share->c};
                // The cast drops the fraction, giving each index a third of the range; min catches
                // a draw of exactly 3, which would read past the array. In level 202 a draw of 1.7
                // gives index 1, kind 9.
                const int i =
                    std::min(static_cast<int>(CommonTools::randomValueBetween(0.f, 3.f)), 2);
                updateVegetables(dt, kinds[i]);
                break;
            }
            case MissionShare::Action::Range: {
                const float from = static_cast<float>(share->a);
                // One more than the last kind, because the cast rounds down. For 6 to 8 the draw
                // runs from 6 to 9, so 8.6 still gives 8, and min turns an exact 9 into 8.
                const float to = static_cast<float>(share->b + 1);
                updateVegetables(
                    dt, std::min(static_cast<int>(CommonTools::randomValueBetween(from, to)),
                                 share->b));
                break;
            }
            case MissionShare::Action::Ball:
                updateBall(dt, share->a);
                break;
            case MissionShare::Action::Bottles:
                updateMagicBottle(dt);
                break;
            case MissionShare::Action::Nothing:
                break;
        }
    }
    // The steps before may have ended the game. Checking here and again after the colour balls
    // keeps a finished game from reaching the win test.
    if (getGameState() != GameState::Running) return;
    if (level->colourBalls) colorBallHandle(dt);
    if (getGameState() != GameState::Running) return;
    // World 1's rows have no Bottles share, so it has no bottles to handle.
    if (worldNumber_ >= 2) magicBottleHandle(dt);

    // Being thrown is not enough: the last vegetables must also have left the list, with a life
    // remaining.
    if (vegetables.empty() && thrownCount == goalTarget && lives > 0) {
        UserData::getData()->isbuyGangplank = false;
        // Stopping the handlers and leaving the Running state keep this block from running again
        // during the second before finishMission.
        stopFrameHandlers();
        setGameState(GameState::Won);
        scheduleOnce([this](float) { finishMission(); }, kFinishKey, kFinishDelay);
        // Only level 106 has this set, and its opens is 0, so a row needs just one of the two
        // branches. The last levels of worlds 2 to 4 also have opens 0 and unlock nothing.
        if (level->opensChallenge) {
            UserDefault* store = UserDefault::getInstance();
            store->setBoolForKey(UserData::kChallengeNewsKey, true);
            store->flush();
        } else if (level->opens) {
            DBTool::getdata()->updateMission_lock(level->opens);
        }
    }
}
