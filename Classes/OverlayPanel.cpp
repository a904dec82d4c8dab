// OverlayPanel: shared building blocks of the overlays (see the header).
#include "OverlayPanel.h"

#include <cmath>

#include "AnimationManager.h"

#include <algorithm>
#include <string>

#include "NormalCrossTool.h"
#include "UserData.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "numProcess.h"

namespace {
constexpr const char* kStripEnd = "pb_t20.png";
constexpr const char* kStripTile = "pb_t21.png";
// Each tile is drawn a tenth wider than its step, so it runs 3 points over the next one: in a
// window of any size a piece's edges are cut to whole pixels (up to two pixels lost between
// two pieces), and a thinner overlap let the dimmed scene show through in one-pixel seams.
constexpr float kTileScaleX = 1.1f;
// The step between tiles, a hair short of a tile's width.
constexpr float kTileOverlap = 0.01f;
// The purse's rim, in points at 480 wide: icons and counts keep inside it.
constexpr float kPurseInset = 3.f;
// Space between the shell buttons stacked left of a result panel, in their heights.
constexpr float kShellSpacing = 0.1f;
constexpr float kShareDelay = 0.05f;
// The shell buttons are drawn from the main menu's atlas; a game started without passing
// through the main menu has not loaded it yet.
constexpr const char* kShellButtonFrame = "menu_more.png";
// Must be the atlas that holds kShellButtonFrame, as that frame stands for the whole atlas in
// shellButtons.
constexpr const char* kShellButtonAtlas = "fengmian.plist";
}  // namespace

eng::LayerColor* OverlayPanel::makeVeil(uint8_t opacity, bool opening) {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::LayerColor* veil =
        eng::LayerColor::create(eng::Color4B{10, 10, 10, opacity}, win.width, win.height);
    if (!veil) return nullptr;
    // A layer normally takes its position as its bottom-left corner; without this line the veil
    // would start at the window's centre and cover only a quarter of it.
    veil->ignoreAnchorPointForPosition(false);
    veil->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    veil->setPosition(win.width / 2, win.height / 2);
    if (opening) {
        // Only the height starts at 0; the width is at full scale already, so the ScaleTo changes
        // nothing across.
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
    return batch;
}

// Callers use the result without a null test. An empty sprite measures 0 by 0, which is why the
// strip code guards its divisions and its loop against zero sizes.
eng::Sprite* OverlayPanel::frameSprite(const char* frameName) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName);
    return sprite ? sprite : eng::Sprite::create();
}

// The frame is made into two sprites because a node can have only one parent and the item needs
// one for each state.
eng::MenuItemSprite* OverlayPanel::button(const char* frameName, eng::MenuCallback callback) {
    return eng::MenuItemSprite::create(frameSprite(frameName), frameSprite(frameName),
                                       std::move(callback));
}

void OverlayPanel::greyOut(eng::MenuItem* item) {
    if (!item) return;
    item->setEnabled(false);
    item->setColor(kGreyedTint);
    item->setOpacity(kGreyedOpacity);
}

// At 480 wide the left end stands at 120 and the limit is 216. Tiles 50 wide advance 49.99 each:
// after four the run is 199.96, still short, so a fifth is laid and the run ends at 249.95. The
// strip can thus pass the limit by up to one step.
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

