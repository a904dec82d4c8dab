// PauseLayer: the overlay of a paused game (see the header).
#include "PauseLayer.h"

#include "AppDelegate.h"
#include "BuyInfoLayer.h"
#include "OverlayPanel.h"
#include "UserData.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"

namespace {
// Out of 255, so the veil is about two thirds opaque and the paused scene still shows faintly
// through it.
constexpr uint8_t kVeilOpacity = 170;
// Toggle states: 0 shows "on", 1 shows "off".
constexpr unsigned kOffState = 1;
// Space between the pieces and around them inside the panel, in points at 480 wide.
constexpr float kGap = 8.f;
constexpr float kMargin = 9.f;

// The toggle itself carries the callback, so its two faces get empty ones. Their order matters:
// the "on" face must stay at index 0 and the "off" face at index 1, because kOffState is compared
// with that index.
eng::MenuItemToggle* makeSwitch(const char* onFrame, const char* offFrame,
                                eng::MenuCallback callback) {
    return eng::MenuItemToggle::create(std::move(callback), {OverlayPanel::button(onFrame, {}),
                                                             OverlayPanel::button(offFrame, {})});
}
}  // namespace

PauseLayer* PauseLayer::create(eng::MenuCallback resumeSelector, eng::MenuCallback menuSelector,
                               eng::MenuCallback restartSelector, int mode) {
    return eng::createAutoreleased<PauseLayer>(std::move(resumeSelector), std::move(menuSelector),
                                               std::move(restartSelector), mode);
}

bool PauseLayer::init(eng::MenuCallback resumeSelector, eng::MenuCallback menuSelector,
                      eng::MenuCallback restartSelector, int mode) {
    if (!eng::Layer::init()) return false;
    eng::Size win = eng::Director::getInstance()->getWinSize();

    eng::LayerColor* veil = OverlayPanel::makeVeil(kVeilOpacity, false);
    eng::SpriteBatchNode* batch = OverlayPanel::makeBatch(OverlayPanel::kPanelAtlas);
    if (!veil || !batch) return false;
    addChild(veil, -2);
    veil->addChild(batch, 0);

    back_ = OverlayPanel::button("pb_bt_menu.png", std::move(menuSelector));
    restart_ = OverlayPanel::button("pb_bt_restart.png", std::move(restartSelector));
    resume_ = OverlayPanel::button("pb_bt_resume.png", std::move(resumeSelector));
    UserData* profile = UserData::getData();
    sound_ = makeSwitch("pb_bt_yx1.png", "pb_bt_yx2.png",
                        menu_selector(this, &PauseLayer::sound_control));
    music_ = makeSwitch("pb_bt_music1.png", "pb_bt_music2.png",
                        menu_selector(this, &PauseLayer::music_control));
    // Checked before the first use below, where restart_ and sound_ are measured to size the
    // panel.
    if (!back_ || !restart_ || !resume_ || !sound_ || !music_) return false;
    // The layer keeps the mode nowhere else: it travels as the tag of the restart item.
    restart_->setTag(mode);

    // A panel in the middle of the window just big enough for a row of the two switches
    // over the row of the three buttons, with clear space between and around them.
    const float unit = win.width / 480.f;
    const float gap = kGap * unit, margin = kMargin * unit;
    // One button and one switch are measured for all of their kind, so the pictures in a row need
    // equal sizes to keep the spacing even.
    const eng::Size button = restart_->getContentSize();
    const eng::Size toggle = sound_->getContentSize();
    // With 100x40 buttons and 60x30 switches in a window 480 wide, this gives 300 + 16 + 18 = 334
    // by 40 + 30 + 8 + 18 = 96.
    const eng::Size content(3 * button.width + 2 * gap + 2 * margin,
                            button.height + toggle.height + gap + 2 * margin);
    const eng::Vec2 bottomLeft(win.width / 2 - content.width / 2,
                               win.height / 2 - content.height / 2);
    strip_ = OverlayPanel::buildPanelAround(
        batch, eng::Rect(bottomLeft.x, bottomLeft.y, content.width, content.height));

    const float buttonY = bottomLeft.y + margin + button.height / 2;
    back_->setPosition(win.width / 2 - button.width - gap, buttonY);
    restart_->setPosition(win.width / 2, buttonY);
    resume_->setPosition(win.width / 2 + button.width + gap, buttonY);

    // Continuing that example in a window 320 high: the panel starts at 112, the buttons centre at
    // 141 and the switches at 184, whose top at 199 leaves the margin of 9 below the panel's edge
    // at 208.
    const float toggleY = buttonY + button.height / 2 + gap + toggle.height / 2;
    // The switches are anchored at their facing edges, each a quarter of a switch from the centre
    // line, so half a switch width separates them.
    sound_->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    sound_->setPosition(win.width / 2 - 0.25f * toggle.width, toggleY);
    // A new toggle shows index 0, so only a stored "off" has to be set.
    if (!profile->soundOn) sound_->setSelectedIndex(kOffState);
    music_->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    music_->setPosition(win.width / 2 + 0.25f * toggle.width, toggleY);
    if (!profile->musicOn) music_->setSelectedIndex(kOffState);

    menu_ = alertMenu::menuWithItems(resume_, restart_, back_, sound_, music_, nullptr);
    if (!menu_) return false;
    // The veil covers the window unscaled, so with the menu at its origin the window positions
    // computed above hold for the items.
    menu_->setPosition(0, 0);
    // Back resumes, as the resume button does.
    menu_->setBackItem(resume_);
    veil->addChild(menu_, 1);

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// The toggle has already moved to its new index when this runs, so the index is the player's
// choice. A sender that is no toggle counts as "on".
void PauseLayer::sound_control(eng::Ref* sender) {
    auto* toggle = dynamic_cast<eng::MenuItemToggle*>(sender);
    unsigned state = toggle ? toggle->getSelectedIndex() : 0;
    ENG_INFO("sound_control:%u", state);
    UserData::getData()->soundOn = state != kOffState;
}

void PauseLayer::music_control(eng::Ref* sender) {
    auto* toggle = dynamic_cast<eng::MenuItemToggle*>(sender);
    unsigned state = toggle ? toggle->getSelectedIndex() : 0;
    ENG_INFO("music_control:%u", state);
    setMusicSwitch(state != kOffState, Music::Play);
}

// Claims every touch offered; with swallowing on, none passes to listeners behind this layer.
bool PauseLayer::onTouchBegan(eng::Touch*) {
    ENG_INFO("PauseLayer::ccTouchBegan");
    return true;
}
