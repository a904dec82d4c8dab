// BaseScene, its prop balls and magic bottles in play: throwing them, catching them on the board
// and what each kind does, the bomb, and the bottles' flight. The rest of the game is in
// BaseScene.cpp.
#include <algorithm>
#include <cmath>

#include "AnimationManager.h"
#include "AppDelegate.h"
#include "BaseScene.h"
#include "BaseSceneHelpers.h"
#include "CommonTools.h"
#include "GangPlankSprite.h"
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
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "magicBottle.h"
#include "numProcess.h"

using namespace eng;
using namespace basescene;

// Starts a ball at the left or right edge in the upper half of the window and sends it over in one
// leap. The leap ends a full ball height below the window, past the half height at which
// colorBallHandle removes it: a ball 40 high aims for y = -40 and is dropped at -20. Returns null
// when the factory makes no ball.
ballSprite* BaseScene::throwBall(int kind, bool left, float duration) {
    const Size w = win();
    ballSprite* ball = ballSprite::ballFactory(kind);
    if (!ball) return nullptr;
    const float startY = rnd(0.5f * w.height, w.height);
    const float targetX =
        left ? rnd(0.2f * w.width, 0.9f * w.width) : rnd(0.1f * w.width, 0.8f * w.width);
    ball->setPosition(left ? 0.f : w.width, startY);
    ball->runAction(JumpTo::create(duration, Vec2(targetX, -ball->getContentSize().height),
                                   0.5f * w.height, 1));
    hudBatch->addChild(ball, -2);
    // The list keeps its own hold on the ball besides the batch's. eraseRetained gives it back, so
    // every push into balls needs this retain.
    ball->retain();
    balls.push_back(ball);
    if (kind == BALL_5) {
        playSoundEffect(SoundCue::BottlesThrown);
        // The sound's id is kept in the profile so that pausing, catching, missing and ending the
        // game can all reach the fuse.
        UserData::getData()->bombEffectId = playSoundEffect(SoundCue::BombFuse);
    }
    return ball;
}

void BaseScene::throwCoinBurst() {
    const Size w = win();
    // The cast drops the fraction, so a draw of 3.7 gives 3 coins.
    const int count = static_cast<int>(rnd(1.f, 4.f));
    for (int i = 0; i < count; ++i) {
        const float x = rnd(0.3f * w.width, 0.8f * w.width);
        if (unit() > 0.5f) {
            ballSprite* coin = ballSprite::ballFactory(BALL_7);
            if (!coin) return;
            coin->setPosition(x, 1.1f * w.height);
            // A coin of this sort drops straight down, as its start and target share the same x.
            // The random wait of 0.1 to 2.1 s and fall of 1 to 3 s keep the coins of one burst
            // apart.
            const float wait = 0.1f + unit() * 2.f;
            const float fall = 1.f + unit() * 2.f;
            coin->runAction(Sequence::create(
                DelayTime::create(wait),
                MoveTo::create(fall, Vec2(x, -coin->getContentSize().height)), nullptr));
            hudBatch->addChild(coin, -2);
            coin->retain();
            balls.push_back(coin);
        } else {
            throwBall(BALL_7, true, 3.f);
        }
    }
}

