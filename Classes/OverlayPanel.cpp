// OverlayPanel: shared building blocks of the overlays (see the header).
#include "OverlayPanel.h"

#include "AnimationManager.h"

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

namespace {
constexpr const char* kStripEnd = "pb_t20.png";
constexpr const char* kStripTile = "pb_t21.png";
constexpr float kTileScaleX = 1.01f;
// Tiles overlap by a hair so no seam shows between them.
constexpr float kTileOverlap = 0.01f;
}  // namespace

eng::LayerColor* OverlayPanel::makeVeil(uint8_t opacity, bool opening) {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::LayerColor* veil =
        eng::LayerColor::create(eng::Color4B{10, 10, 10, opacity}, win.width, win.height);
    if (!veil) return nullptr;
    veil->ignoreAnchorPointForPosition(false);
    veil->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    veil->setPosition(win.width / 2, win.height / 2);
    if (opening) {
        veil->setScaleY(0.f);
        veil->runAction(eng::ScaleTo::create(0.2f, 1.f));
    }
    return veil;
}

eng::SpriteBatchNode* OverlayPanel::makeBatch(const char* atlas) {
    eng::SpriteBatchNode* batch = eng::SpriteBatchNode::create(atlas, kBatchCapacity);
    if (!batch) {
        ENG_LOG("OverlayPanel: atlas %s could not be loaded", atlas);
        return nullptr;
    }
    if (batch->getTexture()) batch->getTexture()->setAliasTexParameters();
    return batch;
}

eng::Sprite* OverlayPanel::frameSprite(const char* frameName) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName);
    return sprite ? sprite : eng::Sprite::create();
}

eng::MenuItemSprite* OverlayPanel::button(const char* frameName, eng::MenuCallback callback) {
    return eng::MenuItemSprite::create(frameSprite(frameName), frameSprite(frameName),
                                       std::move(callback));
}

OverlayPanel::Strip OverlayPanel::buildBottomStrip(eng::SpriteBatchNode* batch, float y,
                                                   float scaleY) {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    StripLayout layout;
    layout.anchor = eng::Vec2(0.f, 0.f);
    layout.leftAt = eng::Vec2(0.25f * win.width, y);
    layout.scaleY = scaleY;
    layout.runLimit = 0.45f * win.width;
    layout.overlap = kTileOverlap;
    layout.end = kStripEnd;
    layout.tile = kStripTile;
    return buildStrip(batch, layout);
}

OverlayPanel::Strip OverlayPanel::buildStrip(eng::SpriteBatchNode* batch,
                                             const StripLayout& layout) {
    Strip strip;
    strip.left = frameSprite(layout.end);
    strip.left->setAnchorPoint(layout.anchor);
    strip.left->setScaleY(layout.scaleY);
    strip.left->setPosition(layout.leftAt);
    batch->addChild(strip.left, layout.z);
    // Where the first tile's anchor would sit if the tile had no width: just past the left
    // end, whatever the shared anchor is.
    const float ax = layout.anchor.x;
    const float startX = layout.leftAt.x + (1.f - ax) * strip.left->getContentSize().width;

    float run = 0.f;
    while (layout.runLimit > run) {
        eng::Sprite* tile = frameSprite(layout.tile);
        float width = tile->getContentSize().width;
        tile->setAnchorPoint(layout.anchor);
        tile->setScaleX(kTileScaleX);
        tile->setScaleY(layout.scaleY);
        tile->setPosition(run + startX + ax * width, layout.leftAt.y);
        batch->addChild(tile, layout.z);
        ++strip.tiles;
        // A missing tile frame has no width: stop instead of looping for ever.
        if (width - layout.overlap <= 0.f) break;
        run += width - layout.overlap;
    }

    strip.right = frameSprite(layout.end);
    strip.right->setFlipX(true);
    strip.right->setAnchorPoint(layout.anchor);
    strip.right->setScaleY(layout.scaleY);
    strip.right->setPosition(run + startX + ax * strip.right->getContentSize().width,
                             layout.leftAt.y);
    batch->addChild(strip.right, layout.z);
    return strip;
}

void OverlayPanel::addWings(eng::Sprite* head) {
    if (!head) return;
    const eng::Size headSize = head->getContentSize();
    for (bool side : {true, false}) {
        eng::Sprite* wing = frameSprite("pb_head2.png");
        const float half = wing->getContentSize().width / 2;
        wing->setFlipX(!side);
        wing->setAnchorPoint(side ? eng::Vec2(0.8f, 0.5f) : eng::Vec2(0.2f, 0.5f));
        wing->setPosition(side ? half : headSize.width - half, headSize.height / 2);
        head->addChild(wing, -1);
        if (eng::ActionInterval* flap = AnimationManager::playDaimondWing(0.7f, side, 10.f)) {
            wing->runAction(eng::RepeatForever::create(flap));
        }
    }
}
