// AnimationManager: builds the game's motions and frame effects (see header).
#include "AnimationManager.h"

#include <algorithm>
#include <cstdio>

#include "VegetableSprite.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace {

eng::Size win() {
    return eng::Director::getInstance()->getWinSize();
}

// One row of the entry table: how a vegetable of a leap band walks in and leaps.
struct EntryRow {
    bool leaps;        // false: a walk-in without a leap
    float walkSpeed;   // walk time = W / (walkSpeed * S)
    float extraSpeed;  // c: added to S for the leap
    bool aimAtOffset;  // true: the leap travels 0.6 W - offset instead of leapSpan
};

// Index: jumpKind - 1.
constexpr EntryRow kLeftWithSpan[3] = {
    {true, 1.2f, 0.f, false}, {true, 1.1f, 100.f, false}, {true, 1.f, 75.f, false}};
constexpr EntryRow kLeftWithOffset[3] = {
    {true, 1.f, 45.f, true}, {true, 1.f, 45.f, true}, {false, 1.f, 0.f, true}};
constexpr EntryRow kRight[3] = {
    {true, 1.f, 0.f, false}, {true, 1.f, 100.f, false}, {true, 1.f, 75.f, false}};

// The bounce of each leap band: landing height and peak as fractions of H, the speed added
// to S on each side.
struct BounceRow {
    float landY;
    float peakDivisor;  // peak height = H / peakDivisor
    float extraLeft;    // c for the _L bounce
    float extraRight;   // c for the _R bounce
};
constexpr BounceRow kBounce[3] = {
    {0.64f, 3.f, 60.f, 60.f}, {0.49f, 4.f, 75.f, 60.f}, {0.32f, 5.f, 100.f, 60.f}};

bool isBand(int jumpKind) {
    return jumpKind >= 1 && jumpKind <= 3;
}

// Walk-in, then (for a band with a leap) the first leap. `sign` is +1 rightwards, -1
// leftwards.
eng::ActionInterval* entry(VegetableSprite* veg, const EntryRow* table, float sign, int offset) {
    if (!veg) return nullptr;
    const eng::Size w = win();
    const float s = AnimationManager::speedUnit();
    const float c = AnimationManager::cliffWidth();
    const int band = veg->jumpKind;
    const EntryRow row = isBand(band) ? table[band - 1] : EntryRow{false, 1.f, 0.f, false};
    auto* walk = eng::MoveBy::create(w.width / (row.walkSpeed * s),
                                     eng::Vec2(sign * AnimationManager::cliffShare(band) * c, 0.f));
    if (!row.leaps) return eng::Sequence::create(walk, nullptr);

    const eng::Vec2 p = veg->getPosition();
    const float h = veg->getContentSize().height;
    const float dx = row.aimAtOffset ? 0.6f * w.width - static_cast<float>(offset) : veg->leapSpan;
    // The leap's time is measured from where the vegetable stands now to (leapSpan, -h),
    // whichever span it aims at.
    const float time = p.distance(eng::Vec2(veg->leapSpan, -h)) / (s + row.extraSpeed);
    auto* leap = eng::JumpBy::create(time, eng::Vec2(sign * dx, -(p.y + h)), 0.5f * w.height, 1);
    return eng::Sequence::create(walk, leap, nullptr);
}

