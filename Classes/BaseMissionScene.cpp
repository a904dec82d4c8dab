// BaseMissionScene: what a mission game does differently from a challenge game, its win and
// loss, the ways on, and the purchase of the recommended board (see the header).
#include "BaseMissionScene.h"

#include "AppDelegate.h"
#include "BuyInfoLayer.h"
#include "CommonTools.h"
#include "DBTool.h"
#include "GangPlankSprite.h"
#include "MissionTable.h"
#include "Navigator.h"
#include "PayStep.h"
#include "UserData.h"
#include "VegetableSprite.h"
#include "buyRecommend_Layer.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "mission_loseLayer.h"
#include "mission_winLayer.h"
#include "numProcess.h"
#include "recommendLayer.h"

using namespace eng;

namespace {
// Names the delayed level start that yes_selector() schedules, so that playAgain_menuSelector()
// can cancel exactly that one.
constexpr const char* kBoughtKey = "boughtBoard";
constexpr const char* kRentedText = "change Succeed!";
// Time the bottle timer has to exceed before the base bottle step runs again, in the unit of dt.
constexpr float kBottleEvery = 0.8f;

// Level ids and button codes travel as node tags. A sender that is null or not a Node gives 0, so
// the handlers that expect a level id check it with missionLevel() before acting.
int tagOf(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    return node ? node->getTag() : 0;
}
}  // namespace

// The rules are set in the constructor, after the base part is built and before init() can run, so
// they already hold when BaseScene::init() starts.
BaseMissionScene::BaseMissionScene() {
    rules.boardKeepsLength = true;
    rules.panRefusesEveryBall = true;
    rules.reviveFreezesBalls = false;
    rules.reviveLayerZ = 10;
}

bool BaseMissionScene::init() {
    if (!BaseScene::init()) return false;
    // Set after the base init, so that whatever number of lives it leaves is replaced by the
    // mission's own.
    lives = kMissionLives;
    return true;
}

// Zero has two meanings here: the level has no board to rent, or its coupon rental is free because
// getRewardOfMission() still reads 0. A caller that must tell them apart asks rentsBoard().
int BaseMissionScene::recommendedBoardPrice(int levelId) {
    const MissionLevelData* level = missionLevel(levelId);
    if (!level || !level->rental.board) return 0;
    if (level->rental.coupons && DBTool::getdata()->getRewardOfMission(levelId) == 0) return 0;
    return level->rental.price;
}

bool BaseMissionScene::rentsBoard(int levelId) {
    const MissionLevelData* level = missionLevel(levelId);
    return level && level->rental.board != 0;
}

// Builds the shared play area first, then puts the goal counter into hudBatch. Without that batch
// nothing more is added, and a missing word or slash frame leaves out both numbers.
void BaseMissionScene::initRescourseData() {
    buildPlayArea();
    if (!hudBatch) return;
    const Size w = Director::getInstance()->getWinSize();
    // The goal: "saved / target" at the bottom left.
    Sprite* goal = Sprite::createWithSpriteFrameName("pb_missiongoal.png");
    Sprite* slash = Sprite::createWithSpriteFrameName("pb_xg.png");
    Sprite* digit = Sprite::createWithSpriteFrameName("pb_0.png");
    if (goal && slash) {
        const Size g = goal->getContentSize();
        // A hair inside the corner, so the word's first letter does not touch the edge.
        goal->setPosition(g.width / 2.f + 0.01f * w.width, 0.05f * w.height);
        hudBatch->addChild(goal);
        const float digitW = digit ? digit->getContentSize().width : 0.f;
        // Four digit widths are kept free for the progress number. With digits 10 wide and a slash
        // 8 wide, the slash stands 40 right of the word's edge and the progress number ends at 32,
        // which leaves room for three digits.
        slash->setPosition(goal->getPositionX() + g.width / 2.f + 4.f * digitW,
                           goal->getPositionY());
        hudBatch->addChild(slash);
        const float sw = slash->getContentSize().width;
        targetDisplay = numProcess::create(hudBatch, "pb_");
        if (targetDisplay) {
            // Held at its left end, the target grows away from the slash; the progress number
            // below is held at its right end and grows towards the word.
            targetDisplay->setAnchPos({0, 0.5f});
            targetDisplay->setPos({slash->getPositionX() + sw, slash->getPositionY()});
            // goalTarget is read as it stands now, so it has to be set before the play area is
            // built.
            targetDisplay->setNum(goalTarget);
            addChild(targetDisplay, 2);
        }
        progressDisplay = numProcess::create(hudBatch, "pb_");
        if (progressDisplay) {
            progressDisplay->setAnchPos({1, 0.5f});
            progressDisplay->setPos({slash->getPositionX() - sw, slash->getPositionY()});
            progressDisplay->setNum(0);
            addChild(progressDisplay, 2);
        }
    }
    reorderChild(hudBatch, 3);
    if (pauseMenu) pauseMenu->setVisible(false);
}

