// CommonTools: random draw, circle test, particle bursts, heart row, background stretch.
#include "CommonTools.h"

#include <cmath>

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"

namespace {

// Every draw of the game objects comes from the game's one seedable source.
float fraction() {
    // The result lies in [0, 1), and callers build their ranges on that. Each call moves the
    // shared sequence on by one, so adding or reordering draws changes what a given seed produces.
    return eng::Random::instance().nextFloat();
}

// -1 or +1, a fresh draw each time.
float randomSign() {
    return fraction() > 0.5f ? -1.f : 1.f;
}

// `tint` is read only when `tinted` is true; otherwise the picture keeps its own colours.
struct ParticleLook {
    const char* frame;
    bool tinted;
    eng::Color3B tint;
};

// By prop-ball kind (ballSprite's numbers).
ParticleLook particleLookOf(int ballKind) {
    switch (ballKind) {
        case 1:  // slow
        case 2:  // stretch
            return {"pb_small_star.png", false, {}};
        case 3:  // protection
            return {"pb_small_star.png", true, {251, 2, 142}};
        case 4:  // multiplier
            return {"pb_small_star.png", true, {246, 93, 18}};
        case 7:  // coins
            return {"pb_zz.png", false, {}};
        case 8:  // jems
            return {"pb_bs.png", false, {}};
        // Kinds without a case of their own, 5 and 6 among them, get the same picture that
        // addxinParticle uses.
        default:
            return {"pb_xin.png", false, {}};
    }
}

// One particle: fades out over its lifetime while it eases out along `delta`, then is
// handed to the callback.
void launch(eng::Sprite* particle, eng::SpriteBatchNode* batchNode, float lifetime,
            const eng::Vec2& delta, eng::Node* target, const NodeCallback& callback) {
    // The callbacks built by the header's templates hold the target as a bare pointer. This
    // counted reference lives inside the action, so the target cannot be destroyed while a
    // particle is still flying.
    eng::RefPtr<eng::Node> keepTarget(target);
    auto* flight =
        eng::Sequence::create(eng::EaseSineOut::create(eng::MoveBy::create(lifetime, delta)),
                              eng::CallFuncN::create([keepTarget, callback](eng::Node* n) {
                                  if (callback) callback(n);
                              }),
                              nullptr);
    // Fade and flight share one lifetime, so the particle is fully transparent when the callback
    // gets it. Nothing here takes it out of the batch; that is left to the callback.
    particle->runAction(eng::Spawn::create(eng::FadeOut::create(lifetime), flight, nullptr));
    batchNode->addChild(particle, CommonTools::kParticleZ);
}

}  // namespace

float CommonTools::valueBetween(float a, float b, float u) {
    float v = a + u * (b - a);
    // Rounding can carry a + u * (b - a) up onto b when u is just below 1; the draw is
    // half-open, so step back to the last value below b.
    if (a < b && v >= b) v = std::nextafter(b, a);
    // The mirrored guard for a descending range such as 10 down to 2. With a == b neither guard
    // applies and the result is simply a.
    if (a > b && v <= b) v = std::nextafter(b, a);
    return v;
}

float CommonTools::randomValueBetween(float a, float b) {
    return valueBetween(a, b, fraction());
}

// Works on the distance between centres, folded into one quadrant by fabs. Example: a circle 41
// wide has rho 20, and a 100 x 30 rectangle has a = 50, b = 15. Centres 62 and 31 apart pass both
// rejections (70 and 35) and leave ex = 12, ey = 16; 144 + 256 equals 400, so just touching counts
// as a hit.
bool CommonTools::OverLap(const eng::Rect& c, const eng::Rect& r) {
    const float rho = std::trunc(c.size.width * 0.5f);
    const float a = std::trunc(r.size.width * 0.5f);
    const float b = std::trunc(r.size.height * 0.5f);
    const float dx = std::fabs(c.getMidX() - r.getMidX());
    const float dy = std::fabs(c.getMidY() - r.getMidY());
    if (dx > rho + a) return false;
    if (dy > rho + b) return false;
    // Past the two rejections, a centre level with the rectangle's width or height must meet a
    // side. Only the corner regions need the distance check below.
    if (dx <= a) return true;
    if (dy <= b) return true;
    const float ex = dx - a;
    const float ey = dy - b;
    return rho * rho >= ex * ex + ey * ey;
}

void CommonTools::addParticle(eng::Node* target, eng::SpriteBatchNode* batchNode, int count,
                              int ballKind, const eng::Vec2& from, NodeCallback callback) {
    if (!batchNode) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const ParticleLook look = particleLookOf(ballKind);
    for (int i = 0; i < count; ++i) {
        const float sx = randomSign();
        const float sy = randomSign();
        eng::Sprite* particle = eng::Sprite::createWithSpriteFrameName(look.frame);
        // The frame is the same for the whole burst, so one failure ends it.
        if (!particle) return;
        if (look.tinted) particle->setColor(look.tint);
        particle->setScale(0.5f + fraction() * 0.3f);
        particle->setPosition(from);
        particle->setTag(kParticleTag);
        const float lifetime = fraction() + 0.5f;
        // Travel is 5% to 105% of the window per axis: 24 to just under 504 points at a width of
        // 480. The minimum keeps particles from hanging where they started.
        const float mx = (0.05f * win.width + fraction() * win.width) * sx;
        const float my = (0.05f * win.height + fraction() * win.height) * sy;
        launch(particle, batchNode, lifetime, eng::Vec2(mx, my), target, callback);
    }
}

void CommonTools::addxinParticle(eng::Node* target, eng::SpriteBatchNode* batchNode, int count,
                                 eng::Node* node, NodeCallback callback) {
    if (!batchNode || !node) return;
    const eng::Size& size = node->getContentSize();
    for (int i = 0; i < count; ++i) {
        const float sx = randomSign();
        const float sy = randomSign();
        eng::Sprite* particle = eng::Sprite::createWithSpriteFrameName("pb_xin.png");
        if (!particle) return;
        particle->setScale(0.1f + fraction() * 0.2f);
        // The position is in the coordinates of the node's parent, so the batch has to share that
        // space for the hearts to start at the node.
        particle->setPosition(node->getPosition());
        particle->setTag(kParticleTag);
        const float lifetime = fraction() + 0.5f;
        // Unlike addParticle, the reach is the node's own unscaled size, with no minimum, so these
        // bursts stay close.
        const float mx = fraction() * size.width * sx;
        const float my = fraction() * size.height * sy;
        launch(particle, batchNode, lifetime, eng::Vec2(mx, my), target, callback);
    }
}

void livechange(int lives, std::span<eng::Sprite* const> hearts) {
    for (std::size_t i = 0; i < hearts.size(); ++i) {
        // The index is cast to a signed type so that a negative `lives` hides every heart instead
        // of comparing as a huge unsigned number. More lives than hearts shows them all, and null
        // entries are skipped.
        if (hearts[i]) hearts[i]->setVisible(static_cast<long long>(i) < lives);
    }
}

void setBgScale(eng::Sprite* sprite) {
    if (!sprite) return;
    const eng::Size& s = sprite->getContentSize();
    // An empty picture would mean dividing by zero below.
    if (s.width <= 0.f || s.height <= 0.f) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Each axis gets its own factor, so proportions may change. The content size ignores the
    // current scale, which makes a repeated call harmless.
    sprite->setScaleX(win.width / s.width);
    sprite->setScaleY(win.height / s.height);
}