OverlayPanel::Strip OverlayPanel::buildPanelAround(eng::SpriteBatchNode* batch,
                                                   const eng::Rect& content) {
    // These two sprites are only measured and never join the batch.
    eng::Sprite* probeEnd = frameSprite(kStripEnd);
    eng::Sprite* probeTile = frameSprite(kStripTile);
    const eng::Size end = probeEnd->getContentSize();
    const float step = probeTile->getContentSize().width - kTileOverlap;
    // The run of tiles is a whole number of steps at least as wide as the content.
    const float run = step > 0.f ? std::ceil(content.size.width / step) * step : 0.f;
    StripLayout layout;
    layout.anchor = eng::Vec2(0.f, 0.f);
    // Centres the tiles, not the left end, on the content. For content at x 100, 120 wide, with
    // steps of 49.99, the run is three steps or 149.97; the tiles start at 160 - 74.985 = 85.015,
    // and the end lies wholly to the left of that.
    layout.leftAt = eng::Vec2(content.origin.x + content.size.width / 2 - run / 2 - end.width,
                              content.origin.y);
    // Content 120 high with an end piece 40 high gives scale 3. A missing frame has height 0, and
    // the scale then stays 1 instead of dividing by zero.
    layout.scaleY = end.height > 0.f ? content.size.height / end.height : 1.f;
    // Tiles are laid while the run is shorter than the limit: stop just short of `run`.
    layout.runLimit = run - 0.5f * step;
    layout.overlap = kTileOverlap;
    layout.end = kStripEnd;
    layout.tile = kStripTile;
    // The half step taken off the limit absorbs rounding in the repeated additions: with a run of
    // 149.97 the limit is about 124.98, passed by the third tile and not by the second, so exactly
    // three are laid.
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
    // This is the left end's right edge: at x 120 and 20 wide it is 140 with anchor 0, and with
    // anchor 0.5 it is 130. Adding `ax * width` to each later piece puts its left edge on the end
    // of the run.
    const float startX = layout.leftAt.x + (1.f - ax) * strip.left->getContentSize().width;

    float run = 0.f;
    // Tested before each tile, so a limit of 0 or less lays none and the two ends meet.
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
    // The flip turns the picture within its own box, so the right end is placed by the same rule
    // as a tile.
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
    // True is the left wing. With a head 200 wide and wings 100 wide, the left one has its 0.8
    // point at 50 and spans -30 to 70; the right one mirrors it, from 130 to 230. Each sticks out
    // 30 beyond the head.
    for (bool side : {true, false}) {
        eng::Sprite* wing = frameSprite("pb_head2.png");
        const float half = wing->getContentSize().width / 2;
        wing->setFlipX(!side);
        wing->setAnchorPoint(side ? eng::Vec2(0.8f, 0.5f) : eng::Vec2(0.2f, 0.5f));
        wing->setPosition(side ? half : headSize.width - half, headSize.height / 2);
        head->addChild(wing, -1);
        // With no animation the wing is still shown, only motionless.
        if (eng::ActionInterval* flap = AnimationManager::playDaimondWing(0.7f, side, 10.f)) {
            wing->runAction(eng::RepeatForever::create(flap));
        }
    }
}

OverlayPanel::ResultFrame OverlayPanel::buildResultFrame(
    eng::Node* layer, const char* titleFrame, int titleTag,
    const std::function<void(eng::Node*)>& afterTitle) {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    ResultFrame f;
    eng::LayerColor* veil = makeVeil(150, true);
    f.panelBatch = makeBatch(kPanelAtlas);
    f.labelBatch = makeBatch(kLabelAtlas);
    // All three are checked before anything is attached, so a failure leaves `layer` unchanged.
    // Callers can tell by the null veil.
    if (!veil || !f.panelBatch || !f.labelBatch) return {};
    f.veil = veil;
    layer->addChild(veil, -2);
    // As children of the veil the batches take its scale, so panel, title and crest unfold
    // together with it.
    veil->addChild(f.panelBatch, 0);
    veil->addChild(f.labelBatch, 0);
    f.strip = buildBottomStrip(f.panelBatch, 0.02f * win.height, 1.1f);

    f.title = frameSprite(titleFrame);
    f.title->setPosition(win.width / 2, 0.72f * win.height);
    f.labelBatch->addChild(f.title, 0, titleTag);
    // The veil needs 0.2 s to open, so `afterTitle` runs about 0.2 s after the title has reached
    // its full height.
    f.title->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f),
                                             eng::CallFuncN::create(afterTitle), nullptr));

    f.head = frameSprite("pb_head1.png");
    // Content size leaves scaling out, so 1.1 repeats the scale given to buildBottomStrip above;
    // change both together. With an end piece 100 high and a window 800 high, the strip spans 16
    // to 126 and the crest's centre is at 110, just under the top edge.
    f.head->setPosition(win.width / 2, 1.1f * f.strip.left->getContentSize().height);
    f.panelBatch->addChild(f.head);
    addWings(f.head);
    return f;
}

