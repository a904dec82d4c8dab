// helpGameStartLayer: the drag hint over a new game (see the header).
#include "helpGameStartLayer.h"

#include "OverlayPanel.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"

helpGameStartLayer* helpGameStartLayer::create() {
    return eng::createAutoreleased<helpGameStartLayer>();
}

bool helpGameStartLayer::init() {
    if (!eng::Layer::init()) return false;
    eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::SpriteBatchNode* batch = OverlayPanel::makeBatch(OverlayPanel::kLabelAtlas);
    if (!batch) return false;
    addChild(batch);

    eng::Sprite* picture = OverlayPanel::frameSprite("jx_2.png");
    picture->setPosition(win.width / 2, 0.6f * win.height);
    batch->addChild(picture);

    hand_ = OverlayPanel::frameSprite("jx_1.png");
    hand_->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    hand_->setPosition(win.width / 2, 0.f);
    batch->addChild(hand_);
    hand_->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveTo::create(1.f, eng::Vec2(0.4f * win.width, 0.f)),
        eng::MoveTo::create(1.f, eng::Vec2(0.7f * win.width, 0.f)), nullptr)));

    // Listens at the play layer's priority without swallowing; it claims nothing, so the
    // first touch reaches the game and no later event of it comes back to the hint after
    // the game removed it.
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

bool helpGameStartLayer::onTouchBegan(eng::Touch*) {
    return false;
}
