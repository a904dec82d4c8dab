// BaseScene: set-up, waves, catches, effects, control, pause, revive and the end of a
// challenge game. Everything runs on the game thread; vegetables move on the layer's own
// action manager so that the slow prop slows them and nothing else.
#include "BaseScene.h"

#include <algorithm>
#include <cmath>

#include "AnimationManager.h"
#include "AppDelegate.h"
#include "BaseSceneHelpers.h"
#include "BuyInfoLayer.h"
#include "CatchScore.h"
#include "CommonTools.h"
#include "GangPlankSprite.h"
#include "Navigator.h"
#include "NormalCrossTool.h"
#include "ParallaxNodeExtras.h"
#include "PauseLayer.h"
#include "StageScenery.h"
#include "UserData.h"
#include "VegetableSprite.h"
#include "ballSprite.h"
#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/ParticleBatchNode.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "gameOverLayer.h"
#include "helpGameStartLayer.h"
#include "magicBottle.h"
#include "mission_reliveLayer.h"
#include "numProcess.h"

using namespace eng;
using namespace basescene;

namespace {

constexpr const char* kBonusEndKey = "bonusEnd";

// A kind from the owned list, by the stages' rule: specials only through the 0.1 branch,
// ordinary kinds only through the 0.9 branch, anything else becomes kind 1.
int pickOwnedKind(const std::vector<Vegetable>& owned) {
    // An empty list must leave here: the clamp below would otherwise give index -1. The min on the
    // next line keeps the index legal should the draw come out at the list's size: with five kinds
    // owned, a draw of 5.0 becomes index 4.
    if (owned.empty()) return VEGETABLE_1;
    const int index = std::min(static_cast<int>(rnd(0.f, static_cast<float>(owned.size()))),
                               static_cast<int>(owned.size()) - 1);
    const int id = owned[static_cast<size_t>(index)].id;
    // The kind is drawn first and the branch second, so a mismatch is not redrawn but turned into
    // kind 1. Id 12 drawn with unit() at 0.05 stays 12, with 0.5 it becomes kind 1; id 5 goes the
    // other way round. Owning more specials therefore raises their share only within the 0.1
    // branch.
    if (unit() < 0.1f) return (id >= 11 && id <= 14) ? id : VEGETABLE_1;
    return (id >= 2 && id <= 10) ? id : VEGETABLE_1;
}

}  // namespace

BaseScene::BaseScene() = default;

// Both scheduler targets go first, because their callbacks capture this and are keyed by the
// addresses of members. The batches are emptied before the clocks are released, since the
// vegetables run their actions on vegetableClock. playClock is taken off the engine's scheduler
// and released before vegetableClock, because its callback holds a bare pointer to that clock. The
// release of each vegetable answers the retain in addVegetable.
BaseScene::~BaseScene() {
    Director::getInstance()->getScheduler()->unscheduleUpdate(&fadingTrails_);
    Director::getInstance()->getScheduler()->unscheduleUpdate(&keyDrive_);
    fadingTrails_.clear();
    if (vegetableBatch) vegetableBatch->removeAllChildrenWithCleanup(true);
    if (hudBatch) hudBatch->removeAllChildrenWithCleanup(true);
    if (bonusEffectId) audio()->stopEffect(bonusEffectId);
    // Leaving in the middle of a bonus phase would keep the music muted: the one-shot timer that
    // restores the volume belongs to this layer and does not outlive it.
    audio()->setBackgroundMusicVolume(1.f);
    for (auto* v : vegetables) v->release();
    for (auto* b : balls) b->release();
    for (auto* b : bottles) b->release();
    if (playClock) {
        Director::getInstance()->getScheduler()->unscheduleScheduler(playClock);
        playClock->unscheduleAll();
        playClock->release();
    }
    if (vegetableClock) {
        vegetableClock->removeAllActions();
        vegetableClock->release();
    }
}

// The counts are copied from the profile here because buildPlayArea hands them to the heads-up
// display as its first values; a subclass that wants other numbers has to set them between the
// two.
bool BaseScene::init() {
    if (!Layer::init()) return false;
    UserData* profile = UserData::getData();
    lives = profile->maxLives;
    coins = profile->coins;
    jems = profile->jems;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void BaseScene::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedHandler(this, 1, true);
}

void BaseScene::addKindOfVegetable() {
    DBTool* db = DBTool::getdata();
    ownedVegetables = db->getStateOfvegetableArray();
}

void BaseScene::addKindOfProps() {
    DBTool* db = DBTool::getdata();
    ownedProps = db->getStateOfpropsArray();
}

void BaseScene::selectGangplank() {
    DBTool* db = DBTool::getdata();
    boardsInUse = db->getStateOfgangplankArray();
}

// The ceiling landVegetable compares lives with before a catch may give a heart. A mode with a
// fixed number of hearts overrides it.
int BaseScene::heartLimit() const {
    return UserData::getData()->maxLives;
}

// The owned lists are loaded before anything is built, because the board is chosen from
// boardsInUse. Without a board batch the method stops and board stays null, which initStage
// reports as failure and which the touch and key handlers test before they act.
void BaseScene::initRescourseData() {
    addKindOfVegetable();
    addKindOfProps();
    selectGangplank();
    buildPlayArea();
    if (!boardBatch) return;

    // The board: single-use boards are consumed now, but this game still plays with them.
    const Size w = win();
    // Only the first board in use counts; with none listed the game is played on GANGPLANK_1,
    // which lies outside the consumed range below and so is not used up.
    const int boardKind = boardsInUse.empty() ? GANGPLANK_1 : boardsInUse.front().id;
    if (boardKind >= GANGPLANK_2 && boardKind <= GANGPLANK_5)
        DBTool::getdata()->updateGangplank_BuyState(boardKind);
    board = GangPlankSprite::gangPlankFactory(boardKind);
    if (board) {
        board->setPosition(0.5f * w.width, 0.25f * w.height);
        board->baseY = board->getPositionY();
        boardBatch->addChild(board);
    }
}