void OverlayPanel::enter(eng::Node* node, float wait, float grow,
                         const std::function<void(eng::Node*)>& then) {
    // Any scale set earlier is lost, as the node always grows to 1. With a wait of 0.4 and a
    // growth of 0.2, `then` runs after 0.6 s.
    node->setScale(0.f);
    node->runAction(eng::Sequence::create(eng::DelayTime::create(wait),
                                          eng::ScaleTo::create(grow, 1.f),
                                          eng::CallFuncN::create(then), nullptr));
}

eng::Label* OverlayPanel::newBestMark(eng::Node* layer, eng::Vec2 at, float height, float wait) {
    // Liberation Sans capitals fill about 0.72 of the font size; the line box about 1.15.
    const float size = height / 1.15f;
    eng::Label* mark = eng::Label::create(kNewBestText, "Arial", size);
    if (!mark) return nullptr;
    mark->setColor(eng::Color3B{255, 220, 40});
    // A dark shadow a little down and to the right sets the letters off any background.
    if (eng::Label* shadow = eng::Label::create(kNewBestText, "Arial", size)) {
        const float off = std::max(1.f, 0.08f * size);
        const eng::Size box = mark->getContentSize();
        shadow->setColor(eng::Color3B{60, 30, 10});
        shadow->setPosition(box.width / 2 + off, box.height / 2 - off);
        mark->addChild(shadow, -1);
    }
    mark->setPosition(at);
    layer->addChild(mark, 3);
    mark->setScale(0.f);
    mark->runAction(eng::Sequence::create(
        eng::DelayTime::create(wait), eng::ScaleTo::create(0.1f, 1.f),
        eng::CallFuncN::create([](eng::Node* n) {
            n->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::ScaleTo::create(0.4f, 1.08f), eng::ScaleTo::create(0.4f, 1.f), nullptr)));
        }),
        nullptr));
    return mark;
}

numProcess* OverlayPanel::number(long long value) {
    numProcess* number = numProcess::create(kPanelAtlas, "pb_");
    if (number) number->setNum(std::max(value, 0LL));
    return number;
}

OverlayPanel::Purse OverlayPanel::addPurse(eng::Node* layer, eng::SpriteBatchNode* batch) {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    UserData* profile = UserData::getData();
    eng::Sprite* purse = frameSprite("pb_t3.png");
    purse->setAnchorPoint(eng::Vec2(0.f, 0.f));
    // Anchored at its bottom-left corner, the purse ends flush with the window's right edge.
    purse->setPosition(win.width - purse->getContentSize().width, 0.02f * win.height);
    batch->addChild(purse);
    // The icons sit inside the purse's rim, one above the other, and each count starts a
    // little right of its icon, at the height the icon is at: nothing crosses the rim.
    const float unit = win.width / 480.f;
    const float inset = kPurseInset * unit;
    eng::Sprite* coinIcon = frameSprite("pb_zz.png");
    coinIcon->setAnchorPoint(eng::Vec2(0.f, 0.f));
    coinIcon->setPosition(inset, inset);
    purse->addChild(coinIcon);
    eng::Sprite* jemIcon = frameSprite("pb_bs.png");
    jemIcon->setAnchorPoint(eng::Vec2(0.f, 0.f));
    jemIcon->setPosition(inset, 0.5f * purse->getContentSize().height);
    purse->addChild(jemIcon);
    Purse shown{number(profile->coins), number(profile->jems), purse};
    // Either display missing gives an empty Purse, so a caller never holds just one of them.
    if (!shown.coins || !shown.jems) return {};
    shown.coins->setAnchPos(eng::Vec2(0.f, 0.5f));
    shown.jems->setAnchPos(eng::Vec2(0.f, 0.5f));
    // At 960 wide the unit is 2: an inset of 6, an icon 40 wide and a gap of 4 put the counts 50
    // right of the purse's edge. The icons are placed within the purse but the counts go on
    // `layer`, so the purse's position is added; this needs `batch` and `layer` to share an
    // origin.
    const float countX =
        purse->getPositionX() + inset + coinIcon->getContentSize().width + 2.f * unit;
    shown.coins->setPos(eng::Vec2(
        countX, purse->getPositionY() + inset + 0.5f * coinIcon->getContentSize().height));
    shown.jems->setPos(eng::Vec2(countX, purse->getPositionY() + jemIcon->getPositionY() +
                                             0.5f * jemIcon->getContentSize().height));
    layer->addChild(shown.coins, 2, kCoinDisplayTag);
    layer->addChild(shown.jems, 2, kJemDisplayTag);
    return shown;
}