// Puts the board at rest before the base step works with it, then compares landedCount from before
// and after, so that the counter is redrawn only when a vegetable has landed in this step.
void BaseMissionScene::vegetableHandle(float dt) {
    if (board) board->restAtBase();
    const int before = landedCount;
    BaseScene::vegetableHandle(dt);
    if (landedCount != before && progressDisplay) progressDisplay->setNum(landedCount);
}

// Bottles are handled at intervals, vegetables on every call. With dt = 0.25 the timer reads 0.25,
// 0.5, 0.75, 1.0, so the base step runs on the fourth call. It gets that call's dt, not the sum,
// and the 0.2 beyond the limit is dropped by the reset.
void BaseMissionScene::updateMagicBottle(float dt) {
    bottleTimer += dt;
    if (bottleTimer > kBottleEvery) {
        BaseScene::updateMagicBottle(dt);
        bottleTimer = 0.f;
    }
    vegetableHandle(dt);
}

void BaseMissionScene::restoreBoardLook() {
    if (!board) return;
    // The rental flag belongs to the profile, not to a level, so the level must also have a board
    // to rent; otherwise the plain GANGPLANK_1 look is used.
    const bool rented = UserData::getData()->isbuyGangplank && rentsBoard(missionId);
    const int kind = rented ? recommendLayer::recommendedKind(missionId) : GANGPLANK_1;
    if (GangPlankSprite* model = GangPlankSprite::gangPlankFactory(kind)) board->takeLookOf(model);
}

void BaseMissionScene::endScene() {
    UserData* profile = UserData::getData();
    // The profile's coins are only ever raised here: with 120 in the profile and 100 in the scene,
    // 120 stays.
    if (profile->coins < coins) profile->coins = coins;
    BaseScene::endScene();
}

void BaseMissionScene::showResult(bool fuseResumes) {
    UserData* profile = UserData::getData();
    // A loss uses up the rental; from here on restoreBoardLook() picks the plain board until
    // another one is rented.
    profile->isbuyGangplank = false;
    // Skipping the offer silences the music; letting it run out does not.
    if (!fuseResumes) AudioEngine::getInstance()->stopBackgroundMusic();
    showLoseLayer();
    for (auto* v : vegetables) v->resumeSchedulerAndActions();
    setGameState(GameState::Lost);
}

// The win. All timers stop first, so no scheduled step can run on behind the win layer. The best
// score is settled before showWinLayer(), which reads newBest_, and the profile is saved at the
// end.
void BaseMissionScene::finishMission() {
    unscheduleAllSelectors();
    if (hudBatch) hudBatch->setVisible(false);
    if (boardBatch) boardBatch->setVisible(false);
    // A better win raises the level's best score; a weaker one leaves it.
    DBTool* db = DBTool::getdata();
    // Equalling the best is not a new best: 500 against a stored 500 writes nothing. The
    // comparison must come before the update, which would make it false.
    newBest_ = score > db->getBestScoreOfMission(missionId);
    if (newBest_) db->updateMission_bestScore(missionId, score);
    if (pauseButton) pauseButton->setVisible(false);
    AudioEngine::getInstance()->stopBackgroundMusic();
    showWinLayer();
    UserData::getData()->saveData();
}

// Serves the win and lose layers, the recommendation's start button and the delayed start after a
// rental. Each sender carries the level id as its tag; an unknown id does nothing.
void BaseMissionScene::playAgain_menuSelector(Ref* sender) {
    const int id = tagOf(sender);
    if (!missionLevel(id)) return;
    unschedule(kBoughtKey);  // START pressed after a rental: the level starts once
    UserData::getData()->saveData();  // a game left from its pause layer: what it caught
    Navigator::startMissionLevel(id);
}

void BaseMissionScene::nextMission_Selector(Ref* sender) {
    const int id = tagOf(sender);
    if (!missionLevel(id)) return;
    playMusicEffect(Music::Menu);
    // A level id is world * 100 + number. 103 goes back to the map of world 103 / 100 = 1, while
    // 106, with remainder 6, goes on to the world selection.
    if (id % 100 == 6)
        Navigator::toWorldSelection();
    else
        Navigator::toMissionWorld(id / 100);
}

