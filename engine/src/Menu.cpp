// Menu: finds the item under a touch, tracks it while the finger moves, activates on release.
#include "engine/Menu.h"

#include <cstdarg>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Touch.h"

namespace eng {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(MenuItem* item, ...) {
    std::vector<MenuItem*> items;
    va_list args;
    va_start(args, item);
    for (MenuItem* i = item; i; i = va_arg(args, MenuItem*)) items.push_back(i);
    va_end(args);
    return createWithArray(items);
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithArray(item ? std::vector<MenuItem*>{item} : std::vector<MenuItem*>{});
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    enabled_ = true;
    // The menu sits at the window's centre; items are placed relative to it.
    Size s = Director::getInstance()->getWinSize();
    setPosition(Vec2(s.width / 2, s.height / 2));
    int z = 0;
    for (MenuItem* item : items) addChild(item, z++);
    selectedItem_ = nullptr;
    state_ = MenuState::Waiting;
    return true;
}

void Menu::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedHandler(this, touchPriority(), true);
    touchRegistered_ = true;
}

bool Menu::isShownOnStage() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    Vec2 location = touch->getLocation();
    for (Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 local = item->convertToNodeSpace(location);
        Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (state_ != MenuState::Waiting || !enabled_ || !isShownOnStage()) return false;
    selectedItem_ = itemForTouch(touch);
    if (!selectedItem_) return false;
    selectedItem_->selected();
    state_ = MenuState::TrackingTouch;
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    ENG_ASSERT(state_ == MenuState::TrackingTouch, "[Menu ccTouchMoved] -- invalid state");
    MenuItem* current = itemForTouch(touch);
    if (current == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = current;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch*) {
    ENG_ASSERT(state_ == MenuState::TrackingTouch, "[Menu ccTouchEnded] -- invalid state");
    state_ = MenuState::Waiting;
    if (MenuItem* item = selectedItem_) {
        item->unselected();
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch*) {
    ENG_ASSERT(state_ == MenuState::TrackingTouch, "[Menu ccTouchCancelled] -- invalid state");
    if (selectedItem_) selectedItem_->unselected();
    state_ = MenuState::Waiting;
}

void Menu::removeChild(Node* child, bool cleanup) {
    if (child && child == selectedItem_) selectedItem_ = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    selectedItem_ = nullptr;  // the pressed item goes with the others
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
    if (state_ == MenuState::TrackingTouch) {
        if (selectedItem_) {
            selectedItem_->unselected();
            selectedItem_ = nullptr;
        }
        state_ = MenuState::Waiting;
    }
    Layer::onExit();
}

// --- layout ----------------------------------------------------------------------------------

void Menu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(5.f);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (Node* c : getChildren()) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2.f;
    for (Node* c : getChildren()) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(Vec2(0.f, y - h / 2.f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(5.f);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (Node* c : getChildren()) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2.f;
    for (Node* c : getChildren()) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(Vec2(x + w / 2.f, 0.f));
        x += w + padding;
    }
}

}  // namespace eng