// Builds everything but the board, in an order that matters: the batches come before the display,
// which puts its sprites into hudBatch, and the clocks come before any vegetable, which is given
// vegetableClock when it is made. Board, display and pause button start hidden and are shown by
// startPlay. If an atlas is missing it returns before the clocks and timers exist, hence the null
// checks in the destructor.
void BaseScene::buildPlayArea() {
    const Size w = win();
    const float W = w.width, H = w.height;
    playMusicEffect(Music::Play);

    redFrame = DrawNode::create();
    const Vec2 corners[4] = {{0, 0}, {0, H}, {W, H}, {W, 0}};
    // The border scales with the screen: 4 units at a width of 480, 8 at 960. The frame stays
    // hidden until landVegetable blinks it for a spoiled catch.
    redFrame->drawPolygon(corners, 4, Color4F{0, 0, 0, 0}, 4.f * W / 480.f, Color4F{1, 0, 0, 1});
    redFrame->setVisible(false);
    addChild(redFrame, 3);

    vegetableBatch = SpriteBatchNode::create("shucai1.png", 29);
    boardBatch = SpriteBatchNode::create("banzi.pvr.ccz", 29);
    hudBatch = SpriteBatchNode::create("pb.pvr.ccz", 29);
    if (!vegetableBatch || !boardBatch || !hudBatch) {
        ENG_LOG("BaseScene: the play atlases are missing; the game cannot be built");
        return;
    }
    hudBatch->setVisible(false);

    // The tag is what ties the hint to the start of play: startPlay removes it by this tag, and
    // keyPressed looks it up to see whether a key may start the game.
    if (auto* hint = helpGameStartLayer::create()) addChild(hint, 8, kStartHintTag);

    pauseLayer = PauseLayer::create([this](Ref* s) { resumeSelector(s); },
                                    [this](Ref* s) { exitSelector(s); },
                                    [this](Ref* s) { playAgain_menuSelector(s); }, modeTag());
    // Made once and kept for the whole game. While hidden it must also refuse touches, or it could
    // take those meant for the board.
    if (pauseLayer) {
        pauseLayer->setTouchEnabled(false);
        pauseLayer->setVisible(false);
        addChild(pauseLayer, 9);
    }

    panHint = Sprite::createWithSpriteFrameName("jx_1.png");
    if (panHint) {
        panHint->setPosition(0.6f * W, 0.7f * H);
        panHint->setScale(0.5f);
        panHint->setVisible(false);
        addChild(panHint, 3);
    }

    PlayHud hud = PlayHud::build(this, hudBatch, score, coins, jems, lives);
    scoreDisplay = hud.scoreDisplay;
    comboDisplay = hud.comboDisplay;
    coinDisplay = hud.coinDisplay;
    jemDisplay = hud.jemDisplay;
    multiplierDisplay = hud.multiplierDisplay;
    comboSign = hud.comboSign;
    multiplierSign = hud.multiplierSign;
    hearts.insert(hearts.end(), hud.hearts.begin(), hud.hearts.end());

    if (Sprite* stop = Sprite::createWithSpriteFrameName("pb_stop.png")) {
        Sprite* stopSelected = Sprite::createWithSpriteFrameName("pb_stop.png");
        pauseButton =
            MenuItemSprite::create(stop, stopSelected, [this](Ref* s) { pauseSelector(s); });
        pauseButton->setPosition(W - 0.05f * W, H - 0.1f * H);
        pauseButton->setVisible(false);
        pauseMenu = alertMenu::menuWithItem(pauseButton);
        if (pauseMenu) {
            pauseMenu->setPosition(0, 0);
            pauseMenu->setBackItem(pauseButton);
            // Its one button is pressed by Back and Menu; the arrows belong to the board.
            pauseMenu->setKeysLeftToScreen(true);
        }
    }

    boardBatch->setVisible(false);

    // The vegetable clock: the engine's scheduler ticks playClock, which ticks vegetableClock.
    vegetableClock = ActionManager::create();
    // Both clocks are kept by hand and released in the destructor. Because vegetables run on this
    // separate pair, changing the pace of playClock changes their flights while trails, popups and
    // the display keep normal time.
    vegetableClock->retain();
    playClock = Scheduler::create();
    playClock->retain();
    // The callback captures the clock itself, not this, so it depends on nothing in the layer but
    // that one object.
    ActionManager* clock = vegetableClock;
    playClock->scheduleUpdate(clock, kPrioritySystem, false,
                              [clock](float dt) { clock->update(dt); });
    Director::getInstance()->getScheduler()->scheduleScheduler(playClock);

    addChild(vegetableBatch, 2);
    addChild(boardBatch, 2);
    addChild(hudBatch, 2);
    if (pauseMenu) addChild(pauseMenu, 2);

    // Started here and not in startPlay, which for that reason schedules the frame handler alone.
    // startFrameHandlers uses the same key when play resumes.
    schedule([this](float dt) { updateMotionOfBall(dt); }, kTrailKey, kTrailInterval);
    // Ticked where the engine's actions are, first in the frame, whatever the game's state:
    // a trail fades out after the game ends or pauses too.
    Director::getInstance()->getScheduler()->scheduleUpdate(&fadingTrails_, kPrioritySystem, false,
                                                            [this](float dt) { fadeTrails(dt); });
    // After the engine's actions (the objects' flights), before the frame handler's catches:
    // where a drag, which arrives before the frame, would have put the board.
    Director::getInstance()->getScheduler()->scheduleUpdate(&keyDrive_, 0, false, [this](float dt) {
        // Time spent at the start hint, paused or after the end does not count as played.
        if (state == GameState::Running) playedSeconds += dt;
        driveBoard(dt);
    });
}

