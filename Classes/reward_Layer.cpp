// reward_Layer: the reward announcement (see the header).
#include "reward_Layer.h"

#include "BuyInfoLayer.h"
#include "OverlayPanel.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/SpriteBatchNode.h"

// Builds a small message panel with one button over whatever layer shows it. create hands its
// arguments to init, which stretches a strip panel, lays the yellow text over it and puts the
// button below. The handler and tag travel with the button, so the layer keeps no state about the
// answer.
reward_Layer* reward_Layer::create(const char* text, const char* buttonImage,
                                   eng::MenuCallback selector, int tag) {
    return eng::createAutoreleased<reward_Layer>(text, buttonImage, std::move(selector), tag);
}

bool reward_Layer::init(const char* text, const char* buttonImage, eng::MenuCallback selector,
                        int tag) {
    if (!eng::Layer::init()) return false;
    eng::Size win = eng::Director::getInstance()->getWinSize();

    // A missing atlas costs just the backdrop: panel_ stays empty and the message is still built.
    if (eng::SpriteBatchNode* batch = OverlayPanel::makeBatch(OverlayPanel::kPanelAtlas)) {
        addChild(batch, 0);
        OverlayPanel::StripLayout layout;
        layout.anchor = eng::Vec2(0.f, 0.5f);
        layout.leftAt = eng::Vec2(0.25f * win.width, 0.45f * win.height);
        layout.scaleY = 0.7f;
        layout.runLimit = 0.45f * win.width;
        layout.overlap = 0.01f;
        panel_ = OverlayPanel::buildStrip(batch, layout);
    }

    // The font follows the window's width: 18 points at 480 wide, 36 at 960. A null text becomes
    // an empty label.
    text_ = eng::Label::create(text ? text : "", "Arial", 18.f * win.width / 480.f,
                               eng::Size(0.45f * win.width, 0.2f * win.height),
                               eng::TextHAlignment::Center, eng::TextVAlignment::Center);
    if (!text_) return false;
    text_->setColor(eng::Color3B{255, 255, 0});
    text_->setPosition(win.width / 2, win.height / 2);
    addChild(text_, 1);

    button_ = OverlayPanel::button(buttonImage, std::move(selector));
    if (!button_) return false;
    button_->setPosition(win.width / 2, 0.3f * win.height);
    button_->setTag(tag);
    menu_ = alertMenu::menuWithItem(button_);
    if (!menu_) return false;
    // The Back key presses this same button.
    menu_->setBackItem(button_);
    menu_->setPosition(0, 0);
    addChild(menu_, 1);
    return true;
}
