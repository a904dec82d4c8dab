// buyRecommend_Layer: the recommended board's purchase dialog (see the header).
#include "buyRecommend_Layer.h"

#include <algorithm>
#include <tuple>

#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "GangPlankSprite.h"
#include "MissionTable.h"
#include "OverlayPanel.h"
#include "UserData.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "numProcess.h"
#include "recommendLayer.h"

namespace {
constexpr uint8_t kVeilOpacity = 150;
constexpr int kNumberZ = 2;
// Share of the board's own middle width that the dialog shows; a middle 100 points wide is drawn
// 80 wide.
constexpr float kShownLength = 0.8f;
const eng::Vec2 kLeftMiddle(0.f, 0.5f);

struct Description {
    int kind;
    const char* text;
};
// Kinds 2 to 8 only. A kind that is not listed gets no text of its own from descriptionOf.
constexpr Description kDescriptions[] = {
    {2, "Harmonica board will double your coins in the game"},
    {3, "Vornik Smoke board will protect you from bombs"},
    {4, "iPhone 10 Board is the longest board out there"},
    {5, "Make up board will protect you from spells"},
    {6, "Metal board will give you an extra 10% score"},
    {7, "Silver board will give you an extra 15% score"},
    {8, "Gold board will give you an extra 20% score"},
};
}  // namespace

// Looks the kind up in kDescriptions, then adds the coupon line if the level's rental is paid that
// way. The two steps are independent: an unlisted kind on a coupon level still yields the coupon
// line alone, and an unknown level simply gets no coupon line.
std::string buyRecommend_Layer::descriptionOf(int kind, int levelId) {
    std::string text;
    for (const Description& d : kDescriptions)
        if (d.kind == kind) text = d.text;
    const MissionLevelData* level = missionLevel(levelId);
    if (level && level->rental.coupons) text += "\n(Use coupons)";
    return text;
}

// Reads the price from the level's rental entry; a level that missionLevel does not find shows 0.
int buyRecommend_Layer::shownPrice(int levelId) {
    const MissionLevelData* level = missionLevel(levelId);
    return level ? level->rental.price : 0;
}

// Takes the board built by recommendLayer and replaces only its description, so the kind shown and
// the text both come from recommendedKind for the same level. A null board is passed on, and init
// copes with it.
GangPlankSprite* buyRecommend_Layer::showRecommend(int levelId) {
    GangPlankSprite* board = recommendLayer::showRecommend(levelId);
    if (board)
        board->description = descriptionOf(recommendLayer::recommendedKind(levelId), levelId);
    return board;
}

buyRecommend_Layer* buyRecommend_Layer::create(eng::MenuCallback noSelector,
                                               eng::MenuCallback yesSelector, int levelId) {
    return eng::createAutoreleased<buyRecommend_Layer>(std::move(noSelector),
                                                       std::move(yesSelector), levelId);
}