// The common end of the effects: most call it as the last step of their own action sequence. The
// tag decides which parent the node is taken from, so an effect must carry a tag that matches the
// batch it was added to, or it stays on screen. The extra reference keeps the node alive while its
// actions are stopped and its parent lets go of it.
void BaseScene::releaseAnimate(Node* node) {
    if (!node) return;
    RefPtr<Node> keep(node);
    node->stopAllActions();
    node->unscheduleAllSelectors();
    switch (node->getTag()) {
        case kStarTag:
        case kExplosionTag:
            if (boardBatch) boardBatch->removeChild(node, true);
            break;
        case kTrailTag:
            if (vegetableBatch) vegetableBatch->removeChild(node, true);
            break;
        case kLayerChildTag:
            removeChild(node, true);
            break;
        // A lost heart belongs to the row and is not removed here. loseHeart has already lowered
        // lives, so the redraw shows the new count before the particles start.
        case kLostHeartTag:
            redrawHearts();
            CommonTools::addxinParticle(this, hudBatch, 10, node, &BaseScene::releaseAnimate);
            break;
        case kSoulTag:
        case kFlyingCoinTag:
            if (hudBatch) hudBatch->removeChild(node, true);
            break;
        // lives was raised when the heart took off; the row is redrawn only now, so the slot fills
        // as the heart arrives.
        case kFlyingHeartTag:
            if (hudBatch) hudBatch->removeChild(node, true);
            redrawHearts();
            break;
        // Reached by the digits that raisePopup sends up. They live in hudBatch while the popup
        // that owns them is a child of the layer, so both are taken out.
        default:
            if (hudBatch) hudBatch->removeChild(node, true);
            removeChildByTag(kScorePopupTag, true);
            break;
    }
}

// --- the wave logic ---------------------------------------------------------------------

void BaseScene::updateVegetables(float dt, int kind) {
    const Size w = win();
    const float span = rnd(0.3f * w.width, 0.6f * w.width);
    spawnTimer += dt;
    waveTimer += dt;
    if (board) board->restAtBase();

    bool spawned = false;
    if (waveTimer > 20.f) {
        // The flag makes the switch of sound happen once per bonus phase, although this branch
        // runs in every frame of it.
        if (!bonusPlaying) {
            audio()->setBackgroundMusicVolume(0.f);
            bonusEffectId = playSoundEffect(SoundCue::BonusPhase);
            bonusPlaying = true;
        }
        if (waveTimer > 25.f) {
            ++wave;
            bonusPlaying = false;
            // The bonus sound runs on for two seconds into the new wave before the music returns.
            // The timer has its own key, apart from the frame and trail handlers, so stopping
            // those leaves it due.
            scheduleOnce(
                [this](float) {
                    audio()->setBackgroundMusicVolume(1.f);
                    audio()->stopEffect(bonusEffectId);
                },
                kBonusEndKey, 2.f);
            // The heart given back flies from the board into its slot in the heart row, as
            // every other heart that is won does.
            if (lives < UserData::getData()->maxLives && board && !hearts.empty()) {
                // Before the increment on purpose: flyHeartTo reads lives as the index of the slot
                // to fill.
                flyHeartTo(board->getPosition());
                ++lives;
            }
            waveTimer = 0.f;
            bonusOffset = 0;
            // Single precision, with the subtraction in double: 1.5 ... 0.3 (just below), 0.4, 0.2
            // ...
            if (spawnInterval >= 0.3)
                spawnInterval = static_cast<float>(static_cast<double>(spawnInterval) - 0.2);
            else
                spawnInterval = 0.4f;
        }
        if (spawnTimer > 0.2f) {
            spawnBonusVegetable(span);
            spawned = true;
        }
    } else {
        // The bottle clock stands still during the bonus phase and carries over between waves.
        // From zero at the start of a wave, the first roll comes after 15 seconds; the 5 normal
        // seconds left are kept, so the next comes about 10 seconds into the following wave.
        bottleTimer += dt;
        float bottleAfter = 15.f, waveAfter = 0.25f, chance = 0.5f;
        if (wave > 20) {
            bottleAfter = 10.f, waveAfter = 0.35f, chance = 0.7f;
        } else if (wave > 10) {
            bottleAfter = 10.f, waveAfter = 0.3f, chance = 0.6f;
        }
        // The second condition keeps a bottle from appearing in the first moments of a wave. The
        // timer is cleared whether or not the roll succeeds, so a failed roll costs a full wait
        // and is not repeated in the next frame.
        if (bottleTimer > bottleAfter && waveTimer > waveAfter) {
            if (unit() < chance) updateMagicBottle(dt);
            bottleTimer = 0.f;
        }
        if (spawnTimer > spawnInterval) {
            spawnNormalVegetable(span, kind);
            spawned = true;
        }
    }
    // Reset to zero, not lowered by the interval: after a long frame one vegetable is thrown, not
    // a burst to catch up.
    if (spawned) spawnTimer = 0.f;
    vegetableHandle(dt);
}

// Hands a launched vegetable to the game. The list holds its own reference, given back by
// removeVegetable or the destructor. The wave is noted now because a flight can outlast it: one
// thrown in wave 3 and lost in wave 4 still counts against wave 3. Spoiled ones have their own
// tally but do count in thrownCount.
void BaseScene::addVegetable(VegetableSprite* v) {
    vegetableBatch->addChild(v);
    v->retain();
    vegetables.push_back(v);
    ++thrownCount;
    spawnWave_[v] = wave;
    WaveTally& t = tally(wave);
    if (v->kind == VEGETABLE_15)
        ++t.spoiledThrown;
    else
        ++t.thrown;
}

// Throws from the left at one of the two upper heights, since the draw from 1 to 3 is cut to 1 or
// 2. pickOwnedKind does not yield the spoiled kind, so a bonus phase brings none.
void BaseScene::spawnBonusVegetable(float span) {
    const Size w = win();
    const int kind = pickOwnedKind(ownedVegetables);
    VegetableSprite* v = VegetableSprite::vegetableFactory(kind);
    if (!v) return;
    v->setAnchorPoint({0.5f, 0.f});
    v->setActionManager(vegetableClock);
    v->setArray(v->kind);
    v->jumpKind = static_cast<int>(rnd(1.f, 3.f));
    v->direction = 1;
    v->leapSpan = span;
    const float step = 10.f * w.width / 480.f;
    // Spreads the leaps. At a width of 480 the offset climbs 10, 20 and so on to 110, because 100
    // is not yet above the limit, then alternates between 100 and 110 until the wave ends and
    // clears it.
    bonusOffset = static_cast<int>(bonusOffset > 100.f * w.width / 480.f ? bonusOffset - step
                                                                         : bonusOffset + step);
    const float vw = v->getContentSize().width;
    v->setPosition(-vw / 2.f, (v->jumpKind == 1 ? 0.64f : 0.49f) * w.height);
    v->runAction(AnimationManager::createLeftMovePosition(v, bonusOffset, false));
    addVegetable(v);
}

