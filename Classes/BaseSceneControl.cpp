// BaseScene, the control of a game: pause and resume, the revive offer, the end of a game and
// its result. The rest of the game is in BaseScene.cpp.
#include "AppDelegate.h"
#include "BaseScene.h"
#include "BaseSceneHelpers.h"
#include "BuyInfoLayer.h"
#include "GangPlankSprite.h"
#include "Navigator.h"
#include "NormalCrossTool.h"
#include "PauseLayer.h"
#include "PayStep.h"
#include "UserData.h"
#include "VegetableSprite.h"
#include "ballSprite.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "gameOverLayer.h"
#include "magicBottle.h"
#include "mission_reliveLayer.h"
#include "numProcess.h"

using namespace eng;
using namespace basescene;

namespace {

// The price of one revive in jems. useRelive_menuSelector compares it with the balance before
// subtracting, so a profile with exactly 15 can still pay and ends at 0.
constexpr int kReviveCost = 15;

}  // namespace

// Looks through the list of live balls, so a bomb counts from throwBall until colorBallHandle
// erases it. The callers use the answer to leave the fuse sound alone when no bomb is flying.
bool BaseScene::bombInPlay() const {
    return std::any_of(balls.begin(), balls.end(),
                       [](const ballSprite* b) { return b->kind == BALL_5; });
}

void BaseScene::pausePlayObjects(bool includeBottles) {
    for (auto* v : vegetables) v->pauseSchedulerAndActions();
    for (auto* b : balls) b->pauseSchedulerAndActions();
    if (includeBottles)
        for (auto* b : bottles) b->pauseSchedulerAndActions();
    if (bombInPlay()) audio()->pauseEffect(UserData::getData()->bombEffectId);
}

// The flag has to match the pause that came before: pauseSelector froze the bottles and is undone
// with true, while endScene never freezes them and is undone with false.
void BaseScene::resumePlayObjects(bool includeBottles) {
    for (auto* v : vegetables) v->resumeSchedulerAndActions();
    for (auto* b : balls) b->resumeSchedulerAndActions();
    if (includeBottles)
        for (auto* b : bottles) b->resumeSchedulerAndActions();
    if (bombInPlay()) audio()->resumeEffect(UserData::getData()->bombEffectId);
}

void BaseScene::pauseSelector(Ref* /*sender*/) {
    // Only a running game can be paused. During the bomb's explosion the state is already Revive,
    // so a pause cannot slip in before the offer opens.
    if (state != GameState::Running) return;
    NormalCrossTool::callExternal("InsertAD", "pause", "", "");
    if (pauseLayer) pauseLayer->setVisible(true);
    if (board) board->setVisible(false);
    pausePlayObjects(true);
    hudBatch->setVisible(false);
    if (pauseMenu) pauseMenu->setVisible(false);
    if (pauseLayer) pauseLayer->setTouchEnabled(true);
    stopFrameHandlers();
    state = GameState::Paused;
    // Coins and jems caught so far are only in memory: a paused game is the one most often
    // closed, killed or left in the background, so they go to disk now.
    UserData::getData()->saveData();
}

// Sends the key through the menu item that fits the state, pauseButton in a running game and the
// resume item in a paused one. In the other states the key does nothing.
void BaseScene::keyMenuClicked() {
    if (state == GameState::Running && pauseMenu) {
        pauseMenu->pressWithKey(pauseButton);
    } else if (state == GameState::Paused && pauseLayer && pauseLayer->getMenu()) {
        pauseLayer->getMenu()->pressWithKey(pauseLayer->getResumeItem());
    }
}

void BaseScene::resumeSelector(Ref* /*sender*/) {
    // This check keeps a resume from restarting a game that is in its revive offer or has ended,
    // since both of those have left Paused.
    if (state != GameState::Paused) return;
    if (pauseLayer) {
        pauseLayer->setVisible(false);
        pauseLayer->setTouchEnabled(false);
    }
    if (board) board->setVisible(true);
    hudBatch->setVisible(true);
    if (pauseMenu) pauseMenu->setVisible(true);
    startFrameHandlers();
    resumePlayObjects(true);
    state = GameState::Running;
}

// Serves the result layer as well: showResult hands it over as that layer's callback, so the save
// here also covers a finished game.
void BaseScene::exitSelector(Ref* /*sender*/) {
    UserData::getData()->saveData();  // the pause layer's switches, changed since the pause
    playMusicEffect(Music::Menu);
    Navigator::toChallengeStageSelection();
}

void BaseScene::playAgain_menuSelector(Ref* /*sender*/) {
    UserData::getData()->saveData();
    Navigator::toShopHub(stage);
}