void BaseMissionScene::exitSelector(Ref* /*sender*/) {
    // Leaving gives up the rental; the flag is cleared before the save so that the saved profile
    // agrees.
    UserData::getData()->isbuyGangplank = false;
    UserData::getData()->saveData();
    playMusicEffect(Music::Menu);
    Navigator::toWorldSelection();
}

// --- the recommended board, on a world map ----------------------------------------------

void BaseMissionScene::buyRecommedGangplank(Ref* /*sender*/) {
    openPurchase();
}

void BaseMissionScene::backSelectMission(Ref* sender) {
    // One handler serves several back buttons, told apart by tag: from the purchase box to the
    // recommendation, from the recommendation to the map, and with any other tag from the map to
    // the world selection.
    switch (tagOf(sender)) {
        case kBackToRecommendTag:
            closePurchase(true);
            break;
        case kBackToMapTag:
            closeRecommendation();
            break;
        default:
            Navigator::toWorldSelection(Navigator::Transition::FadeUp);
            break;
    }
}

// Rents the recommended board for the level in the sender's tag. Enough coins lead to payment, a
// short message and the level's start; too few lead back to the recommendation under an alert.
void BaseMissionScene::yes_selector(Ref* sender) {
    const int id = tagOf(sender);
    if (!missionLevel(id)) return;
    UserData* profile = UserData::getData();
    const int price = recommendedBoardPrice(id);
    if (profile->coins >= price) {
        // A free rental skips the PayStep altogether. Otherwise the step is opened before the
        // coins change, and the rental goes on only if commit() succeeds.
        if (price > 0) {
            PayStep step;
            profile->coins -= price;
            if (!step.commit()) return;  // not bought: the offer stays open
        }
        // Passing false removes the box but leaves the recommendation's menus as openPurchase()
        // set them, since the level is about to start.
        closePurchase(false);
        profile->isbuyGangplank = true;
        const Size w = Director::getInstance()->getWinSize();
        // Scales with the design width: 20 on a 480 wide screen, 40 on a 960 wide one.
        const float size = 20.f * w.width / 480.f;
        Label* done = Label::create(kRentedText, "Arial", size);
        if (done) {
            // Where the recommendation shows the best score, which makes room for it; a
            // little higher than 0.59 H (which touched the board's box): halfway between the box
            // and the panel's top.
            if (recommendPopup) recommendPopup->clearForMessage();
            done->setColor(Color3B{255, 0, 0});
            // On a light plate with a dark rim, so that the red letters read on the panel's
            // brown wood.
            if (DrawNode* plate = DrawNode::create()) {
                const Size box = done->getContentSize();
                const float pad = 0.3f * size, unit = w.width / 480.f;
                // The corners are in the label's own coordinates, because the plate becomes its
                // child. At size 20 the pad is 6, giving 6 on either side but only 1.2 above and
                // below.
                const Vec2 corners[4] = {Vec2(-pad, -0.2f * pad),
                                         Vec2(box.width + pad, -0.2f * pad),
                                         Vec2(box.width + pad, box.height + 0.2f * pad),
                                         Vec2(-pad, box.height + 0.2f * pad)};
                plate->drawPolygon(corners, 4, Color4F{1.f, 0.97f, 0.9f, 0.95f}, 1.5f * unit,
                                   Color4F{0.25f, 0.14f, 0.06f, 1.f});
                // A negative order draws the plate behind the letters of its parent.
                done->addChild(plate, -1);
            }
            done->setPosition(0.5f * w.width, 0.66f * w.height);
            // The delayed start passes this label as the sender, so the level id has to be in its
            // tag.
            done->setTag(id);
            addChild(done, 6);
            Label* keep = done;
            scheduleOnce([this, keep](float) { playAgain_menuSelector(keep); }, kBoughtKey, 2.5f);
        } else {
            // With no label there is no message to wait for, so the level starts at once.
            Navigator::startMissionLevel(id);
        }
        return;
    }
    // Closing comes first, so that the recommendation's menus work again when
    // cancelButton_CallBack() makes the hidden scene visible.
    closePurchase(true);
    setVisible(false);
    showNotEnoughCoins();
}

void BaseMissionScene::cancelButton_CallBack(Ref* /*sender*/) {
    if (Scene* scene = Director::getInstance()->getRunningScene())
        scene->removeChildByTag(kNoCoinsAlertTag, true);
    setVisible(true);
}

// --- the overlays -----------------------------------------------------------------------

void BaseMissionScene::showWinLayer() {
    mission_winLayer* win = mission_winLayer::create(
        [this](Ref* s) { playAgain_menuSelector(s); }, [this](Ref* s) { nextMission_Selector(s); },
        starScore, score, lives, missionId, harmonicaSaves);
    if (!win) return;
    // The star count is worked out by the win layer, so it is known only once that layer exists.
    starsEarned_ = win->getStars();
    if (newBest_) win->markNewBest();
    addChild(win, 10);
}