// Prepares a vegetable without showing it: it belongs to no list or batch until launchVegetable
// adds it. The vegetable clock is set before any action is run, so the whole flight follows it.
// jumpKind becomes 1, 2 or 3, from the highest start to the lowest. Returns null when the factory
// makes none.
VegetableSprite* BaseScene::makeVegetable(int kind, float span) {
    VegetableSprite* v = VegetableSprite::vegetableFactory(kind);
    if (!v) return nullptr;
    v->setAnchorPoint({0.5f, 0.f});
    v->setActionManager(vegetableClock);
    v->setArray(v->kind);
    v->jumpKind = static_cast<int>(rnd(1.f, 4.f));
    v->leapSpan = span;
    return v;
}

// The side it enters from and the direction it leaps on in are separate: fromLeft sets the start
// and the mirroring, while direction is kept for reJumpTo after the landing. It starts half its
// width outside the edge, just out of sight. Entry 0 of the heights only pads the table, as the
// index is clamped to 1 to 3.
void BaseScene::launchVegetable(VegetableSprite* v, bool fromLeft, int direction, int offset) {
    const Size w = win();
    static constexpr float kStartHeights[4] = {0.f, 0.64f, 0.49f, 0.32f};
    const float startY = kStartHeights[std::clamp(v->jumpKind, 1, 3)] * w.height;
    v->direction = direction;
    const float vw = v->getContentSize().width;
    if (fromLeft) {
        v->setPosition(-vw / 2.f, startY);
        v->runAction(AnimationManager::createLeftMovePosition(v, offset, true));
    } else {
        v->setPosition(w.width + vw / 2.f, startY);
        v->setFlipX(true);
        v->runAction(AnimationManager::createRightMovePosition(v, offset, true));
    }
    addVegetable(v);
}

// The wave number sets the difficulty: waves 1 and 2 come from the left, 3 and 4 from the right, 5
// and 6 from a random side, 7 and 8 from the left again and 9 and 10 from the right with the high
// leapers turning back, and from 11 on the side is random for good.
void BaseScene::spawnNormalVegetable(float span, int kind) {
    VegetableSprite* v = makeVegetable(kind, span);
    if (!v) return;

    bool left = true;
    int direction = 1;
    const auto randomSide = [&] {
        left = static_cast<int>(rnd(1.f, 3.f)) == 1;
        direction = left ? 1 : 2;
    };
    if (wave <= 2) {
        left = true, direction = 1;
    } else if (wave <= 4) {
        left = false, direction = 2;
    } else if (wave <= 6) {
        randomSide();
    } else if (wave <= 8) {
        // A high leaper bounces back to the side it came from.
        left = true, direction = v->jumpKind == 1 ? 2 : 1;
    } else if (wave <= 10) {
        left = false, direction = v->jumpKind == 1 ? 1 : 2;
    } else {
        randomSide();
    }
    launchVegetable(v, left, direction, bonusOffset);
}

// Batch and list may hold the last references, so a local one keeps the vegetable alive to the end
// of this method. Callers must be done with it, or hold their own reference as the pass in
// vegetableHandle does. Its wave entry is erased too, so a later vegetable at the same address
// cannot inherit it; anything that counts by wave has to run first.
void BaseScene::removeVegetable(VegetableSprite* v) {
    RefPtr<VegetableSprite> keep(v);
    spawnWave_.erase(v);
    if (vegetableBatch) vegetableBatch->removeChild(v, true);
    eraseRetained(vegetables, v);
}

// Lowered first, then used as an index: going from 3 hearts to 2 takes hearts[2], the third one.
// The bounds cover a count below zero or above the row. The game is not ended here;
// vegetableHandle checks lives once the vegetable is dealt with.
void BaseScene::loseHeart() {
    --lives;
    if (lives >= 0 && lives < static_cast<int>(hearts.size())) {
        Sprite* heart = hearts[static_cast<size_t>(lives)];
        heart->setTag(kLostHeartTag);
        releaseAnimate(heart);
    }
}

// The multiplier is set back to 2 while hidden, so 2 is what shows if its sign returns before a
// new number is set.
void BaseScene::resetCombo() {
    combo = 0;
    if (multiplierDisplay) {
        multiplierDisplay->setNum(2);
        multiplierDisplay->set_Visible(false);
    }
    if (multiplierSign) multiplierSign->setVisible(false);
    if (comboDisplay) comboDisplay->setNum(0);
}

// Takes 30 percent off: a width of 50 becomes 35, and it takes eight landings at 5 percent each to
// pass 50 again. Callers make sure there is a board and decide whether a pan or a protected board
// is spared; this method knows only the rule of the mode.
void BaseScene::shrinkBoard() {
    if (rules.boardKeepsLength) return;
    board->setMiddleWidth(board->middleWidth() * 0.7f);
}

void BaseScene::vegetableHandle(float /*dt*/) {
    const Size w = win();
    // A snapshot: vegetables removed during the pass stay alive until it is over. The buffer
    // is the layer's, so a frame allocates nothing.
    auto& pass = vegetablePass_;
    pass.assign(vegetables.begin(), vegetables.end());
    for (const auto& ref : pass) {
        VegetableSprite* v = ref.get();
        if (std::find(vegetables.begin(), vegetables.end(), v) == vegetables.end()) continue;
        const Size vs = v->getContentSize();
        const bool meets = board && board->isVisible() && v->OverLap(board);
        // Without contact there are two ways out: below the screen it is a loss, beyond a side it
        // is a harmless exit.
        if (!meets) {
            if (v->getPositionY() <= -vs.height / 2.f) {
                dropVegetable(v);
            } else if (v->isSaved && (v->getPositionX() <= -vs.width / 2.f ||
                                      v->getPositionX() >= w.width + vs.width / 2.f)) {
                // Only saved ones may leave by the side. A fresh vegetable starts exactly half its
                // width outside the edge, so without the isSaved test it would be removed in the
                // frame it was thrown.
                removeVegetable(v);
            }
        } else if (!v->isSaved) {
            // A vegetable overlaps the board for several frames; isSaved, set at the start of the
            // landing, makes it score once.
            landVegetable(v);
        }
        // Stops at the last heart, so the remaining vegetables cost nothing more and endScene is
        // called once, after the pass.
        if (lives <= 0) break;
    }
    pass.clear();
    if (lives <= 0) endScene();
}

