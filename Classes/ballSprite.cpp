// ballSprite: prop-ball kinds, the spin, the circle test and the tinted trail (see header).
#include "ballSprite.h"

#include <array>

#include "CommonTools.h"
#include "GangPlankSprite.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"

namespace {

// One row per prop-ball kind, found at index kind - 1, so the rows must stay in kind order. The
// tinted flag is separate from the colour because black is a real tint here, used by kind 5, and
// could not also mean "no tint".
struct BallKind {
    const char* frame;
    const char* description;
    bool tinted;
    eng::Color3B tint;
};

// Index 0 is kind 1.
const std::array<BallKind, 8> kBalls = {{
    {"pb_item_slow.png", "Slow Portion\n\n\n(slows down the movements of veggies)", false, {}},
    {"pb_item_long.png", "stretch\n\n\n(Makes the board longer)", true, {51, 204, 255}},
    {"pb_item_wd.png",
     "Protection\n\n\n(God mode from all attacks and spells)",
     true,
     {251, 2, 142}},
    {"pb_item_take.png",
     "Multiplier\n\n\n(Double your score for a limit time)",
     true,
     {246, 93, 18}},
    {"pb_item_boom.png", "Veggie Bomb(will blow everything in its pass)", true, {0, 0, 0}},
    {"pb_xin.png", "Miss Tomato (Regain 1 HP)", true, {255, 0, 0}},
    {"pb_zz.png", "Get coins in the game to unlock items and veggies!", false, {}},
    {"pb_bs.png", "Get gems in the game to unlock items and veggies!", false, {}},
}};

// One full turn takes this long.
constexpr float kSpinSeconds = 1.f;
constexpr uint8_t kTrailOpacity = 150;

}  // namespace

ballSprite* ballSprite::newModelWithFile(const std::string& file) {
    return makeFromFile<ballSprite>(file);
}

ballSprite* ballSprite::createWithSpriteFrame(eng::SpriteFrame* frame) {
    return makeFromFrame<ballSprite>(frame);
}

ballSprite* ballSprite::createWithSpriteFrameName(const std::string& name) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return createWithSpriteFrame(frame);
}

// A value outside 1 to 8 is answered before the table is touched, so k - 1 is in range whenever it
// is used as an index.
const char* ballSprite::frameNameOf(int k) {
    return isKind(k) ? kBalls[static_cast<std::size_t>(k - 1)].frame : "";
}

const char* ballSprite::descriptionOf(int k) {
    return isKind(k) ? kBalls[static_cast<std::size_t>(k - 1)].description : "";
}

// Writes to tint only when it returns true. A caller can therefore preset a fallback colour and
// ignore the result, as placeTrail does.
bool ballSprite::trailTintOf(int k, eng::Color3B& tint) {
    if (!isKind(k) || !kBalls[static_cast<std::size_t>(k - 1)].tinted) return false;
    tint = kBalls[static_cast<std::size_t>(k - 1)].tint;
    return true;
}

ballSprite* ballSprite::ballFactory(int k) {
    if (!isKind(k)) {
        ENG_LOG("ballSprite::ballFactory: %d is not a prop ball kind", k);
        return nullptr;
    }
    ballSprite* ball = createWithSpriteFrameName(frameNameOf(k));
    if (!ball) return nullptr;
    // Only this factory sets the kind. A ball from one of the other creators keeps kind 0 and so
    // gets no card text and a white trail.
    ball->kind = k;
    ball->description = descriptionOf(k);
    // RotateBy is relative, so each repeat carries on from the angle the last one reached and the
    // spin has no jump.
    ball->runAction(eng::RepeatForever::create(eng::RotateBy::create(kSpinSeconds, 360.f)));
    return ball;
}

bool ballSprite::OverLap(const GangPlankSprite* board) const {
    if (!board) return false;
    // The circle is described by the square around it; CommonTools cuts the radius to whole
    // points. The spin does not matter: getRect ignores rotation.
    return CommonTools::OverLapForBall(getRect(), board->getRect());
}

void ballSprite::placeTrail(eng::Sprite* trail) const {
    // White leaves the trail frame's own colours unchanged. It stays in place for untinted kinds,
    // such as 1, 7 and 8, and must be set before the lookup.
    eng::Color3B tint{255, 255, 255};
    trailTintOf(kind, tint);
    trail->setColor(tint);
    trail->setPosition(getPosition());
    const eng::Size& mine = getContentSize();
    const eng::Size& its = trail->getContentSize();
    // Guards the divisions against a trail without a size. A ball 40 wide with a trail frame 20
    // wide gets a scale of 2, so the trail covers the whole ball.
    if (its.width > 0.f && its.height > 0.f) {
        trail->setScaleX(mine.width / its.width);
        trail->setScaleY(mine.height / its.height);
    }
    // Set on every use, since a trail sprite that has already faded would otherwise stay
    // invisible.
    trail->setOpacity(kTrailOpacity);
    trail->setTag(kTrailTag);
}

void ballSprite::getMotion(eng::Node* target, eng::SpriteBatchNode* batchNode,
                           NodeCallback callback) {
    // The base class's leaveTrail does the shared work; this ball contributes its colour, size and
    // position through placeTrail.
    leaveTrail(batchNode, target, std::move(callback), [this](eng::Sprite* t) { placeTrail(t); });
}