// Freezes the play and opens the revive offer. The reliveLayer pointer doubles as the mark that an
// offer is open, so each way out of the offer must set it back to null or the next loss would
// return at once.
void BaseScene::endScene() {
    if (reliveLayer) return;  // already offering a revive
    if (panHint) {
        panHint->stopAllActions();
        panHint->setVisible(false);
    }
    // Both branches freeze the vegetables and leave the bottles alone; the rule decides only
    // whether the balls and a burning fuse stop with them.
    if (rules.reviveFreezesBalls)
        pausePlayObjects(false);
    else
        for (auto* v : vegetables) v->pauseSchedulerAndActions();
    // Two callbacks pay for a revive, and the other two end the game through showResult. Those
    // differ in what becomes of a fuse still burning: the first stops it, the second lets it go
    // on.
    reliveLayer = mission_reliveLayer::create(
        [this](Ref* s) { displyLoser_Selector(s); }, [this](Node* n) { releaseLayer(n); },
        [this](Ref* s) { useRelive_menuSelector(s); },
        [this](Ref* s) { useRelive_menuSelector(s); }, modeTag());
    if (board) {
        // A pan hides the end caps, so they are switched on here before the whole board is hidden.
        if (board->leftCap) board->leftCap->setVisible(true);
        if (board->rightCap) board->rightCap->setVisible(true);
        board->setVisible(false);
    }
    hudBatch->setVisible(false);
    if (pauseMenu) pauseMenu->setVisible(false);
    stopAllActions();
    if (reliveLayer) addChild(reliveLayer, rules.reviveLayerZ);
    stopFrameHandlers();
    state = GameState::Revive;
}

void BaseScene::useRelive_menuSelector(Ref* /*sender*/) {
    UserData* profile = UserData::getData();
    // With 14 jems the call returns and the offer stays open. The state check also stops a second
    // press after a successful revive from paying again.
    if (state != GameState::Revive || profile->jems < kReviveCost) return;
    // Paid before anything comes back to life: a revive the disk refuses does not happen.
    PayStep step;
    profile->jems -= kReviveCost;
    if (!step.commit()) return;
    ENG_INFO("使用成功");
    jems = profile->jems;
    if (jemDisplay) jemDisplay->setNum(jems);
    resumePlayObjects(false);
    if (reliveLayer) {
        removeChild(reliveLayer, true);
        reliveLayer = nullptr;
    }
    resumeSchedulerAndActions();
    schedule([this](float dt) { gameUpdate(dt); }, kFrameKey, 0.f);
    // Hearts are refilled to the limit whatever was left, because a bomb can end a game that still
    // had some.
    lives = heartLimit();
    if (board) {
        // The revive ends the pan: the next one needs the full four shakes again.
        board->isPan = false;
        board->shakeCount = 0;
        board->isProtected = true;
        protectBoard();
        if (board->leftCap) board->leftCap->setVisible(true);
        if (board->rightCap) board->rightCap->setVisible(true);
    }
    // Protection runs out on this timer in colorBallHandle, so zeroing it gives the revived board
    // its full ten seconds.
    effectTimer = 0.f;
    redrawHearts();
    if (board) board->setVisible(true);
    hudBatch->setVisible(true);
    if (pauseMenu) pauseMenu->setVisible(true);
    if (jemDisplay) jemDisplay->setNum(jems);
    schedule([this](float dt) { updateMotionOfBall(dt); }, kTrailKey, kTrailInterval);
    state = GameState::Running;
}

// The common end of both refusals. Flying objects are set moving again behind the result, but the
// frame handlers stay stopped, so none of them can be caught or change the score.
void BaseScene::showResult(bool fuseResumes) {
    UserData* profile = UserData::getData();
    audio()->stopBackgroundMusic();
    if (bonusEffectId) audio()->stopEffect(bonusEffectId);
    gameOverLayer* result = gameOverLayer::create(
        [this](Ref* s) { exitSelector(s); }, static_cast<int>(profile->bestScore), score,
        profile->coins, profile->jems, stage, harmonicaSaves);
    for (auto* v : vegetables) v->resumeSchedulerAndActions();
    for (auto* b : balls) b->resumeSchedulerAndActions();
    if (bombInPlay()) {
        if (fuseResumes)
            audio()->resumeEffect(profile->bombEffectId);
        else
            audio()->stopEffect(profile->bombEffectId);
    }
    if (result) addChild(result, 5);
    state = GameState::Ended;
}

void BaseScene::displyLoser_Selector(Ref* /*sender*/) {
    // showResult leaves the state at Ended, so a second callback from the offer stops here and
    // only one result is shown.
    if (state != GameState::Revive) return;
    if (reliveLayer) {
        reliveLayer->stopAllActions();
        removeChild(reliveLayer, true);
        reliveLayer = nullptr;
    }
    showResult(false);
}

void BaseScene::releaseLayer(Node* /*sender*/) {
    if (state != GameState::Revive) return;
    if (reliveLayer) {
        removeChild(reliveLayer, true);
        reliveLayer = nullptr;
    }
    showResult(true);
}

// --- counters for the stats line and the built-in player -----------------------------------