// A vegetable fell past the board. The soul is only an effect and is skipped if its frame is
// missing; it carries the coin tag because it too lives in hudBatch.
void BaseScene::dropVegetable(VegetableSprite* v) {
    if (Sprite* soul = Sprite::createWithSpriteFrameName("pb_hun.png")) {
        soul->setTag(kFlyingCoinTag);
        soul->setScale(0.f);
        soul->setPosition(v->getPositionX(), -soul->getContentSize().height);
        hudBatch->addChild(soul, -1);
        soul->runAction(
            Sequence::create(static_cast<FiniteTimeAction*>(AnimationManager::playSoulAnimate(
                                 2.f, Vec2(soul->getPositionX(), win().height / 3.f))),
                             DelayTime::create(0.2f),
                             CallFuncN::create([this](Node* n) { releaseAnimate(n); }), nullptr));
    }
    v->stopAllActions();
    // Letting a spoiled vegetable fall is the right move, so it costs no heart, no board length
    // and no combo.
    if (v->kind != VEGETABLE_15) {
        if (board && !board->isPan && !board->isProtected) shrinkBoard();
        loseHeart();
        resetCombo();
    }
    // Counted before removal, which erases the wave that the count needs.
    countLost(v);
    removeVegetable(v);
}

void BaseScene::squashAndGrow(VegetableSprite* v) {
    v->isSaved = true;
    // The leap ends here, before the squash: stopping it later would also stop the squash and
    // leave the vegetable flattened for the rest of its flight.
    v->stopAllActions();
    v->setScaleY(0.8f);
    v->runAction(ScaleTo::create(0.05f, 1.f));
    playSoundEffect(SoundCue::VegetableLands);
    if (!board->isPan && !board->isProtected && !rules.boardKeepsLength) {
        // The width is compared before it grows, so the last step may pass the limit: with a full
        // width of 100 and a limit of 70, a board of 69 grows to 72.45 and then stops growing.
        // GANGPLANK_4 may grow back to its full width.
        const float limit = board->kind == GANGPLANK_4 ? board->fullWidth : 0.7f * board->fullWidth;
        if (board->middleWidth() <= limit) board->setMiddleWidth(board->middleWidth() * 1.05f);
    }
    if (Sprite* star = Sprite::createWithSpriteFrameName("tx_star1.png")) {
        star->setTag(kStarTag);
        star->setPosition(v->getPositionX(),
                          board->getPositionY() + board->getContentSize().height / 2.f);
        star->runAction(Sequence::create(
            static_cast<FiniteTimeAction*>(AnimationManager::playVegetableCollison()),
            CallFuncN::create([this](Node* n) { releaseAnimate(n); }), nullptr));
        boardBatch->addChild(star, 3);
    }
}

// What is caught is in the profile at once but on disk only when saved: saved at once after a
// quiet while, else ten seconds after the last save, so a kill or a crash in the middle of a
// game loses at most ten seconds of catches, and a game full of coins saves no more than once
// every ten seconds. Pausing, leaving and ending a game save as well.
void BaseScene::keepCaught() {
    constexpr double kKeepEvery = 10.0;
    if (isScheduled(kKeepKey)) return;  // a save is due already
    // With the last save at second 100, a catch at 103 waits 7 seconds, and catches in between
    // join that save. A catch at 120 gives -10, raised to 0, so it is saved without delay.
    const double wait = lastKept_ + kKeepEvery - Director::getInstance()->getTotalTime();
    scheduleOnce(
        [this](float) {
            lastKept_ = Director::getInstance()->getTotalTime();
            UserData::getData()->saveData();
        },
        kKeepKey, static_cast<float>(std::max(0.0, wait)));
}

// For show only: the coin is already counted when it takes off, so a missing frame loses nothing.
void BaseScene::flyCoinFrom(const Vec2& from) {
    Sprite* coin = Sprite::createWithSpriteFrameName("pb_zz.png");
    if (!coin) return;
    const Size w = win();
    coin->setTag(kFlyingCoinTag);
    coin->setPosition(from);
    coin->runAction(Sequence::create(MoveTo::create(0.7f, Vec2(0.8f * w.width, 0.05f * w.height)),
                                     CallFuncN::create([this](Node* n) { releaseAnimate(n); }),
                                     nullptr));
    hudBatch->addChild(coin);
}

// A zero is hidden but still sent up, because the end of the flight is what removes the popup.
// Time and distance both grow with the screen height, so the speed stays at 200 units a second: 80
// units in 0.4 seconds at a height of 320, 160 in 0.8 at 640.
void BaseScene::raisePopup(numProcess* popup, int shown) {
    if (!popup) return;
    if (shown == 0) {
        popup->set_Visible(false);
    } else {
        popup->setNum(shown);
    }
    const float rise = 0.4f * win().height / 320.f;
    const float up = 0.25f * win().height;
    // Passed as a function that builds the action, so that every digit can have a sequence of its
    // own; one action cannot run on several nodes.
    popup->run_Action([this, rise, up]() -> Action* {
        return Sequence::create(MoveBy::create(rise, Vec2(0, up)), DelayTime::create(0.1f),
                                CallFuncN::create([this](Node* n) { releaseAnimate(n); }), nullptr);
    });
}

// Takes the place of the leap onwards when the landing burns the vegetable. It stops the squash
// that squashAndGrow has just begun, but leaves the vegetable in the lists, since landVegetable
// still has to count it.
void BaseScene::roast(VegetableSprite* v) {
    v->stopAllActions();
    v->unscheduleAllSelectors();
    if (Sprite* scorch = Sprite::createWithSpriteFrameName("sc_sj1.png")) {
        scorch->setAnchorPoint({0.5f, 0.f});
        scorch->setPosition(v->getPositionX(),
                            board->getPositionY() + board->getContentSize().height * 0.25f);
        scorch->setTag(kStarTag);
        boardBatch->addChild(scorch, 2);
        scorch->runAction(
            Sequence::create(static_cast<FiniteTimeAction*>(AnimationManager::playScorchAnimate()),
                             CallFuncN::create([this](Node* n) { releaseAnimate(n); }), nullptr));
    }
    playSoundEffect(SoundCue::Roasted);
    loseHeart();
    resetCombo();
}