void BaseMissionScene::showLoseLayer() {
    loseLayer = mission_loseLayer::create([this](Ref* s) { playAgain_menuSelector(s); }, score,
                                          lives, coins, jems, missionId, harmonicaSaves);
    if (loseLayer) addChild(loseLayer, 10);
}

void BaseMissionScene::openRecommendation(int levelId) {
    if (recommendPopup) return;
    recommendPopup = recommendLayer::create([this](Ref* s) { playAgain_menuSelector(s); },
                                            [this](Ref* s) { buyRecommedGangplank(s); },
                                            [this](Ref* s) { backSelectMission(s); }, levelId);
    if (recommendPopup) addChild(recommendPopup, 5, kRecommendTag);
    // Kept for the purchase box, which opens later without being told the level, and for the price
    // check in closePurchase().
    recommendedLevel_ = levelId;
    // One way back while it shows: its own, not the map's under the veil as well.
    if (recommendPopup && pauseMenu && pauseMenu->getBackItem())
        pauseMenu->getBackItem()->setVisible(false);
}

void BaseMissionScene::closeRecommendation() {
    if (pauseMenu) pauseMenu->setEnabled(true);
    if (pauseMenu && pauseMenu->getBackItem()) pauseMenu->getBackItem()->setVisible(true);
    if (recommendPopup) removeChild(recommendPopup, true);
    // openRecommendation() refuses to open while this pointer is set, so it must be cleared for
    // the next level chosen.
    recommendPopup = nullptr;
}

void BaseMissionScene::openPurchase() {
    // The box opens only over a recommendation, and only once; a second press changes nothing.
    if (!recommendPopup || buyRecommendPopup) return;
    // Keeps the menus underneath from answering while the box is open; closePurchase(true) turns
    // them on again.
    recommendPopup->setMenusEnabled(false);
    if (Node* finger = recommendPopup->getChildByTag(kRecommendFingerTag))
        finger->setVisible(false);
    buyRecommendPopup =
        buyRecommend_Layer::create([this](Ref* s) { backSelectMission(s); },
                                   [this](Ref* s) { yes_selector(s); }, recommendedLevel_);
    if (buyRecommendPopup) addChild(buyRecommendPopup, 5);
}

void BaseMissionScene::closePurchase(bool backToRecommendation) {
    if (backToRecommendation && recommendPopup) {
        // A first use the player cannot pay for would hold the map for good: it gives way.
        if (UserData::getData()->coins < recommendedBoardPrice(recommendedLevel_))
            recommendPopup->endForcedUse();
        recommendPopup->setMenusEnabled(true);
    }
    if (buyRecommendPopup) removeChild(buyRecommendPopup, true);
    buyRecommendPopup = nullptr;
}

// Gives the number of vegetables to save, or 0 when the level must not start. The database is
// asked by the level's row, not its id, and only values from 1 to kMaxGoalTarget are accepted.
int BaseMissionScene::goalTargetOf(int levelId) {
    const MissionLevelData* level = missionLevel(levelId);
    if (!level) return 0;
    const int target = DBTool::getdata()->getNumOfMission(level->row);
    if (target > 0 && target <= kMaxGoalTarget) return target;
    ENG_LOG("BaseMissionScene: level %d has no readable target (row %d reads %d); not started",
            levelId, level->row, target);
    return 0;
}

void BaseMissionScene::showLevelUnplayable() {
    Scene* scene = Director::getInstance()->getRunningScene();
    // The tag marks an alert already on screen, so repeated presses do not stack several.
    if (!scene || scene->getChildByTag(kUnplayableAlertTag)) return;
    AlertLayer* alert = AlertLayer::create(
        [this](Ref*) {
            if (Scene* running = Director::getInstance()->getRunningScene())
                running->removeChildByTag(kUnplayableAlertTag, true);
            if (pauseMenu) pauseMenu->setEnabled(true);
        },
        "pb_no.png", "This level cannot be played!");
    if (alert) scene->addChild(alert, 10, kUnplayableAlertTag);
}

void BaseMissionScene::showNotEnoughCoins() {
    Scene* scene = Director::getInstance()->getRunningScene();
    AlertLayer* alert = AlertLayer::create([this](Ref* s) { cancelButton_CallBack(s); },
                                           "pb_no.png", "Not enough coins!");
    if (scene && alert) scene->addChild(alert, 10, kNoCoinsAlertTag);
}
