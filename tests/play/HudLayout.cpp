// The heads-up display as one screen for the layout check (HudLayout.h).
#include "HudLayout.h"

#include <set>
#include <vector>

#include "BaseMissionScene.h"
#include "BaseScene.h"
#include "BuyInfoLayer.h"
#include "ballSprite.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "numProcess.h"

namespace hud {

// Readies a game's HUD for the overlap check in two separate steps. One changes the scene: it
// writes wide numbers into whichever displays exist and makes the multiplier visible. The other
// only reads the scene and sorts its nodes into those checked, those skipped and those that count
// as one piece. Neither keeps state between calls.
void fill(BaseScene* game) {
    for (auto [display, value] :
         {std::pair{game->scoreDisplay, 1234567}, std::pair{game->comboDisplay, 99},
          std::pair{game->coinDisplay, 99999}, std::pair{game->jemDisplay, 999}})
        if (display) display->setNum(value);
    if (auto* mission = dynamic_cast<BaseMissionScene*>(game)) {
        if (mission->progressDisplay) mission->progressDisplay->setNum(999);
        if (mission->targetDisplay) mission->targetDisplay->setNum(999);
    }
    // Only visibility changes here; the multiplier keeps the number it already has.
    if (game->multiplierSign) game->multiplierSign->setVisible(true);
    if (game->multiplierDisplay) game->multiplierDisplay->set_Visible(true);
}

overlap::Options layout(const BaseScene* game) {
    std::set<const eng::Node*> displays{game->scoreDisplay, game->comboDisplay, game->coinDisplay,
                                        game->jemDisplay, game->multiplierDisplay};
    if (auto* mission = dynamic_cast<const BaseMissionScene*>(game))
        displays.insert({mission->progressDisplay, mission->targetDisplay});
    overlap::Options options;
    // Whatever hangs directly on the game is skipped unless named here, so a new HUD node added
    // there goes unchecked until it joins this condition or the set above.
    for (const eng::Node* child : game->getChildren())
        if (child != game->hudBatch && child != game->pauseMenu && !displays.count(child))
            options.skip(child);
    std::set<const eng::Node*> own{game->comboSign, game->multiplierSign};
    own.insert(game->hearts.begin(), game->hearts.end());
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    const std::vector<eng::SpriteFrame*> icons = {
        frames->getSpriteFrameByName("pb_zz.png"), frames->getSpriteFrameByName("pb_bs.png"),
        frames->getSpriteFrameByName("pb_score1.png"),
        frames->getSpriteFrameByName("pb_missiongoal.png"),
        frames->getSpriteFrameByName("pb_xg.png")};
    eng::SpriteFrame* outline = frames->getSpriteFrameByName("pb_nxin.png");
    std::vector<const eng::Node*> row(game->hearts.begin(), game->hearts.end());
    std::set<const eng::Node*> digits;
    // A display that is null drops out here, since dynamic_cast of a null pointer gives null.
    for (const eng::Node* d : displays)
        if (auto* number = dynamic_cast<const numProcess*>(d))
            for (const auto& digit : number->getDigitSprites()) digits.insert(digit.get());
    for (const eng::Node* piece : game->hudBatch->getChildren()) {
        auto* sprite = dynamic_cast<const eng::Sprite*>(piece);
        // Hearts leave the loop here, already being in the row, so none is added twice.
        if (own.count(piece) || digits.count(piece)) continue;
        // The icons carry no tag; a coin on its way to the purse shows the same picture.
        bool icon = false;
        // All conditions must hold for one frame: a sprite showing pb_zz.png with tag 5 is no icon
        // and ends up skipped below.
        for (eng::SpriteFrame* f : icons)
            icon |= sprite && f && sprite->isFrameDisplayed(f) &&
                    piece->getTag() == eng::kInvalidTag && !dynamic_cast<const ballSprite*>(piece);
        if (icon) continue;
        if (sprite && outline && sprite->isFrameDisplayed(outline))
            row.push_back(piece);
        else
            options.skip(piece);
    }
    // Grouped only after the loop, once the outlines have joined the hearts.
    options.together(row, "the hearts");
    options.together({game->multiplierDisplay, game->multiplierSign}, "the multiplier");
    return options;
}

}  // namespace hud