eng::ActionInterval* bounce(VegetableSprite* veg, bool toRight) {
    if (!veg) return nullptr;
    const eng::Size w = win();
    const float sign = toRight ? 1.f : -1.f;
    auto* walkOff = eng::MoveBy::create(w.width / w.height, eng::Vec2(sign * 0.5f * w.width, 0.f));
    if (!isBand(veg->jumpKind)) {
        ENG_LOG("AnimationManager: leap band %d has no bounce; walking off", veg->jumpKind);
        return eng::Sequence::create(walkOff, nullptr);
    }
    const BounceRow& row = kBounce[veg->jumpKind - 1];
    const float s = AnimationManager::speedUnit();
    const float h = veg->getContentSize().height;
    const float x = toRight ? 0.55f * w.width + veg->leapSpan : 0.45f * w.width - veg->leapSpan;
    // Both sides time the jump by the distance to the same right-hand point.
    const eng::Vec2 timingPoint(
        w.width - AnimationManager::cliffShare(veg->jumpKind) * AnimationManager::cliffWidth(),
        0.8f * w.height + h * 0.5f);
    const float extra = toRight ? row.extraLeft : row.extraRight;
    const float time = veg->getPosition().distance(timingPoint) / (s + extra);
    auto* jump = eng::JumpTo::create(time, eng::Vec2(x, row.landY * w.height),
                                     w.height / row.peakDivisor, 1);
    return eng::Sequence::create(jump, walkOff, nullptr);
}

// Frames named by `format` with the numbers first..last, in order; missing ones are
// skipped (the cache logs them).
std::vector<eng::SpriteFrame*> framesOf(const char* format, int first, int last) {
    std::vector<eng::SpriteFrame*> frames;
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    char name[64];
    for (int i = first; i <= last; ++i) {
        std::snprintf(name, sizeof name, format, i);
        if (eng::SpriteFrame* f = cache->getSpriteFrameByName(name)) frames.push_back(f);
    }
    return frames;
}

eng::ActionInterval* framesOnce(const char* format, int count, float delay) {
    return eng::Animate::create(
        eng::Animation::createWithSpriteFrames(framesOf(format, 1, count), delay));
}

// Negative durations (a caller's too-short volcano puff) act at once instead.
float atLeastZero(float seconds) {
    return std::max(seconds, 0.f);
}

}  // namespace

float AnimationManager::speedUnit() {
    return 300.f * win().width / 480.f;
}

float AnimationManager::cliffWidth() {
    eng::Sprite* cliff = eng::Sprite::createWithSpriteFrameName("cj1_shan.png");
    return cliff ? cliff->getContentSize().width : 0.f;
}

float AnimationManager::cliffShare(int jumpKind) {
    switch (jumpKind) {
        case 1:
            return 0.65f;
        case 2:
            return 0.85f;
        case 3:
            return 1.f;
        default:
            return 0.f;
    }
}

eng::ActionInterval* AnimationManager::createLeftMovePosition(VegetableSprite* veg, int offset,
                                                              bool useSpan) {
    return entry(veg, useSpan ? kLeftWithSpan : kLeftWithOffset, 1.f, offset);
}

eng::ActionInterval* AnimationManager::createRightMovePosition(VegetableSprite* veg, int /*offset*/,
                                                               bool /*useSpan*/) {
    return entry(veg, kRight, -1.f, 0);
}

eng::ActionInterval* AnimationManager::createJumpToDestination_L(VegetableSprite* veg) {
    return bounce(veg, true);
}

eng::ActionInterval* AnimationManager::createJumpToDestination_R(VegetableSprite* veg) {
    return bounce(veg, false);
}

eng::ActionInterval* AnimationManager::createMagicJump(float duration, const eng::Vec2& point) {
    return eng::JumpTo::create(duration, point, 0.3f * win().height, 1);
}

void AnimationManager::playVegetableAnimate(int kind, SpriteFrameList& list) {
    VegetableSprite::framesOf(kind, list);
}

eng::ActionInterval* AnimationManager::playVegetableCollison() {
    return framesOnce("tx_star%d.png", 12, 0.03f);
}

eng::ActionInterval* AnimationManager::playZhangZiAnimate(float delay) {
    return framesOnce("pb_tx_star%d.png", 8, delay);
}

eng::ActionInterval* AnimationManager::playButterfly(int variant) {
    const char* format = variant == 1   ? "hudie_mb%d.png"
                         : variant == 2 ? "hudie_mf%d.png"
                                        : "hudie_mh%d.png";
    return framesOnce(format, 4, 0.05f);
}

eng::ActionInterval* AnimationManager::playDiamond(float delay) {
    return framesOnce("pb_bigbs%d.png", 8, delay);
}