// Builds the dialog from back to front and returns false as soon as a required piece is missing. A
// missing board is not such a case: the dialog then opens with text, price and buttons only. Later
// steps use positions set by earlier ones, the strip first and then the buttons, so the order
// matters.
bool buyRecommend_Layer::init(eng::MenuCallback noSelector, eng::MenuCallback yesSelector,
                              int levelId) {
    if (!eng::Layer::init()) return false;
    eng::Size win = eng::Director::getInstance()->getWinSize();
    levelId_ = levelId;

    eng::LayerColor* veil = OverlayPanel::makeVeil(kVeilOpacity, false);
    batch_ = OverlayPanel::makeBatch(OverlayPanel::kPanelAtlas);
    if (!veil || !batch_) return false;
    // The veil lies lowest in the layer and carries the batch, the text and the menu. The board
    // and the counts are children of the layer itself at higher z values, so they are drawn over
    // all of these.
    addChild(veil, -2);
    veil->addChild(batch_, 0);

    // All measures follow the window: at 480 by 320 the strip starts at (60, 64) with a run limit
    // of 312.
    OverlayPanel::StripLayout layout;
    layout.anchor = eng::Vec2(0.f, 0.f);
    layout.leftAt = eng::Vec2(0.125f * win.width, win.height / 5);
    layout.scaleY = 0.7f;
    layout.runLimit = 0.65f * win.width;
    layout.overlap = 0.02f;
    panel_ = OverlayPanel::buildStrip(batch_, layout);
    const OverlayPanel::Strip& strip = panel_;
    // Everything stands inside the panel's border (as wide as an end piece) and clear of it.
    const float border = strip.left->getContentSize().width;
    const float bottom = strip.left->getPositionY();
    const float purseY = 0.62f * win.height;

    board_ = showRecommend(levelId);
    if (board_) {
        // Shortens the middle first and places the end pieces afterwards, because their places
        // depend on the middle's new width.
        board_->setMiddleWidth(kShownLength * board_->middleWidth());
        board_->placeEndPieces();
        board_->setPosition(win.width / 2, 0.65f * win.height);
        addChild(board_, 1);
    }
    // Without a board the text is looked up directly, so the offer is still described. The font
    // grows with the window height: 14 at 320 points, 28 at 640.
    description_ = eng::Label::create(
        board_ ? board_->description
               : descriptionOf(recommendLayer::recommendedKind(levelId), levelId),
        "Arial", 14.f * win.height / 320.f, eng::Size(win.width / 2, 0.22f * win.height),
        eng::TextHAlignment::Center, eng::TextVAlignment::Center);
    if (!description_) return false;
    description_->setPosition(win.width / 2, 0.47f * win.height);
    veil->addChild(description_, 1);

    eng::Sprite* priceCoin = OverlayPanel::frameSprite("pb_zz.png");
    // On the buttons' line.
    priceCoin->setPosition(
        0.43f * win.width,
        bottom + 0.5f * border +
            0.5f * OverlayPanel::frameSprite("pb_yes.png")->getContentSize().height);
    batch_->addChild(priceCoin, 1);
    price_ = numProcess::create(OverlayPanel::kPanelAtlas, "pb_s");
    if (!price_) return false;
    price_->setNum(shownPrice(levelId));
    price_->setAnchPos(kLeftMiddle);
    // Each count starts a little right of its icon.
    price_->setPos(eng::Vec2(priceCoin->getPositionX() + 0.6f * priceCoin->getContentSize().width,
                             priceCoin->getPositionY()));
    addChild(price_, kNumberZ);

    yes_ = OverlayPanel::button("pb_yes.png", std::move(yesSelector));
    no_ = OverlayPanel::button("pb_no.png", std::move(noSelector));
    if (!yes_ || !no_) return false;
    // The tag carries the level id to the yes action, which receives only the sender.
    yes_->setTag(levelId);
    // Measured from the strip's right edge inwards, by the border and then half the button. With
    // the edge at 400, a border of 20 and a button 80 wide, the centre is at 340.
    yes_->setPosition(strip.right->getPositionX() + strip.right->getContentSize().width - border -
                          yes_->getContentSize().width / 2,
                      bottom + 0.5f * border + yes_->getContentSize().height / 2);
    no_->setTag(kNoTag);
    no_->setPosition(strip.left->getPositionX() + border + no_->getContentSize().width / 2,
                     bottom + 0.5f * border + no_->getContentSize().height / 2);
    // Decided from the level's data rather than a fixed level id: no is greyed out on a guided
    // rental as long as the recorded mission reward is 0.
    const MissionLevelData* level = missionLevel(levelId);
    if (level && level->rental.guided && DBTool::getdata()->getRewardOfMission(levelId) == 0) {
        OverlayPanel::greyOut(no_);
    }
    // The nullptr ends the item list.
    menu_ = alertMenu::menuWithItems(yes_, no_, nullptr);
    if (!menu_) return false;
    menu_->setBackItem(no_);
    menu_->setPosition(0, 0);
    veil->addChild(menu_, 1);

    UserData* profile = UserData::getData();
    eng::Sprite* coinIcon = OverlayPanel::frameSprite("pb_zz.png");
    coinIcon->setPosition(0.68f * win.width, purseY);
    batch_->addChild(coinIcon, 1);
    // The jem icon stands straight above the no button, so that button must have its position by
    // now.
    eng::Sprite* jemIcon = OverlayPanel::frameSprite("pb_bs.png");
    jemIcon->setPosition(no_->getPositionX(), purseY);
    batch_->addChild(jemIcon, 1);
    coins_ = OverlayPanel::number(profile->coins);
    jems_ = OverlayPanel::number(profile->jems);
    if (!coins_ || !jems_) return false;
    // Both counts get the same layout beside their icons; the tags 998 and 999 let other code find
    // them among the layer's children.
    for (auto [number, icon, tag] : {std::tuple{coins_, coinIcon, kCoinDisplayTag},
                                     std::tuple{jems_, jemIcon, kJemDisplayTag}}) {
        number->setAnchPos(kLeftMiddle);
        number->setPos(
            eng::Vec2(icon->getPositionX() + 0.6f * icon->getContentSize().width, purseY));
        addChild(number, kNumberZ, tag);
    }

    setTouchEnabled(true);
    return true;
}

void buyRecommend_Layer::registerWithTouchDispatcher() {
    // The last argument makes the handler swallow the touches it claims.
    eng::Director::getInstance()->getTouchDispatcher()->addTargetedHandler(this, kPriority, true);
    touchRegistered_ = true;
}

bool buyRecommend_Layer::onTouchBegan(eng::Touch* /*touch*/) {
    // Claiming every touch that arrives here is what triggers the swallowing; returning false
    // would let touches through to the map.
    return true;
}