// A landing in two halves: CatchScore::land works out the whole outcome from a copy of the facts,
// then the rest applies it to the scene, the profile and the counters. The facts are gathered
// before anything changes, so heartRoom and coinsHeld describe the moment of contact. Needs a
// board, which the overlap test has ensured.
void BaseScene::landVegetable(VegetableSprite* v) {
    UserData* profile = UserData::getData();
    CatchScore::Catch c;
    c.kind = v->kind;
    c.boardKind = board->kind;
    c.doubleScore = doubleScore;
    c.onPan = board->isPan;
    c.coinsHeld = profile->coins;
    c.heartRoom = lives < heartLimit();
    const CatchScore::Outcome o = CatchScore::land(c, {score, scoreStep, combo});
    squashAndGrow(v);
    // Taken over before hearts are handled: a spoiled or roasted landing clears the combo further
    // down, and that zero must not be overwritten by the outcome.
    combo = o.after.combo;
    numProcess* popup = numProcess::create(hudBatch, "pb_");
    if (popup) {
        popup->setPos(board->getPosition());
        addChild(popup, 0, kScorePopupTag);
    }
    scoreStep = o.after.scoreStep;
    // The game's own count and the profile's rise together; keepCaught then sees to the save.
    if (o.coin) {
        ++coins;
        ++profile->coins;
        flyCoinFrom(v->getPosition());
        keepCaught();
    }
    if (o.heart) {
        flyHeartTo(Vec2(v->getPositionX(), board->getPositionY()));
        ++lives;
    }
    if (o.spoiled) {
        loseHeart();
        resetCombo();
        redFrame->setVisible(true);
        // Made visible first so there is something to blink; Hide closes the sequence so the frame
        // ends hidden whatever state the blinking leaves.
        redFrame->runAction(Sequence::create(Blink::create(0.8f, 5), Hide::create(), nullptr));
        if (!board->isPan) shrinkBoard();
    }
    raisePopup(popup, o.popup);
    if (o.roasted) {
        roast(v);
    } else {
        reJumpTo(v);
    }
    if (o.comboShown) {
        if (o.multiplierSign && multiplierSign) multiplierSign->setVisible(true);
        if (o.multiplierShown > 0 && multiplierDisplay)
            multiplierDisplay->setNum(o.multiplierShown);
        if (comboDisplay) comboDisplay->setNum(combo);
    }
    if (o.harmonicaSave) ++harmonicaSaves;
    score = o.after.score;
    if (scoreDisplay) scoreDisplay->setNum(score);
    if (coinDisplay) coinDisplay->setNum(profile->coins);
    board->PlayAnimateOfOverLap();
    // Left to the end because the steps above still use the vegetable, and counted before removal
    // because its wave is erased with it. A roasted one raises both landedCount and lostCount, so
    // the two do not add up to the number thrown.
    if (o.roasted) {
        ++landedCount;  // roasted, but it landed: a mission's goal counts it
        countLost(v);
        removeVegetable(v);
    } else {
        countSaved(v);
    }
}

// Sends a landed vegetable on towards a side, where vegetableHandle lets it go without a loss. A
// jumpKind outside 1 to 3 gets no new flight.
void BaseScene::reJumpTo(VegetableSprite* v) {
    if (v->jumpKind < 1 || v->jumpKind > 3) return;
    v->runAction(v->direction == 1 ? AnimationManager::createJumpToDestination_L(v)
                                   : AnimationManager::createJumpToDestination_R(v));
}

// Call this before raising lives. With 2 hearts left the new one flies to hearts[2], the third
// slot; the clamp sends it to the last slot when the row is already full.
void BaseScene::flyHeartTo(const Vec2& from) {
    if (hearts.empty()) return;
    const int slot = std::clamp(lives, 0, static_cast<int>(hearts.size()) - 1);
    Sprite* heart = Sprite::createWithSpriteFrameName("pb_xin.png");
    if (!heart) return;
    heart->setTag(kFlyingHeartTag);
    heart->setPosition(from);
    heart->runAction(
        Sequence::create(MoveTo::create(0.5f, hearts[static_cast<size_t>(slot)]->getPosition()),
                         CallFuncN::create([this](Node* n) { releaseAnimate(n); }), nullptr));
    hudBatch->addChild(heart);
}

void BaseScene::redrawHearts() {
    livechange(lives, hearts);
}

// Leaves one trail sprite behind each ball and each vegetable per tick. The trails then belong to
// the batch and fadeTrails, not to the object that left them, so they outlive it.
void BaseScene::updateMotionOfBall(float /*dt*/) {
    if (!vegetableBatch) return;
    for (ballSprite* ball : balls)
        if (Sprite* trail = takeTrail()) {
            ball->placeTrail(trail);
            leaveTrail(trail);
        }
    for (VegetableSprite* v : vegetables)
        if (Sprite* trail = takeTrail()) {
            v->placeTrail(trail);
            leaveTrail(trail);
        }
}

Sprite* BaseScene::takeTrail() {
    if (spareTrails_.empty()) return BaseSprite::newTrail();
    // The batch takes it over before the pool lets go (leaveTrail).
    Sprite* trail = spareTrails_.back().get();
    // Dropping the pool's reference could destroy the sprite, so it is kept until the autorelease
    // pool is next emptied. The caller has to add it to the batch before then.
    trail->retain();
    trail->autorelease();
    spareTrails_.pop_back();
    return trail;
}

void BaseScene::leaveTrail(Sprite* trail) {
    vegetableBatch->addChild(trail, BaseSprite::kTrailZ);
    // The fade starts from the opacity the trail has now, so placeTrail must come first: a reused
    // sprite arrives from the pool faded to 0.
    fadingTrails_.push_back(FadingTrail{trail, trail->getOpacity()});
}