eng::ActionInterval* AnimationManager::playFinger() {
    return framesOnce("finger_%d.png", 5, 0.08f);
}

eng::ActionInterval* AnimationManager::playScorchAnimate() {
    return framesOnce("sc_sj%d.png", 7, 0.07f);
}

eng::ActionInterval* AnimationManager::playBombAnimate() {
    return framesOnce("boom%d.png", 8, 0.05f);
}

eng::ActionInterval* AnimationManager::playAnimate(const std::string& prefix, float delay) {
    // The prefix is text, never a format: escape any '%' it carries.
    std::string format;
    for (char ch : prefix) {
        format += ch;
        if (ch == '%') format += '%';
    }
    format += "%d.png";
    return framesOnce(format.c_str(), 3, delay);
}

eng::ActionInterval* AnimationManager::playSoulAnimate(float duration, const eng::Vec2& point) {
    return eng::Spawn::create(eng::ScaleTo::create(atLeastZero(duration - 0.5f), 1.f),
                              eng::MoveTo::create(duration, point), nullptr);
}

eng::ActionInterval* AnimationManager::playDaimondWing(float duration, bool side, float angle) {
    const float first = side ? angle : -angle;
    return eng::Sequence::create(eng::RotateTo::create(duration, first),
                                 eng::RotateTo::create(2.f * duration, -first), nullptr);
}

eng::ActionInterval* AnimationManager::createWavOfStone(float duration, float distance,
                                                        bool downFirst) {
    const float first = downFirst ? -distance : distance;
    return eng::Sequence::create(eng::MoveBy::create(duration, eng::Vec2(0.f, first)),
                                 eng::MoveBy::create(duration, eng::Vec2(0.f, -first)), nullptr);
}

eng::ActionInterval* AnimationManager::createWavOfVolcano(float duration, float rise,
                                                          eng::Node* node) {
    if (duration <= 2.f) {
        ENG_LOG("AnimationManager::createWavOfVolcano: a puff needs more than 2 s, got %.3f",
                static_cast<double>(duration));
    }
    if (node) node->setScale(0.f);
    auto* swell =
        eng::Spawn::create(eng::FadeOut::create(duration),
                           eng::ScaleTo::create(atLeastZero(duration - 2.f), 1.f), nullptr);
    // The fade ends at nothing; the puff hands the next one full opacity back while it is
    // still scaled to nothing, so a repeated puff is visible again.
    return eng::Sequence::create(
        swell, eng::MoveBy::create(atLeastZero(duration - 1.f), eng::Vec2(0.f, rise)),
        eng::MoveBy::create(0.f, eng::Vec2(0.f, -rise)), eng::ScaleTo::create(0.f, 0.f),
        eng::FadeIn::create(0.f), nullptr);
}

eng::ActionInterval* AnimationManager::createWavOfFog(bool rightFirst) {
    const float first = rightFirst ? 30.f : -30.f;
    return eng::Sequence::create(eng::MoveBy::create(5.f, eng::Vec2(first, 0.f)),
                                 eng::MoveBy::create(5.f, eng::Vec2(-first, 0.f)), nullptr);
}

eng::ActionInterval* AnimationManager::createWavOfCould(bool rightFirst) {
    const float third = win().width / 3.f;
    const float first = rightFirst ? third : -third;
    return eng::Sequence::create(eng::MoveBy::create(10.f, eng::Vec2(first, 0.f)),
                                 eng::MoveBy::create(10.f, eng::Vec2(-first, 0.f)), nullptr);
}

eng::ActionInterval* AnimationManager::createFloatOfLight(float duration, bool /*flag*/) {
    return eng::Sequence::create(
        eng::RotateBy::create(duration, 25.f), eng::DelayTime::create(0.2f),
        eng::RotateBy::create(duration, -25.f), eng::RotateBy::create(duration, -25.f),
        eng::DelayTime::create(0.2f), eng::RotateBy::create(duration, 25.f), nullptr);
}
