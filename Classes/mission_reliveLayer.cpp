// mission_reliveLayer: the revive offer (see the header).
#include "mission_reliveLayer.h"

#include <algorithm>

#include "AnimationManager.h"
#include "BuyInfoLayer.h"
#include "OverlayPanel.h"
#include "UserData.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ActionProgress.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/UserDefault.h"
#include "numProcess.h"

namespace {
constexpr uint8_t kVeilOpacity = 150;
}  // namespace

mission_reliveLayer* mission_reliveLayer::create(eng::MenuCallback skipSelector,
                                                 NodeCallback timeoutSelector,
                                                 eng::MenuCallback useSelector,
                                                 eng::MenuCallback spareSelector, int id) {
    return eng::createAutoreleased<mission_reliveLayer>(
        std::move(skipSelector), std::move(timeoutSelector), std::move(useSelector),
        std::move(spareSelector), id);
}

bool mission_reliveLayer::init(eng::MenuCallback skipSelector, NodeCallback timeoutSelector,
                               eng::MenuCallback useSelector, eng::MenuCallback /*spare*/,
                               int /*id*/) {
    if (!eng::Layer::init()) return false;
    eng::Size win = eng::Director::getInstance()->getWinSize();
    UserData* profile = UserData::getData();

    eng::LayerColor* veil = OverlayPanel::makeVeil(kVeilOpacity, true);
    eng::SpriteBatchNode* batch = OverlayPanel::makeBatch(OverlayPanel::kPanelAtlas);
    if (!veil || !batch) return false;
    addChild(veil, -2);
    veil->addChild(batch, 0);

    OverlayPanel::Strip strip = OverlayPanel::buildBottomStrip(batch, 0.05f * win.height, 1.f);
    strip_ = strip;

    eng::Sprite* title = OverlayPanel::frameSprite("pb_word_fh1.png");
    title->setPosition(win.width / 2, 0.7f * win.height);
    batch->addChild(title, 1);

    // What the player holds, not a price.
    eng::Sprite* jem = OverlayPanel::frameSprite("pb_bs.png");
    jem->setPosition(win.width / 2 - jem->getContentSize().width, win.height / 2);
    batch->addChild(jem, 1);
    eng::Sprite* times = OverlayPanel::frameSprite("pb_x.png");
    times->setPosition(jem->getContentSize().width + times->getContentSize().width,
                       jem->getContentSize().height / 2);
    jem->addChild(times);
    jemDisplay_ = numProcess::create(OverlayPanel::kPanelAtlas, "pb_");
    if (!jemDisplay_) return false;
    jemDisplay_->setAnchPos(eng::Vec2(0.f, 0.5f));
    jemDisplay_->setNum(std::max(profile->jems, 0));
    jemDisplay_->setPos(
        eng::Vec2(win.width / 2 + times->getContentSize().width, jem->getPositionY()));
    // On the veil, so the count opens with the panel it belongs to.
    veil->addChild(jemDisplay_, 1, kJemDisplayTag);

    eng::Sprite* clock = OverlayPanel::frameSprite("pb_time1.png");
    clock->setPosition(win.width / 2, 0.6f * win.height);
    veil->addChild(clock, 1);
    countdown_ = eng::ProgressTimer::create(OverlayPanel::frameSprite("pb_time2.png"));
    if (!countdown_) return false;
    countdown_->setType(eng::ProgressTimer::Type::Bar);
    countdown_->setBarChangeRate(eng::Vec2(1.f, 0.f));
    countdown_->setMidpoint(eng::Vec2(1.f, 0.f));
    countdown_->setReverseDirection(true);
    countdown_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    countdown_->setPosition(clock->getContentSize().width / 2,
                            0.56f * clock->getContentSize().height);
    clock->addChild(countdown_, 1, kCountdownTag);

    // A press the player cannot pay for says why, as every other shortfall does.
    revive_ = OverlayPanel::button("pb_bt_usefh.png",
                                   [this, use = std::move(useSelector)](eng::Ref* sender) {
                                       if (UserData::getData()->jems < kReviveCost) {
                                           showNotEnoughJems();
                                       } else if (use) {
                                           use(sender);
                                       }
                                   });
    skip_ = OverlayPanel::button("pb_bt_skip.png", std::move(skipSelector));
    if (!revive_ || !skip_) return false;
    revive_->setPosition(win.width / 2, 0.3f * win.height);
    skip_->setAnchorPoint(eng::Vec2(1.f, 0.f));
    skip_->setPosition(strip.right->getPosition());
    menu_ = alertMenu::menuWithItems(revive_, skip_, nullptr);
    if (!menu_) return false;
    menu_->setPosition(0, 0);
    // Back declines the offer, as skip does (and like skip, not while it is greyed out).
    menu_->setBackItem(skip_);
    veil->addChild(menu_, 1);

    // The guided first offer only when its guidance can work: a player who cannot pay gets
    // an ordinary offer, and the guidance waits for an offer they can take.
    eng::UserDefault* store = eng::UserDefault::getInstance();
    guided_ = !store->getBoolForKey(UserData::kFirstReviveKey, false) && profile->jems >= kReviveCost;
    if (!guided_) {
        countdown_->runAction(eng::Sequence::create(
            eng::ProgressFromTo::create(kCountdownSeconds, 0.f, 100.f),
            eng::CallFuncN::create([timeout = std::move(timeoutSelector)](eng::Node* bar) {
                if (timeout) timeout(bar);
            }),
            nullptr));
        return true;
    }

    // The first offer ever teaches the revive: no countdown, a finger on the button.
    store->setBoolForKey(UserData::kFirstReviveKey, true);
    store->flush();
    // The whole clock goes with the bar: its empty track alone looks broken.
    countdown_->setVisible(false);
    clock->setVisible(false);
    OverlayPanel::greyOut(skip_);
    finger_ = OverlayPanel::frameSprite("finger_1.png");
    finger_->setPosition(win.width / 2, 0.17f * win.height);
    if (eng::ActionInterval* wiggle = AnimationManager::playFinger()) {
        finger_->runAction(eng::RepeatForever::create(wiggle));
    }
    addChild(finger_, 1);
    return true;
}

void mission_reliveLayer::showNotEnoughJems() {
    if (getChildByTag(kShortfallTag)) return;
    // On the offer itself: when the countdown ends the message goes with it.
    AlertLayer* alert =
        AlertLayer::create([this](eng::Ref*) { removeChildByTag(kShortfallTag, true); },
                           "pb_no.png", "Not enough jems!");
    if (alert) addChild(alert, 10, kShortfallTag);
}