bool BaseScene::FadingTrail::step(float dt) {
    // A fade to 0 of kTrailFade seconds inside a sequence: the sequence's progress, the time
    // it hands on to the fade, the fade's progress, its opacity.
    constexpr float fade = BaseSprite::kTrailFade;
    elapsed += dt;
    const float t = elapsed < fade - kTimeEpsilon ? std::max(0.f, float(elapsed / fade)) : 1.f;
    const double to = t >= 1.f ? fade : double(t) * fade;
    rampElapsed += float(std::max(0.0, to - handedOn));
    handedOn = std::max(handedOn, to);
    float ramp = rampElapsed < fade - kTimeEpsilon ? std::max(0.f, float(rampElapsed / fade)) : 1.f;
    if (t >= 1.f) ramp = 1.f;  // the sequence's end finishes the fade
    // From an opacity of 200, a ramp of 0.5 gives 200 - 100 = 100. The true returned at the end of
    // the ramp tells fadeTrails to take the sprite back.
    sprite->setOpacity(ramp >= 1.f ? 0 : uint8_t(std::lround(from + (0 - int(from)) * ramp)));
    return ramp >= 1.f;
}

void BaseScene::fadeTrails(float dt) {
    // Off the stage (a scene on its way out) nothing fades, as actions of a node that left
    // the running scene do not run.
    if (!isRunning() || fadingTrails_.empty()) return;
    // Closes the gaps in place while walking the list: with A, B and C and B finished, A stays, C
    // moves to index 1 and the list is cut to two. Nothing is allocated, and the order is kept.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < fadingTrails_.size(); ++i) {
        FadingTrail& f = fadingTrails_[i];
        // Taken out by someone else (the batch emptied): forget it.
        if (f.sprite->getParent() != vegetableBatch) continue;
        if (!f.step(dt)) {
            if (kept != i) fadingTrails_[kept] = std::move(f);
            ++kept;
            continue;
        }
        // Out of the batch, as releaseAnimate takes a trail; it has no actions or timers to
        // clean up.
        RefPtr<Sprite> trail = std::move(f.sprite);
        vegetableBatch->removeChild(trail.get(), false);
        spareTrails_.push_back(std::move(trail));
    }
    fadingTrails_.resize(kept);
}

// --- the per-frame handler of every stage -----------------------------------------------

int BaseScene::chooseKind() {
    if (unit() > 0.95f) return VEGETABLE_15;
    return pickOwnedKind(ownedVegetables);
}

// The order of a frame of play. The vegetables can end the game through endScene, and the balls
// can change the state too, so it is checked again after each before the next group is touched.
// The kind is drawn every frame, though most frames throw nothing.
void BaseScene::gameUpdate(float dt) {
    playBack_could(dt);
    const int kind = chooseKind();
    updateVegetables(dt, kind);
    if (state != GameState::Running) return;
    updateBall(dt);
    colorBallHandle(dt);
    if (state != GameState::Running) return;
    magicBottleHandle(dt);
}

void BaseScene::playBack_could(float dt) {
    clouds.assign(stageClouds.begin(), stageClouds.end());
    if (!parallax) return;
    const Size w = win();
    // One screen width a second: at a width of 480 and 60 frames a second, 8 units a frame. A
    // cloud fully past the left edge is moved two widths to the right and comes round again.
    parallax->setPosition(parallax->getPosition() + Vec2(-w.width * dt, 0));
    for (Node* cloud : clouds) {
        const Vec2 p = parallax->convertToWorldSpace(cloud->getPosition());
        if (p.x < -cloud->getContentSize().width)
            parallax->incrementOffset(Vec2(2.f * w.width, 0), cloud);
    }
}

// --- control ----------------------------------------------------------------------------

void BaseScene::startFrameHandlers() {
    schedule([this](float dt) { gameUpdate(dt); }, kFrameKey, 0.f);
    schedule([this](float dt) { updateMotionOfBall(dt); }, kTrailKey, kTrailInterval);
}

void BaseScene::stopFrameHandlers() {
    unschedule(kFrameKey);
    unschedule(kTrailKey);
}

// Called from the first touch or key. Clearing waitingForStart is what keeps a second one from
// starting the game again.
void BaseScene::startPlay() {
    removeChildByTag(kStartHintTag, true);
    schedule([this](float dt) { gameUpdate(dt); }, kFrameKey, 0.f);
    waitingForStart = false;
    state = GameState::Running;
    setVisible(true);
    if (pauseMenu) pauseMenu->setVisible(true);
    if (pauseButton) pauseButton->setVisible(true);
    boardBatch->setVisible(true);
    hudBatch->setVisible(true);
    playSoundEffect(SoundCue::GameStarts);
}

// Claiming the touch brings its moves to onTouchMoved, so the touch that starts the game can go
// straight on to drag the board.
bool BaseScene::onTouchBegan(Touch* /*touch*/) {
    if (board && waitingForStart) startPlay();
    return true;
}

void BaseScene::onTouchMoved(Touch* touch) {
    if (!board) return;
    touchPoint = convertToNodeSpace(touch->getLocation());
    previousTouchPoint = convertToNodeSpace(touch->getPreviousLocation());
    // The board follows the finger's movement, not its position, so it does not jump to wherever
    // the screen is touched.
    moveBoardBy((touchPoint - previousTouchPoint).x);
}

// The one way the player moves the board, shared by touch, keys and stick, so the limits and the
// shaking off of a pan hold for all three. At a width of 480 the centre is kept between 105.6 and
// 374.4; beyond that it is set one unit inside, at 106.6 or 373.4.
void BaseScene::moveBoardBy(float dx) {
    const Size w = win();
    const float x = board->getPositionX() + dx;
    if (x < 0.22f * w.width) {
        board->setPositionX(0.22f * w.width + 1.f);
        board->placeEndPieces();
    } else if (x > 0.78f * w.width) {
        board->setPositionX(0.78f * w.width - 1.f);
        board->placeEndPieces();
    } else {
        board->setPositionX(x);
    }
    if (!board->isPan) return;
    // Each change of direction counts one. The fourth brings the count to 4, and the next movement
    // frees the board.
    if (board->shakeCount > 3) {
        // Shaken off: the board gets its own look back, a little longer than a new one.
        restoreBoardLook();
        board->setMiddleWidth((board->kind == GANGPLANK_4 ? 0.7f : 0.5f) * board->fullWidth);
        board->placeEndPieces();
        if (board->leftCap) board->leftCap->setVisible(true);
        if (board->rightCap) board->rightCap->setVisible(true);
        board->isPan = false;
        board->shakeCount = 0;
        if (panHint) {
            panHint->stopAllActions();
            panHint->setVisible(false);
            panHint->setPositionX(0.8f * w.width);
        }
        return;
    }
    const int direction = dx > 0 ? 2 : 1;
    if (dragDirection != 0 && dragDirection != direction) ++board->shakeCount;
    dragDirection = direction;
}

