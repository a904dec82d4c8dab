// Menu items: plain, image, label and toggle buttons.
#include "engine/MenuItem.h"

#include <cstdarg>

#include "engine/Log.h"
#include "engine/Sprite.h"

namespace eng {

// --- MenuItem --------------------------------------------------------------------------------

MenuItem* MenuItem::create(MenuCallback callback) {
    return createAutoreleased<MenuItem>(std::move(callback));
}

// Puts the item in its starting state: enabled, not selected, centred on its anchor. The init
// methods of the sprite, label and toggle items all call it before their own setup.
bool MenuItem::init(MenuCallback callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = std::move(callback);
    enabled_ = true;
    selected_ = false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Does nothing when the item is disabled or has no callback. The label and toggle overrides do
// their own work first and end here, so this is where the callback is run.
void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // Held: the callback may remove this item (or its whole menu) from the stage.
    RefPtr<MenuItem> self(this);
    // Calling through a copy keeps the running callable alive even if the callback itself assigns
    // a new one to callback_.
    MenuCallback cb = callback_;
    cb(this);
}

void MenuItem::selected() {
    selected_ = true;
}
void MenuItem::unselected() {
    selected_ = false;
}
void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

// The item's box in its parent's coordinates, found by stepping back from the position by the
// anchor offset. At position (100, 50) with size 80 x 40 and an anchor offset of (40, 20) it is
// (60, 30, 80, 40). Scale and rotation do not enter into it.
Rect MenuItem::rect() const {
    Vec2 ap = getAnchorPointInPoints();
    return Rect(position_.x - ap.x, position_.y - ap.y, contentSize_.width, contentSize_.height);
}

// --- MenuItemSprite --------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       MenuCallback callback) {
    return createAutoreleased<MenuItemSprite>(normal, selected, disabled, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, MenuCallback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

// Only the normal image is required. The other two may be null, and their states then show the
// normal image.
bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    if (!normal) {
        ENG_ASSERT(false, "MenuItemSprite: the normal image must be given");
        return false;
    }
    // Must come before the images are set, because each new image triggers
    // updateImagesVisibility(), which reads enabled_ and selected_.
    MenuItem::init(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Swaps the child held in one of the three image slots; null empties the slot. Passing the image
// already there changes nothing, which also keeps it from being added a second time.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int zOrder) {
    if (slot == image) return;
    if (image) {
        addChild(image, zOrder);
        // With its anchor and position both at the origin, the image starts at the item's lower
        // left corner and lines up with its content box.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
    }
    if (slot) removeChild(slot, true);
    // The slot has to hold the new image before visibility is worked out, or the removed one would
    // be switched instead.
    slot = image;
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image, 0);
    // The normal image alone decides the item's size, and with it the box from rect(). A larger
    // selected image does not widen it, and clearing the normal image keeps the last size.
    if (normal_) setContentSize(normal_->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image, 0);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, 0);
}

// Starts from "normal shown, others hidden" and then lets one state override that. Disabled wins
// over selected: an item that is both shows its disabled image, or the normal one if it has none.
void MenuItemSprite::updateImagesVisibility() {
    if (normal_) normal_->setVisible(true);
    if (selectedImage_) selectedImage_->setVisible(false);
    if (disabled_) disabled_->setVisible(false);
    if (!enabled_ && disabled_) {
        if (normal_) normal_->setVisible(false);
        disabled_->setVisible(true);
    } else if (enabled_ && selected_ && selectedImage_) {
        if (normal_) normal_->setVisible(false);
        selectedImage_->setVisible(true);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

// The base call sets the flag first, since updateImagesVisibility() reads it. selected() and
// unselected() keep the same order.
void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// --- MenuItemImage ---------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     MenuCallback callback) {
    return create(normalFile, selectedFile, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, MenuCallback callback) {
    return createAutoreleasedWith<MenuItemImage>([&](MenuItemImage& item) {
        return item.initWithFiles(normalFile, selectedFile, disabledFile, std::move(callback));
    });
}

bool MenuItemImage::initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                                  const std::string& disabledFile, MenuCallback callback) {
    Node* normal = Sprite::create(normalFile);
    if (!normal) {
        ENG_LOG("MenuItemImage: cannot load %s", normalFile.c_str());
        return false;
    }
    // An empty name means no image for that state. Unlike the normal image, a null here does not
    // make the item fail.
    Node* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Node* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    return init(normal, selected, disabled, std::move(callback));
}

// --- MenuItemLabel ---------------------------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label, MenuCallback callback) {
    return createAutoreleased<MenuItemLabel>(label, std::move(callback));
}

