// recommendLayer: the board recommended before a level (see the header).
#include "recommendLayer.h"

#include "AnimationManager.h"
#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "GangPlankSprite.h"
#include "MissionTable.h"
#include "OverlayPanel.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "numProcess.h"

namespace {
// Opacities run from 0 to 255, so 170 lets about a third of the map show through.
constexpr uint8_t kVeilOpacity = 170;
constexpr uint8_t kGreyOpacity = 150;
constexpr int kDefaultKind = 5;
constexpr const char* kBoardAtlas = "banzi.plist";
constexpr const char* kBoardFrame = "11.png";

}  // namespace

int recommendLayer::recommendedKind(int levelId) {
    const MissionLevelData* level = missionLevel(levelId);
    return level && level->rental.board ? level->rental.board : kDefaultKind;
}

GangPlankSprite* recommendLayer::showRecommend(int levelId) {
    // A map opened straight from the launcher has not loaded the boards' atlas yet.
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    // One frame stands for the whole atlas here: once it is cached the list is not read again.
    if (!frames->findSpriteFrame(kBoardFrame)) frames->addSpriteFramesWithFile(kBoardAtlas);
    return GangPlankSprite::gangPlankFactory(recommendedKind(levelId));
}

recommendLayer* recommendLayer::create(eng::MenuCallback startSelector,
                                       eng::MenuCallback boardSelector,
                                       eng::MenuCallback backSelector, int levelId) {
    return eng::createAutoreleased<recommendLayer>(
        std::move(startSelector), std::move(boardSelector), std::move(backSelector), levelId);
}