// --- keys and the gamepad ---------------------------------------------------------------

void BaseScene::keyBackClicked() {
    if (!board) return;
    if (state == GameState::Running && pauseMenu) {
        pauseMenu->pressWithKey(pauseButton);
    } else if (state == GameState::Waiting && waitingForStart) {
        exitSelector(nullptr);
    }
}

void BaseScene::keyPressed(KeyCode key) {
    if (!board) return;
    if (key == KeyCode::Left || key == KeyCode::Right) {
        const int dir = key == KeyCode::Left ? -1 : 1;
        (dir < 0 ? keyDrive_.left : keyDrive_.right) = true;
        keyDrive_.lastPressed = dir;
        // Remembers a tap that is pressed and released between two frames; without it the held
        // flags would be clear again before driveBoard looked.
        keyDrive_.nudge = dir;
    }
    // The start hint takes a key as it takes a touch; a hint that hides it (and swallows the
    // touches) holds the keys back too.
    if (state == GameState::Waiting && waitingForStart && key != KeyCode::Menu) {
        Node* hint = getChildByTag(kStartHintTag);
        if (hint && hint->isVisible()) startPlay();
    }
}

void BaseScene::keyReleased(KeyCode key) {
    if (key == KeyCode::Left) keyDrive_.left = false;
    if (key == KeyCode::Right) keyDrive_.right = false;
}

// The value holds until the next call, so the stick's return to the centre has to be reported as
// well.
void BaseScene::stickMoved(float x) {
    keyDrive_.stick = std::clamp(x, -1.f, 1.f);
}

// Turns held keys and the stick into one movement a frame. Outside play the tap and the ramp are
// cleared but the held flags stay, so a key still down when play resumes moves the board again,
// from the slow start.
void BaseScene::driveBoard(float dt) {
    KeyDrive& d = keyDrive_;
    if (!board || state != GameState::Running) {
        d.nudge = d.heading = 0;
        d.heldFor = 0.f;
        return;
    }
    // With both keys down the one pressed last wins; releasing it hands the board back to the
    // other. Any change of direction starts the ramp anew.
    int dir = d.left && d.right ? d.lastPressed : (d.left ? -1 : (d.right ? 1 : 0));
    if (dir == 0) dir = d.nudge;
    d.nudge = 0;
    if (dir != d.heading) d.heldFor = 0.f;
    d.heading = dir;
    const float top = kKeyTopSpeed * win().width * dt;
    float dx = 0.f;
    if (dir != 0) {
        // The speed grows in a straight line from kKeyStartShare to full over kKeyRamp seconds;
        // halfway through it is midway between the two. Short taps thus place the board finely.
        const float share =
            std::min(1.f, kKeyStartShare + (1.f - kKeyStartShare) * d.heldFor / kKeyRamp);
        dx += static_cast<float>(dir) * share * top;
        d.heldFor += dt;
    }
    // The push is measured from the rim of the dead zone, so the speed rises from zero there
    // instead of jumping, and reaches full at the end of the stick's travel. It adds to the keys'
    // movement.
    const float push = std::fabs(d.stick);
    if (push > kStickDeadZone)
        dx += std::copysign((push - kStickDeadZone) / (1.f - kStickDeadZone), d.stick) * top;
    if (dx != 0.f) moveBoardBy(dx);
}

// Grows the list on demand, and a negative wave counts as 0. Use the returned reference at once: a
// later call that grows the list can leave it dangling.
BaseScene::WaveTally& BaseScene::tally(int w) {
    const size_t i = static_cast<size_t>(std::max(w, 0));
    if (waveTallies.size() <= i) waveTallies.resize(i + 1);
    return waveTallies[i];
}

// Falls back to the current wave for a vegetable with no entry, so the count is still made.
int BaseScene::spawnWaveOf(const VegetableSprite* v) const {
    auto it = spawnWave_.find(v);
    return it == spawnWave_.end() ? wave : it->second;
}

// Credits the wave it was thrown in. A spoiled catch also raises savedCount and landedCount; only
// the wave tally tells the two apart.
void BaseScene::countSaved(const VegetableSprite* v) {
    ++savedCount;
    ++landedCount;
    if (v->kind == VEGETABLE_15)
        ++tally(spawnWaveOf(v)).spoiledCaught;
    else
        ++tally(spawnWaveOf(v)).saved;
}

void BaseScene::countLost(const VegetableSprite* v) {
    if (v->kind == VEGETABLE_15) return;
    ++lostCount;
    ++tally(spawnWaveOf(v)).lost;
}

// --- the stages ---------------------------------------------------------------------------

void BaseScene::loadPlayAtlases(int stageNumber) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // The play atlases, the first stage's cliff (the walk length is measured on it) and the
    // stage's own scenery.
    for (const char* atlas :
         {"pb.plist", "pb1.plist", "banzi.plist", "shucai1.plist", "fengmian.plist", "cj1.plist"})
        frames->addSpriteFramesWithFile(atlas);
    frames->addSpriteFramesWithFile(stageScenery(stageNumber).atlas);
}

// The atlases come first, because what follows creates sprites by frame name. stage is set before
// addBackground, which reads it, and the database is let go only after the owned lists are read
// and the board is consumed. False means there is no board and the stage cannot be played.
bool BaseScene::initStage(int stageNumber) {
    loadPlayAtlases(stageNumber);
    stage = stageNumber;
    initRescourseData();
    addBackground();
    DBTool::shareddatarelease();
    return board != nullptr;
}

void BaseScene::addBackground() {
    StageBackdrop backdrop = addStageBackdrop(this, stageScenery(stage));
    sceneryBatch = backdrop.sceneryBatch;
    parallax = backdrop.parallax;
    // Kept for playBack_could, which copies this list each frame to find the clouds to bring
    // round.
    stageClouds = std::move(backdrop.clouds);
}