// The buttons come back without a parent; the caller has to add them to a menu. Their positions
// assume one whose space matches that of the strip's batch.
OverlayPanel::ShellButtons OverlayPanel::shellButtons(const Strip& strip, eng::MenuCallback select,
                                                      eng::MenuCallback share) {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    if (!frames->findSpriteFrame(kShellButtonFrame))
        frames->addSpriteFramesWithFile(kShellButtonAtlas);
    ShellButtons b;
    // The callback is copied here and moved on the next line. Swapping the two would leave this
    // button with an empty callback.
    b.more = button("menu_more.png", select);
    b.rate = button("menu_rate.png", std::move(select));
    b.share = button("menu_share.png", std::move(share));
    if (!b.more || !b.rate || !b.share) return {};
    b.more->setTag(kMoreGamesTag);
    // The position is the button's centre, so 0.55 of its width leaves a gap of 0.05: with the
    // strip at 120 and a button 40 wide, the centre is at 98 and the right edge at 118.
    b.more->setPosition(strip.left->getPositionX() - 0.55f * b.more->getContentSize().width,
                        0.65f * win.height);
    b.rate->setTag(kRateTag);
    // In a window 800 high with buttons 50 high, the centres step down by 55: 520, 465, 410, with
    // 5 between neighbours.
    b.rate->setPosition(
        b.more->getPositionX(),
        b.more->getPositionY() - (1.f + kShellSpacing) * b.more->getContentSize().height);
    b.share->setTag(kShareTag);
    b.share->setPosition(
        b.rate->getPositionX(),
        b.rate->getPositionY() - (1.f + kShellSpacing) * b.rate->getContentSize().height);
    return b;
}

// The cast yields null for a null sender as well as for one that is not a node, and both are
// ignored.
void OverlayPanel::askShell(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    // Relies on the tags set in shellButtons. The share button takes a callback of its own there,
    // and its tag would fall to the default.
    switch (item->getTag()) {
        case kMoreGamesTag:
            NormalCrossTool::callExternal("MoreGame", "pointWall", "", "");
            break;
        case kRateTag:
            NormalCrossTool::callExternal("RateGame", "pointWall", "", "");
            break;
        default:
            break;
    }
}

// The picture is taken during this call, so it shows the scene as it stands now, before `then` can
// change anything.
void OverlayPanel::shareScreen(eng::Node* owner, std::function<void(float)> then) {
    ENG_INFO("分享");
    // Nothing was saved: the shell is not asked to share a missing picture.
    if (!NormalCrossTool::shareCutScreen(NormalCrossTool::kShareFile)) return;
    owner->scheduleOnce(std::move(then), "share_callBack", kShareDelay);
}

// Builds the path from the same constant and helper as the saving did, so both name one file. It
// does not check that the file exists, so call it only after shareScreen has saved, as from its
// `then`.
void OverlayPanel::sendShare() {
    std::string path = NormalCrossTool::sharedFilePath(NormalCrossTool::kShareFile);
    NormalCrossTool::callExternal("Share", path.c_str(), "", "");
}