bool MenuItemLabel::init(Node* label, MenuCallback callback) {
    if (!label) {
        ENG_ASSERT(false, "MenuItemLabel: the label must be given");
        return false;
    }
    MenuItem::init(std::move(callback));
    originalScale_ = 1.f;
    colorBeforeDisabled_ = label->getColor();
    setLabel(label);
    return true;
}

// Replaces the label and takes over its size. The early return matters: going on with the same
// label would add it again and then remove it.
void MenuItemLabel::setLabel(Node* label) {
    if (label == label_) return;
    if (label) {
        addChild(label);
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(Vec2(0, 0));
        setContentSize(label->getContentSize());
    }
    if (label_) removeChild(label_, true);
    label_ = label;
}

void MenuItemLabel::activate() {
    if (!enabled_) return;
    // Undoes the enlargement from selected() before the callback runs, so the callback sees the
    // item at its normal scale.
    setScale(originalScale_);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!enabled_) return;
    MenuItem::selected();
    // The scale at this moment is remembered so that unselected() can return to it: an item at 2
    // grows to 2.4 and goes back to 2.
    originalScale_ = getScaleX();
    setScale(originalScale_ * 1.2f);
}

void MenuItemLabel::unselected() {
    if (!enabled_) return;
    MenuItem::unselected();
    setScale(originalScale_);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Colours are touched only on a real change. Disabling twice would otherwise save the disabled
    // colour as the one to restore.
    if (enabled_ != enabled && label_) {
        if (!enabled) {
            colorBeforeDisabled_ = label_->getColor();
            label_->setColor(disabledColor_);
        } else {
            label_->setColor(colorBeforeDisabled_);
        }
    }
    // Comes last because the test above compares the new value with the old flag.
    MenuItem::setEnabled(enabled);
}

// --- MenuItemToggle --------------------------------------------------------------------------

MenuItemToggle* MenuItemToggle::createWithCallback(MenuCallback callback, MenuItem* item, ...) {
    std::vector<MenuItem*> items;
    va_list args;
    va_start(args, item);
    // The argument list must end with a null MenuItem pointer; the loop has no other way to know
    // where it stops.
    for (MenuItem* i = item; i; i = va_arg(args, MenuItem*)) items.push_back(i);
    va_end(args);
    return create(std::move(callback), items);
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item) {
    std::vector<MenuItem*> items;
    if (item) items.push_back(item);
    return create(MenuCallback{}, items);
}

MenuItemToggle* MenuItemToggle::create(MenuCallback callback, const std::vector<MenuItem*>& items) {
    return createAutoreleased<MenuItemToggle>(std::move(callback), items);
}

bool MenuItemToggle::init(MenuCallback callback, const std::vector<MenuItem*>& items) {
    MenuItem::init(std::move(callback));
    for (MenuItem* i : items) addSubItem(i);
    selectedIndex_ = UINT32_MAX;
    setSelectedIndex(0);
    return true;
}

// Gives back the reference addSubItem() took on each item, whether or not the item is the one on
// show.
MenuItemToggle::~MenuItemToggle() {
    for (MenuItem* i : subItems_) i->release();
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    // The toggle keeps its own reference because only the shown item is a child; the others have
    // no parent here to hold them.
    item->retain();
    subItems_.push_back(item);
    if (subItems_.size() == 1 && selectedIndex_ != 0) setSelectedIndex(0);
}

// Makes one item the toggle's visible child. An index past the end is logged and leaves the
// current choice as it was.
void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (subItems_.empty()) {
        selectedIndex_ = 0;
        return;
    }
    if (index >= subItems_.size()) {
        ENG_LOG("MenuItemToggle: index %u out of range", index);
        return;
    }
    MenuItem* item = subItems_[index];
    selectedIndex_ = index;
    if (item == shown_) return;
    // Removed without cleanup, since the item stays in subItems_ and may be shown again.
    if (shown_) removeChild(shown_, false);
    shown_ = item;
    addChild(item, 0, item->getTag());
    Size s = item->getContentSize();
    setContentSize(s);
    // The toggle takes the item's size and puts the item at its centre, which suits the centred
    // anchor from MenuItem::init(): for 80 x 40 that is (40, 20).
    item->setPosition(Vec2(s.width / 2, s.height / 2));
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_] : nullptr;
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    // Moves on before the callback runs, so the callback reads the new choice. The index wraps:
    // with three items, 2 is followed by 0.
    if (!subItems_.empty()) setSelectedIndex((selectedIndex_ + 1) % subItems_.size());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* i = getSelectedItem()) i->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* i = getSelectedItem()) i->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden items are switched too, so whichever is shown next already matches the toggle.
    for (MenuItem* i : subItems_) i->setEnabled(enabled);
}

}  // namespace eng