// Throws from two independent sources: the props the player owns, on one long timer, and the four
// common kinds, each with its own timer and threshold.
void BaseScene::updateBall(float dt) {
    propBallTimer += dt;
    // The timer is reset only when a ball is thrown, so a failed roll is simply tried again on the
    // next call.
    if (!ownedProps.empty() && propBallTimer > propBallDelay && unit() < 0.8f) {
        propBallTimer = 0.f;
        propBallDelay = rnd(30.f, 60.f);
        // The clamp covers a draw that lands on the upper bound: with 3 props a draw of 3.0 would
        // index past the end and becomes 2.
        const int index =
            std::min(static_cast<int>(rnd(0.f, static_cast<float>(ownedProps.size()))),
                     static_cast<int>(ownedProps.size()) - 1);
        const bool left = unit() > 0.5f;
        throwBall(ownedProps[static_cast<size_t>(index)].id, left, 3.f);
    }
    // Late in a wave the common kinds stop; owned props, handled above, still come.
    if (waveTimer > 15.f) return;

    // One kind is drawn per call and only its timer advances, so each timer runs at about a
    // quarter of real time: a threshold of 12 takes around 48 s to pass. BALL_5 to BALL_8 must
    // stay consecutive, because kind - BALL_5 indexes the tables below.
    const int kind = BALL_5 + std::min(static_cast<int>(rnd(0.f, 4.f)), 3);
    const bool left = unit() > 0.5f;
    // c lies between 1 and 101, so a limit of 50 passes in about 49 of 100 rolls.
    const float c = unit() * 100.f + 1.f;
    // Waves 10, 11, 20 and 21 fall into bands 0, 1, 1 and 2.
    const int band = wave <= 10 ? 0 : (wave <= 20 ? 1 : 2);
    struct Rule {
        float limit, from, to;
    };
    // Per kind and band: the chance limit and the range of the next threshold.
    static constexpr Rule kRules[4][3] = {
        {{50, 11, 16}, {60, 9, 14}, {70, 7, 12}},    // bomb
        {{20, 30, 40}, {15, 25, 35}, {10, 20, 30}},  // heart
        {{90, 6, 12}, {90, 8, 14}, {90, 6, 10}},     // coin
        {{15, 40, 50}, {30, 50, 60}, {40, 60, 70}},  // jem
    };
    float* timers[4] = {&bombBallTimer, &heartBallTimer, &coinBallTimer, &jemBallTimer};
    float* delays[4] = {&bombBallDelay, &heartBallDelay, &coinBallDelay, &jemBallDelay};
    const int k = kind - BALL_5;
    const Rule& rule = kRules[k][band];
    *timers[k] += dt;
    // When the roll fails the timer keeps its value, so the kind is tried again the next time it
    // is drawn.
    if (*timers[k] > *delays[k] && c <= rule.limit) {
        *timers[k] = 0.f;
        *delays[k] = rnd(rule.from, rule.to);
        switch (kind) {
            case BALL_5:
                throwBall(BALL_5, left, band == 2 ? 3.f : 4.f);
                break;
            case BALL_6:
                throwBall(BALL_6, left, 3.f);
                break;
            case BALL_7:
                throwCoinBurst();
                break;
            case BALL_8:
                throwBall(BALL_8, left, 3.f);
                break;
            default:
                break;
        }
    }
}

void BaseScene::restoreBoardLook() {
    if (!board) return;
    // The model only lends its look to the board. The first board in use decides it, and
    // GANGPLANK_1 stands in when there is none.
    const int kind = boardsInUse.empty() ? GANGPLANK_1 : boardsInUse.front().id;
    GangPlankSprite* model = GangPlankSprite::gangPlankFactory(kind);
    board->takeLookOf(model);
}

// Changes the look only: the callers set isProtected themselves and must have checked that there
// is a board. The end pieces are placed last, once the new frames are on.
void BaseScene::protectBoard() {
    GangPlankSprite* model = GangPlankSprite::gangPlankFactory(GANGPLANK_10);
    if (!model) return;
    board->takeLookOf(model);
    if (SpriteFrame* cap = SpriteFrameCache::getInstance()->spriteFrameByName("100.png")) {
        if (board->leftCap) board->leftCap->setDisplayFrame(cap);
        if (board->rightCap) board->rightCap->setDisplayFrame(cap);
    }
    board->placeEndPieces();
}

void BaseScene::colorBallHandle(float dt) {
    UserData* profile = UserData::getData();
    // The timer stands still while the board is a pan, so stretching, protection and slow motion
    // do not run out during that time.
    if (board && !board->isPan) {
        effectTimer += dt;
        // Slow motion, stretching and protection share this one timer. Each such catch restarts it
        // for all: a stretch caught at 0 s and a protection at 8 s both end after 18 s.
        if (effectTimer > 10.f) {
            if (board->isStretched) {
                // Undoes the 0.8 set in catchBall. With a full width of 200 the middle goes from
                // 160 back to 100, or to 130 for GANGPLANK_4.
                board->setMiddleWidth((board->kind == GANGPLANK_4 ? 0.65f : 0.5f) *
                                      board->fullWidth);
                board->isStretched = false;
            }
            if (board->isProtected) {
                board->isProtected = false;
                restoreBoardLook();
            }
            playClock->setTimeScale(1.f);
            effectTimer = 0.f;
        }
    }
    multiplierTimer += dt;
    if (multiplierTimer > 10.f) {
        multiplierTimer = 0.f;
        doubleScore = false;
        // A running combo still needs the display, so it is reset and hidden only when combo is 0.
        if (combo == 0 && multiplierDisplay) {
            multiplierDisplay->setNum(1);
            multiplierDisplay->set_Visible(false);
        }
    }

    auto& done = ballsDone_;
    auto& pass = ballPass_;
    done.clear();
    // The loop walks a copy, and finished balls are gathered in done and removed afterwards, so
    // the list itself can change without upsetting the pass.
    pass.assign(balls.begin(), balls.end());
    for (const auto& ref : pass) {
        ballSprite* ball = ref.get();
        if (board && board->isVisible() && !ball->isCaught && ball->OverLap(board)) {
            ball->isCaught = true;
            catchBall(ball);
            ball->stopAllActions();
            done.push_back(ball);
        } else if (ball->getPositionY() <= -ball->getContentSize().height / 2.f) {
            ball->stopAllActions();
            if (ball->kind == BALL_5) audio()->stopEffect(profile->bombEffectId);
            done.push_back(ball);
        }
        // A bomb that ends the game changes the state inside catchBall. The bomb is already in
        // done and still gets removed, while the balls not yet visited stay in the list for a
        // revive.
        if (state != GameState::Running && state != GameState::Waiting) break;
    }
    for (ballSprite* ball : done) {
        if (hudBatch) hudBatch->removeChild(ball, true);
        eraseRetained(balls, ball);
    }
    done.clear();
    pass.clear();
}