bool recommendLayer::init(eng::MenuCallback startSelector, eng::MenuCallback boardSelector,
                          eng::MenuCallback backSelector, int levelId) {
    if (!eng::Layer::init()) return false;
    eng::Size win = eng::Director::getInstance()->getWinSize();
    DBTool* db = DBTool::getdata();

    eng::LayerColor* veil = OverlayPanel::makeVeil(kVeilOpacity, false);
    eng::SpriteBatchNode* panel = OverlayPanel::makeBatch(OverlayPanel::kPanelAtlas);
    eng::SpriteBatchNode* frame = OverlayPanel::makeBatch(OverlayPanel::kPanelAtlas);
    if (!veil || !panel || !frame) return false;
    addChild(veil, -2);
    veil->addChild(panel, 0);
    veil->addChild(frame, 3);

    OverlayPanel::StripLayout bottom;
    bottom.anchor = eng::Vec2(0.f, 0.f);
    bottom.leftAt = eng::Vec2(0.24f * win.width, 0.02f * win.height);
    bottom.scaleY = 1.1f;
    bottom.runLimit = 0.45f * win.width;
    bottom.overlap = 0.1f;
    panel_ = OverlayPanel::buildStrip(panel, bottom);
    const OverlayPanel::Strip& strip = panel_;

    bestLabel_ = OverlayPanel::frameSprite("bestscore1.png");
    eng::Sprite* bestLabel = bestLabel_;
    bestLabel->setPosition(win.width / 2, strip.left->getContentSize().height);
    panel->addChild(bestLabel);
    bestDisplay_ = OverlayPanel::number(db->getBestScoreOfMission(levelId));
    if (!bestDisplay_) return false;
    bestDisplay_->setPos(
        eng::Vec2(bestLabel->getPositionX(),
                  bestLabel->getPositionY() - 1.5f * bestLabel->getContentSize().height));
    veil->addChild(bestDisplay_, 1);

    OverlayPanel::StripLayout box;
    box.anchor = eng::Vec2(0.f, 0.f);
    box.leftAt = eng::Vec2(0.28f * win.width, 0.25f * win.height);
    box.runLimit = 0.35f * win.width;
    box.overlap = 0.1f;
    box.end = "pb_t40.png";
    box.tile = "pb_t41.png";
    box_ = OverlayPanel::buildStrip(frame, box);
    const OverlayPanel::Strip& boxStrip = box_;
    const float boxHeight = boxStrip.left->getContentSize().height;
    title_ = OverlayPanel::frameSprite("pb_tuijian.png");
    title_->setPosition(
        win.width / 2, boxStrip.left->getPositionY() + boxHeight - title_->getContentSize().height);
    veil->addChild(title_, 3);

    start_ = OverlayPanel::button("pb_bt_start.png", std::move(startSelector));
    back_ = OverlayPanel::button("pb_bt_back.png", std::move(backSelector));
    if (!start_ || !back_) return false;
    start_->setTag(levelId);
    start_->setPosition(win.width / 2,
                        strip.left->getPositionY() + start_->getContentSize().height);
    back_->setTag(kBackTag);
    back_->setPosition(0.7f * back_->getContentSize().width,
                       win.height - 0.9f * back_->getContentSize().height);
    menu_ = alertMenu::menuWithItems(start_, back_, nullptr);
    boardMenu_ = alertMenu::menuWithItems(nullptr);
    if (!menu_ || !boardMenu_) return false;
    menu_->setBackItem(back_);
    menu_->setPosition(0, 0);
    veil->addChild(menu_, 2);
    boardMenu_->setPosition(0, 0);
    veil->addChild(boardMenu_, 4);

    // Until the first recommended level has been played, the player is walked to the board.
    forced_ = db->getBestScoreOfMission(kFirstRecommendedLevel) == 0;
    if (forced_) {
        eng::LayerColor* grey =
            eng::LayerColor::create(eng::Color4B{10, 10, 10, kGreyOpacity}, win.width, win.height);
        if (grey) veil->addChild(grey, 2);
        grey_ = grey;
        menu_->setEnabled(false);
        finger_ = OverlayPanel::frameSprite("finger_1.png");
        finger_->setPosition(title_->getPositionX(),
                             title_->getPositionY() - finger_->getContentSize().height / 2);
        if (eng::ActionInterval* wiggle = AnimationManager::playFinger()) {
            finger_->runAction(eng::RepeatForever::create(wiggle));
        }
        addChild(finger_, 4, kFingerTag);
    }

    board_ = showRecommend(levelId);
    if (board_) {
        board_->setPosition(title_->getPositionX(), 0.35f * win.height);
        veil->addChild(board_, 3);
    }

    boardButton_ = eng::MenuItem::create(std::move(boardSelector));
    if (!boardButton_) return false;
    boardButton_->setContentSize(eng::Size(0.4f * win.width, boxHeight));
    boardButton_->setPosition(title_->getPositionX(), 0.4f * win.height);
    boardButton_->setTag(levelId);
    // Keys reach only the topmost menu: the board has a menu of its own only while it is
    // the one thing to press; otherwise it sits with start and back so keys reach all three.
    (forced_ ? boardMenu_ : menu_)->addChild(boardButton_);
    // Forced, the board is the one thing to press: Back presses it too.
    if (forced_) boardMenu_->setBackItem(boardButton_);
    return true;
}

void recommendLayer::clearForMessage() {
    // The board is rented: START (as it looks without the forced use's grey) starts at once,
    // or the level starts by itself in a moment; nothing else is left to choose.
    endForcedUse();
    setMenusEnabled(true);
    if (back_) back_->setVisible(false);
    if (boardButton_) boardButton_->setEnabled(false);
    menu_->setFocusedItem(start_);
    if (bestLabel_) bestLabel_->setVisible(false);
    if (bestDisplay_) bestDisplay_->set_Visible(false);
}

void recommendLayer::endForcedUse() {
    if (!forced_) return;
    forced_ = false;
    if (grey_) grey_->setVisible(false);
    if (finger_) finger_->setVisible(false);
    // The board joins start and back, as when nothing is forced, so the keys reach all three.
    eng::RefPtr<eng::MenuItem> board(boardButton_);
    boardMenu_->removeChild(boardButton_, false);
    menu_->addChild(boardButton_);
    menu_->setEnabled(boardMenu_->isEnabled());
}

// The board button lives in boardMenu_ in the forced first use and in menu_ otherwise, so
// switching it off reliably means switching both menus.
void recommendLayer::setMenusEnabled(bool enabled) {
    // The forced first use keeps start and back off until the board has been bought.
    menu_->setEnabled(enabled && !forced_);
    boardMenu_->setEnabled(enabled);
}
