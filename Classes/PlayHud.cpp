// PlayHud: the heads-up display of a game (see the header).
#include "PlayHud.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "numProcess.h"

using namespace eng;

// Lays out the game's display in one pass and hands back pointers to the pieces that change during
// play. Positions are fractions of the window size, and several pieces are placed from ones built
// before them, so the order matters: the combo row hangs below the score word, the heart row is
// fitted against the coin icon, and the multiplier digits sit against the multiplier sign. A
// sprite or display that cannot be created is skipped, its pointer stays null and its neighbours
// fall back to fixed positions or zero sizes.
PlayHud PlayHud::build(Node* layer, SpriteBatchNode* batch, int score, int coins, int jems,
                       int lives) {
    PlayHud hud;
    const Size w = Director::getInstance()->getWinSize();
    const float W = w.width, H = w.height;
    // Yields null when the frame gives no sprite, so each use of an icon below needs its own test
    // or fallback.
    auto hudSprite = [batch](const char* frame, const Vec2& pos) {
        Sprite* s = Sprite::createWithSpriteFrameName(frame);
        if (s) {
            s->setPosition(pos);
            batch->addChild(s);
        }
        return s;
    };
    Sprite* coinIcon = hudSprite("pb_zz.png", {0.8f * W, 0.05f * H});
    Sprite* jemIcon = hudSprite("pb_bs.png", {0.8f * W, 0.15f * H});
    Sprite* scoreLabel = hudSprite("pb_score1.png", {0.65f * W, 0.9f * H});
    const Vec2 labelPos = scoreLabel ? scoreLabel->getPosition() : Vec2(0.65f * W, 0.9f * H);
    const Size labelSize = scoreLabel ? scoreLabel->getContentSize() : Size();

    // A failed display comes back as null, and the callers test for that before adding it to the
    // layer.
    auto display = [batch](const char* prefix, const Vec2& pos, const Vec2& anchor, int value) {
        numProcess* n = numProcess::create(batch, prefix);
        if (!n) return n;
        n->setAnchPos(anchor);
        n->setPos(pos);
        n->setNum(value);
        return n;
    };
    hud.scoreDisplay = display("pb_", {0.7f * W, 0.9f * H}, {0, 0.5f}, score);
    if (hud.scoreDisplay) layer->addChild(hud.scoreDisplay, 2);

    // The combo row under the score row, far enough down that the digits (taller than the
    // words) of the two rows stay apart.
    const Sprite* digit = Sprite::createWithSpriteFrameName("pb_0.png");
    // The taller of the score word and a digit sets the row height; the digit sprite is only
    // measured and never added.
    const float rowHeight =
        std::max(labelSize.height, digit ? digit->getContentSize().height : 0.f);
    // With a 480 wide window, the score word at y 288 and a row height of 20, the combo row lands
    // at 288 - 20 - 1.5 = 266.5.
    const float comboY = labelPos.y - rowHeight - 1.5f * W / 480.f;
    hud.comboSign = Sprite::createWithSpriteFrameName("pb_series.png");
    if (hud.comboSign) {
        hud.comboSign->setPosition(0.65f * W, comboY);
        batch->addChild(hud.comboSign, 2);
    }
    hud.comboDisplay = display("pb_", {0.7f * W, comboY}, {0, 0.5f}, 0);
    if (hud.comboDisplay) layer->addChild(hud.comboDisplay);

    hud.coinDisplay = display("pb_", {0.85f * W, coinIcon ? coinIcon->getPositionY() : 0.05f * H},
                          {0, 0.5f}, coins);
    if (hud.coinDisplay) layer->addChild(hud.coinDisplay, 2, kCoinDisplayTag);
    hud.jemDisplay =
        display("pb_", {0.85f * W, jemIcon ? jemIcon->getPositionY() : 0.15f * H}, {0, 0.5f}, jems);
    if (hud.jemDisplay) layer->addChild(hud.jemDisplay, 2, kJemDisplayTag);

    // The row starts at the middle; a row too long for the room up to the coin icon (the most
    // hearts a player can hold) starts further left, so that it ends clear of the icon.
    float heartOffset = 0.f;
    float rowStart = 0.5f * W;
    if (const Sprite* probe = Sprite::createWithSpriteFrameName("pb_xin.png"); probe && coinIcon) {
        const float heartWidth = probe->getContentSize().width;
        const float room = coinIcon->getBoundingBox().getMinX() - 2.f * W / 480.f;
        // Hearts are placed by their centres, so the last one ends (lives - 0.5) widths after
        // rowStart. With room 372 and hearts 20 wide, 3 lives give 322 and the middle, 240, is
        // kept; 8 lives give 222, and the eighth heart ends exactly at 372.
        rowStart = std::min(rowStart, room - (static_cast<float>(lives) - 0.5f) * heartWidth);
    }
    for (int i = 1; i <= lives; ++i) {
        Sprite* heart = Sprite::createWithSpriteFrameName("pb_xin.png");
        Sprite* empty = Sprite::createWithSpriteFrameName("pb_nxin.png");
        // Without the heart frame the row stops here, so the hearts vector can be shorter than
        // `lives`.
        if (!heart) break;
        const Vec2 pos(rowStart + heartOffset, 0.05f * H);
        heart->setPosition(pos);
        batch->addChild(heart, 0, i);
        if (empty) {
            empty->setPosition(pos);
            // Order -1 puts the outline behind its heart, so it shows once the heart is hidden.
            batch->addChild(empty, -1);
        }
        hud.hearts.push_back(heart);
        heartOffset += heart->getContentSize().width;
    }

    hud.multiplierSign = Sprite::createWithSpriteFrameName("pb_bs10.png");
    if (hud.multiplierSign) {
        // Anchored at its right edge, the sign extends leftwards from the score word.
        hud.multiplierSign->setAnchorPoint({1, 0.5f});
        // A little clear of the SCORE word, so the "2x" reads on its own.
        hud.multiplierSign->setPosition(labelPos.x - labelSize.width * 0.5f - 3.f * W / 480.f,
                                    labelPos.y);
        hud.multiplierSign->setVisible(false);
        batch->addChild(hud.multiplierSign);
    }
    const Vec2 signPos = hud.multiplierSign ? hud.multiplierSign->getPosition() : labelPos;
    const float signW = hud.multiplierSign ? hud.multiplierSign->getContentSize().width : 0.f;
    // The sign's position is its right edge, so subtracting its width gives its left edge, where
    // the digits end: a sign at x 260 and 30 wide puts their right edge at 230.
    hud.multiplierDisplay = display("pb_bs", {signPos.x - signW, signPos.y}, {1, 0.5f}, 2);
    if (hud.multiplierDisplay) {
        hud.multiplierDisplay->set_Visible(false);
        layer->addChild(hud.multiplierDisplay);
    }
    return hud;
}