// Applies what the ball does and leaves its removal to colorBallHandle, so the pointer stays valid
// to the end. The caller has made sure that the board exists and is visible.
void BaseScene::catchBall(ballSprite* ball) {
    UserData* profile = UserData::getData();
    auto burst = [this, ball](bool cue16) {
        CommonTools::addParticle(this, hudBatch, 50, ball->kind, ball->getPosition(),
                                 &BaseScene::releaseAnimate);
        if (cue16) playSoundEffect(SoundCue::BallCaught);
    };
    if (rules.panRefusesEveryBall && board->isPan) {
        // Refused, but a bomb's fuse must not go on burning after the ball is gone.
        if (ball->kind == BALL_5) audio()->stopEffect(profile->bombEffectId);
        return;
    }
    switch (ball->kind) {
        case BALL_1:
            playClock->setTimeScale(0.8f);
            effectTimer = 0.f;
            burst(true);
            break;
        case BALL_2:
            // A pan keeps its own frame (cropping it wider would show its atlas neighbours);
            // the shake-off sets the board's length again.
            if (!board->isPan) board->setMiddleWidth(0.8f * board->fullWidth);
            board->isStretched = true;
            effectTimer = 0.f;
            burst(true);
            break;
        case BALL_3:
            if (!board->isPan) {
                board->isProtected = true;
                protectBoard();
            }
            effectTimer = 0.f;
            burst(true);
            break;
        case BALL_4:
            doubleScore = true;
            if (multiplierDisplay) multiplierDisplay->set_Visible(true);
            if (multiplierSign) multiplierSign->setVisible(true);
            multiplierTimer = 0.f;
            burst(true);
            break;
        case BALL_5:
            explodeBomb(ball);
            break;
        case BALL_6:
            // At the limit no heart is added, but the burst and the sound still follow.
            if (lives < heartLimit()) {
                flyHeartTo(Vec2(ball->getPositionX(), board->getPositionY()));
                ++lives;
            }
            burst(false);
            playSoundEffect(SoundCue::BallCaught);
            break;
        case BALL_7:
            burst(false);
            // coins counts this game's catch and profile->coins the whole purse; the display shows
            // the purse.
            coins += 5;
            profile->coins += 5;
            if (coinDisplay) coinDisplay->setNum(profile->coins);
            playSoundEffect(SoundCue::CoinCaught);
            keepCaught();
            break;
        case BALL_8:
            burst(false);
            jems += 1;
            profile->jems += 1;
            if (jemDisplay) jemDisplay->setNum(profile->jems);
            playSoundEffect(SoundCue::CoinCaught);
            keepCaught();
            break;
        default:
            break;
    }
}

