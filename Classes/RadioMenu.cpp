// RadioMenu: the one-of-many choice menu (see the header).
#include "RadioMenu.h"

#include <cstdarg>
#include <vector>

#include "AppDelegate.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"

namespace {
constexpr float kGrowScale = 1.1f;
constexpr float kScaleDuration = 0.07f;

RadioMenu* makeRadioMenu(const std::vector<eng::MenuItem*>& items) {
    return eng::createAutoreleasedWith<RadioMenu>(
        [&](RadioMenu& obj) { return obj.initWithArray(items); });
}
}  // namespace

RadioMenu* RadioMenu::create(eng::MenuItem* item, ...) {
    std::vector<eng::MenuItem*> items;
    va_list rest;
    va_start(rest, item);
    for (eng::MenuItem* it = item; it; it = va_arg(rest, eng::MenuItem*)) items.push_back(it);
    va_end(rest);
    return makeRadioMenu(items);
}

RadioMenu* RadioMenu::create() {
    return makeRadioMenu({});
}

void RadioMenu::setUnSelectedItem() {
    if (selectedItem_) selectedItem_->unselected();
}

void RadioMenu::restoreCommitted() {
    // Unselect the highlight first: when it is the committed item itself, it must end up
    // shown selected.
    if (highlighted_) highlighted_->unselected();
    if (selectedItem_) selectedItem_->selected();
}

void RadioMenu::finishTouch() {
    highlighted_ = nullptr;
    state_ = eng::MenuState::Waiting;
    if (pressed_) {
        pressed_->runAction(eng::ScaleTo::create(kScaleDuration, 1.f));
        pressed_ = nullptr;
    }
}

bool RadioMenu::onTouchBegan(eng::Touch* touch) {
    if (state_ != eng::MenuState::Waiting) return false;
    eng::MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    keyPressDown(item);
    return true;
}

void RadioMenu::onTouchMoved(eng::Touch* touch) {
    ENG_ASSERT(state_ == eng::MenuState::TrackingTouch, "[Menu ccTouchMoved] -- invalid state");
    eng::MenuItem* item = itemForTouch(touch);
    if (!item || item == highlighted_) return;
    if (highlighted_) highlighted_->unselected();
    item->selected();
    highlighted_ = item;
}

void RadioMenu::onTouchEnded(eng::Touch* touch) {
    ENG_ASSERT(state_ == eng::MenuState::TrackingTouch, "[Menu ccTouchEnded] -- invalid state");
    eng::RefPtr<eng::Menu> self(this);
    eng::MenuItem* under = itemForTouch(touch);
    if (under && under != highlighted_) {
        restoreCommitted();
        finishTouch();
        under->runAction(eng::ScaleTo::create(kScaleDuration, 1.f));
        return;
    }
    // The finger may have slid from the button it grew on: the chosen one settles too.
    if (highlighted_) highlighted_->runAction(eng::ScaleTo::create(kScaleDuration, 1.f));
    keyPressUp();
}

// The same press for a finger and for Enter.
void RadioMenu::keyPressDown(eng::MenuItem* item) {
    item->selected();
    highlighted_ = item;
    pressed_ = item;
    playSoundEffect(SoundCue::Button);
    item->runAction(eng::ScaleTo::create(kScaleDuration, kGrowScale));
    if (selectedItem_ && selectedItem_ != item) selectedItem_->unselected();
    state_ = eng::MenuState::TrackingTouch;
}

// Commits and activates the highlighted button (a finger lifted, or Enter's press ending).
void RadioMenu::keyPressUp() {
    eng::RefPtr<eng::Menu> self(this);
    eng::RefPtr<eng::MenuItem> chosen(highlighted_);
    if (chosen) selectedItem_ = chosen.get();
    finishTouch();
    if (chosen) chosen->activate();
}

void RadioMenu::onTouchCancelled(eng::Touch*) {
    ENG_ASSERT(state_ == eng::MenuState::TrackingTouch, "[Menu ccTouchMoved] -- invalid state");
    restoreCommitted();
    finishTouch();
}

void RadioMenu::removeChild(eng::Node* child, bool cleanup) {
    if (child == highlighted_) highlighted_ = nullptr;
    if (child == pressed_) pressed_ = nullptr;
    eng::Menu::removeChild(child, cleanup);
}

void RadioMenu::onExit() {
    if (state_ == eng::MenuState::TrackingTouch) {
        restoreCommitted();
        finishTouch();
    }
    // The engine menu would forget the pressed-item slot, which here is the committed item.
    eng::Layer::onExit();
}