// A protected board or GANGPLANK_3 survives with just the animation. Otherwise the board vanishes
// at once and endScene follows when the animation has finished, or immediately if the picture is
// missing.
void BaseScene::explodeBomb(ballSprite* ball) {
    UserData* profile = UserData::getData();
    Sprite* boom = Sprite::createWithSpriteFrameName("boom1.png");
    if (boom) {
        boom->setTag(kExplosionTag);
        boom->setPosition(ball->getPosition());
        boardBatch->addChild(boom);
    }
    if (board->isProtected || board->kind == GANGPLANK_3) {
        if (boom)
            boom->runAction(Sequence::create(
                static_cast<FiniteTimeAction*>(AnimationManager::playBombAnimate()),
                CallFuncN::create([this](Node* n) { releaseAnimate(n); }), nullptr));
    } else {
        audio()->stopEffect(profile->bombEffectId);
        board->setVisible(false);
        if (boom) {
            // endScene stops the actions of the scene, not those of boom, so the sequence goes on
            // to its last step and boom is released.
            boom->runAction(Sequence::create(
                static_cast<FiniteTimeAction*>(AnimationManager::playBombAnimate()),
                CallFunc::create([this]() { endScene(); }),
                CallFuncN::create([this](Node* n) { releaseAnimate(n); }), nullptr));
        } else {
            endScene();
        }
        // The game is over: no more frames or trails. The pending end of the bonus music
        // stays, as after a loss by hearts: without it a revive would play on in silence.
        stopFrameHandlers();
        // Set now rather than when the offer opens, so that colorBallHandle breaks off its pass
        // and pausing is refused during the explosion.
        state = GameState::Revive;
    }
    audio()->stopEffect(profile->bombEffectId);
    playSoundEffect(SoundCue::BombGoesOff);
}

// Throws a small group of bottles from the right. The factor i spreads their targets: in a window
// 480 wide, bottle 1 aims for x between 96 and 144 and bottle 3 for 288 to 432, all below the
// bottom edge.
void BaseScene::updateMagicBottle(float /*dt*/) {
    const Size w = win();
    const int n = static_cast<int>(rnd(1.f, 4.f));
    for (int i = 1; i <= n; ++i) {
        magicBottle* bottle = magicBottle::createWithSpriteFrameName("pb_item_magic.png");
        if (!bottle) break;
        bottle->setPosition(0.9f * w.width, rnd(0.7f * w.height, 0.9f * w.height));
        const Vec2 target(static_cast<float>(i) * rnd(0.2f * w.width, 0.3f * w.width),
                          -bottle->getContentSize().height);
        bottle->runAction(
            AnimationManager::createMagicJump(2.f + 0.5f * static_cast<float>(i), target));
        bottle->runAction(RepeatForever::create(RotateBy::create(1.f, 360.f)));
        hudBatch->addChild(bottle, 1);
        bottle->retain();
        bottles.push_back(bottle);
    }
    playSoundEffect(SoundCue::BottlesThrown);
}

void BaseScene::magicBottleHandle(float /*dt*/) {
    const Size w = win();
    auto& pass = bottlePass_;
    // Walking a copy lets eraseRetained take a bottle out of the list in the middle of the loop.
    pass.assign(bottles.begin(), bottles.end());
    for (const auto& ref : pass) {
        magicBottle* bottle = ref.get();
        bool remove = false;
        if (board && board->isVisible() && !bottle->isCaught && bottle->OverLap(board)) {
            bottle->isCaught = true;
            // GANGPLANK_5 and a protected board use the bottle up without turning into a pan.
            if (board->kind != GANGPLANK_5 && !board->isProtected) {
                board->isPan = true;
                bottle->setVisible(false);
                if (SpriteFrame* pan = SpriteFrameCache::getInstance()->spriteFrameByName("60.png"))
                    board->setDisplayFrame(pan);
                if (board->leftCap) board->leftCap->setVisible(false);
                if (board->rightCap) board->rightCap->setVisible(false);
                if (panHint) {
                    panHint->setVisible(true);
                    // A second bottle can land while the board is already a pan. Without this stop
                    // another endless swing would be added to the one still running.
                    panHint->stopAllActions();
                    const float y = panHint->getPositionY();
                    panHint->runAction(RepeatForever::create(
                        Sequence::create(MoveTo::create(0.2f, Vec2(0.75f * w.width, y)),
                                         MoveTo::create(0.2f, Vec2(0.85f * w.width, y)), nullptr)));
                }
            }
            playSoundEffect(SoundCue::BottleLands);
            remove = true;
        } else if (bottle->getPositionY() <= -bottle->getContentSize().height / 2.f) {
            // A missed bottle goes once its centre is half its height below the window, with no
            // sound and no effect on the board.
            remove = true;
        }
        if (remove) {
            bottle->stopAllActions();
            if (hudBatch) hudBatch->removeChild(bottle, true);
            eraseRetained(bottles, bottle);
        }
    }
    pass.clear();
}
