// BuyInfoLayer: the fixed-priority menus, the modal alert and touch-eating layers and the
// level icon (see the header).
#include "BuyInfoLayer.h"

#include <algorithm>
#include <string>

#include "DBTool.h"
#include "OverlayPanel.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"

namespace {
// pressScale, pressDuration, leaveDuration, stopActionsOnRelease, releaseDuration
constexpr PriorityMenu::PressStyle kAlertPress{0.9f, 0.07f, 0.1f, true, 0.07f};
// A scale of 1 with zero durations means a press leaves the item's size as it is.
constexpr PriorityMenu::PressStyle kNormalPress{1.f, 0.f, 0.f, true, 0.f};
// The chooser lets its grow animation run on under the release's shrink, which ends later
// and so has the last word.
constexpr PriorityMenu::PressStyle kMissionSelPress{1.2f, 0.07f, 0.1f, false, 0.07f};
}  // namespace

const PriorityMenu::PressStyle& alertMenu::pressStyle() const {
    return kAlertPress;
}
const PriorityMenu::PressStyle& normalMenu::pressStyle() const {
    return kNormalPress;
}
const PriorityMenu::PressStyle& missionSelMenu::pressStyle() const {
    return kMissionSelPress;
}

// --- the modal layers -------------------------------------------------------------------------

namespace {
constexpr eng::Color4B kInvisible{0, 0, 0, 0};
constexpr uint8_t kAlertVeilOpacity = 170;
constexpr uint8_t kHintVeilOpacity = 150;
constexpr eng::Color3B kWhite{255, 255, 255};
constexpr eng::Color3B kHintYellow{255, 255, 0};
constexpr eng::Color3B kGreyedOut{166, 166, 166};
constexpr float kPanelScaleY = 0.7f;
constexpr float kButtonY = 0.3f;
// The standard text box's height: from 7/12 of the height down to just above the buttons.
constexpr float kTextBoxShare = 0.22f;
// The widest a large message is drawn: inside the panel between its two ends.
constexpr float kLargeTextShare = 0.5f;
// The least room a large message keeps from a panel end, in points at the 480-wide size.
constexpr float kTextRoom = 10.f;
constexpr const char* kFont = "Arial";
}  // namespace

EatTouchLayer* EatTouchLayer::create(const eng::Color4B& colour) {
    return eng::createAutoreleased<EatTouchLayer>(colour);
}

EatTouchLayer* EatTouchLayer::create(const eng::Color4B& colour, const char* text) {
    return eng::createAutoreleased<EatTouchLayer>(colour, text);
}

// The text version of init runs this one first, so both kinds of layer take touches at the same
// priority.
bool EatTouchLayer::init(const eng::Color4B& colour) {
    if (!eng::LayerColor::initWithColor(colour)) return false;
    setTouchPriority(kPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool EatTouchLayer::init(const eng::Color4B& /*colour*/, const char* text) {
    // A hint must stay readable over any scene, so its veil is always the dark one.
    if (!init(eng::Color4B{10, 10, 10, kHintVeilOpacity})) return false;
    eng::Size win = eng::Director::getInstance()->getWinSize();
    // The panel is optional: without its atlas the hint is still shown, as plain text on the veil.
    // A label that cannot be made, by contrast, fails the whole layer.
    eng::SpriteBatchNode* batch = OverlayPanel::makeBatch(OverlayPanel::kPanelAtlas);
    if (batch) {
        addChild(batch, 0);
        OverlayPanel::StripLayout layout;
        layout.anchor = eng::Vec2(0.f, 0.5f);
        layout.leftAt = eng::Vec2(0.25f * win.width, 0.45f * win.height);
        layout.scaleY = kPanelScaleY;
        layout.runLimit = 0.45f * win.width;
        layout.overlap = 0.f;
        OverlayPanel::buildStrip(batch, layout);
    }
    // The size is 18 on a window 480 wide and grows with the width, so 960 gives 36. Null text
    // becomes an empty label.
    text_ = eng::Label::create(text ? text : "", kFont, 18.f * win.width / 480.f);
    if (!text_) return false;
    text_->setColor(kHintYellow);
    text_->setPosition(win.width / 2, win.height / 2);
    addChild(text_, 1);
    return true;
}

// Registers as a targeted, swallowing handler at kPriority and sets touchRegistered_ itself, since
// it does not go through the base class.
void EatTouchLayer::registerWithTouchDispatcher() {
    eng::Director::getInstance()->getTouchDispatcher()->addTargetedHandler(this, kPriority, true);
    touchRegistered_ = true;
}

EatTouchLayer::KeyAnswer EatTouchLayer::keyAnswer() const {
    for (const eng::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return KeyAnswer::Pass;
    return KeyAnswer::Block;
}

// Claiming the touch, together with swallowing, keeps it from handlers that are asked later.
bool EatTouchLayer::onTouchBegan(eng::Touch* /*touch*/) {
    return true;
}

AlertLayer* AlertLayer::create(eng::MenuCallback selector, const char* image, const char* text) {
    return eng::createAutoreleased<AlertLayer>(std::move(selector), image, text);
}

AlertLayer* AlertLayer::create(eng::MenuCallback selector, const char* image, const char* text,
                               const eng::Color3B& colour) {
    return eng::createAutoreleased<AlertLayer>(std::move(selector), image, text, colour);
}

AlertLayer* AlertLayer::create(eng::MenuCallback first, eng::MenuCallback second, const char* text,
                               const char* firstImage, const char* secondImage) {
    return eng::createAutoreleased<AlertLayer>(std::move(first), std::move(second), text,
                                               firstImage, secondImage);
}

// Each init calls this first, because addText and addButtons attach to veil_ and the two-button
// init measures from leftEnd_ and rightEnd_. A missing eater or veil fails the alert, while a
// missing atlas only changes how the ends are made.
bool AlertLayer::buildFrame() {
    if (!eng::Layer::init()) return false;
    eng::Size win = eng::Director::getInstance()->getWinSize();
    // The eater enters the stage before the veil, so the menu on the veil registers after
    // it and is asked first: a button gets its touch, every other touch is eaten.
    EatTouchLayer* eater = EatTouchLayer::create(kInvisible);
    veil_ = OverlayPanel::makeVeil(kAlertVeilOpacity, true);
    batch_ = OverlayPanel::makeBatch(OverlayPanel::kPanelAtlas);
    if (!eater || !veil_) return false;
    // The eater is added first and also has the lower z, so it comes before the veil by either
    // order. Keep both when changing these two lines.
    addChild(eater, -5);
    addChild(veil_, -2);
    if (batch_) {
        veil_->addChild(batch_, 0);
        OverlayPanel::StripLayout layout;
        layout.anchor = eng::Vec2(0.5f, 0.5f);
        layout.leftAt = eng::Vec2(0.22f * win.width, win.height / 2);
        layout.scaleY = kPanelScaleY;
        layout.runLimit = win.width / 2;
        layout.overlap = 0.05f;
        OverlayPanel::Strip strip = OverlayPanel::buildStrip(batch_, layout);
        // The ends are kept because the two-button init places its buttons against them.
        leftEnd_ = strip.left;
        rightEnd_ = strip.right;
        tiles_ = strip.tiles;
    } else {
        // Without the atlas the buttons still need their places.
        leftEnd_ = OverlayPanel::frameSprite("pb_t20.png");
        rightEnd_ = OverlayPanel::frameSprite("pb_t20.png");
        // The same 0.22 as the strip's left end, mirrored to 0.78: on a width of 480 the ends
        // stand at 105.6 and 374.4.
        leftEnd_->setPosition(0.22f * win.width, win.height / 2);
        rightEnd_->setPosition(0.78f * win.width, win.height / 2);
        veil_->addChild(leftEnd_, -1);
        veil_->addChild(rightEnd_, -1);
    }
    // Touches are not switched on here. addButtons does that once the menu exists.
    setTouchPriority(kPriority);
    setSwallowsTouches(true);
    return true;
}

void AlertLayer::addText(const char* text, bool large, const eng::Color3B& colour) {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    const float unit = win.width / 480.f;
    if (large) {
        text_ = eng::Label::create(text ? text : "", kFont, 20.f * unit);
        if (!text_) return;
        text_->setColor(colour);
        text_->setPosition(win.width / 2, win.height / 2);
        // A long line is drawn smaller rather than across the panel's ends, with room to spare
        // from both: the tiles end a little right of the window's middle, so the nearer (left)
        // end's inner rim decides.
        const float room = std::min(win.width / 2 - leftEnd_->getBoundingBox().getMaxX(),
                                    rightEnd_->getBoundingBox().getMinX() - win.width / 2);
        const float widest = std::min(kLargeTextShare * win.width, 2.f * (room - kTextRoom * unit));
        const float width = text_->getContentSize().width;
        if (width > widest) text_->setScale(widest / width);
    } else {
        // The text starts at 7/12 of the height, and its box ends above the buttons' row
        // (a box reaching down to H/12 would lie under the buttons).
        text_ = eng::Label::create(text ? text : "", kFont, 14.f * unit,
                                   eng::Size(win.width / 2, kTextBoxShare * win.height),
                                   eng::TextHAlignment::Center, eng::TextVAlignment::Top);
        if (!text_) return;
        text_->setPosition(win.width / 2, (7.f / 12.f - kTextBoxShare / 2.f) * win.height);
    }
    veil_->addChild(text_, 1);
}

bool AlertLayer::addButtons(eng::MenuItemSprite* first, eng::MenuItemSprite* second) {
    if (!first) return false;
    first_ = first;
    second_ = second;
    menu_ =
        second ? alertMenu::menuWithItems(first, second, nullptr) : alertMenu::menuWithItem(first);
    if (!menu_) return false;
    // A one-button alert closes on Back as on its button; with two, Back is left to the owner
    // (getMenu()->setBackItem or its own key handler): the shops answer it at once themselves.
    if (!second) menu_->setBackItem(first);
    menu_->setPosition(0, 0);
    veil_->addChild(menu_, 1);
    setTouchEnabled(true);
    return true;
}

bool AlertLayer::init(eng::MenuCallback selector, const char* image, const char* text) {
    if (!buildFrame()) return false;
    addText(text, false, kWhite);
    eng::Size win = eng::Director::getInstance()->getWinSize();
    // The callback is moved into the button, so `selector` must not be used after this line.
    eng::MenuItemSprite* button = OverlayPanel::button(image, std::move(selector));
    if (!button) return false;
    button->setPosition(win.width / 2, kButtonY * win.height);
    return addButtons(button, nullptr);
}

bool AlertLayer::init(eng::MenuCallback selector, const char* image, const char* text,
                      const eng::Color3B& colour) {
    if (!buildFrame()) return false;
    addText(text, true, colour);
    eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::MenuItemSprite* button = OverlayPanel::button(image, std::move(selector));
    if (!button) return false;
    button->setPosition(win.width / 2, kButtonY * win.height);
    return addButtons(button, nullptr);
}

// Both buttons must exist before either is placed, since each one's own width enters into its
// position.
bool AlertLayer::init(eng::MenuCallback first, eng::MenuCallback second, const char* text,
                      const char* firstImage, const char* secondImage) {
    if (!buildFrame()) return false;
    addText(text, false, kWhite);
    eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::MenuItemSprite* right = OverlayPanel::button(firstImage, std::move(first));
    eng::MenuItemSprite* left = OverlayPanel::button(secondImage, std::move(second));
    if (!right || !left) return false;
    // Just inside the panel's ends: centred on them, the buttons half covered its rim.
    right->setPosition(rightEnd_->getPositionX() - rightEnd_->getContentSize().width / 2 -
                           right->getContentSize().width / 2,
                       kButtonY * win.height);
    // The button's outer edge meets the inner edge of the panel's end. With the left end at 105.6
    // and 20 wide, a button 80 wide is centred at 105.6 + 10 + 40 = 155.6, so it starts at 115.6.
    // The right button mirrors this.
    left->setPosition(leftEnd_->getPositionX() + leftEnd_->getContentSize().width / 2 +
                          left->getContentSize().width / 2,
                      kButtonY * win.height);
    return addButtons(right, left);
}

// The alert claims whatever touch reaches it, so nothing behind it reacts while it is open.
bool AlertLayer::onTouchBegan(eng::Touch* /*touch*/) {
    return true;
}

// --- level icons ------------------------------------------------------------------------------

eng::MenuItemSprite* createMissionLayer(eng::MenuCallback selector, eng::SpriteBatchNode* batch,
                                        PriorityMenu* menu, const char* image, int index,
                                        const eng::Vec2& position, int state, int levelId) {
    // Made before anything is added, so a null return leaves the batch and the menu as they were.
    eng::MenuItemSprite* item = OverlayPanel::button(image, std::move(selector));
    if (!item) return nullptr;
    // The tag carries the level id to the callback through its sender, so one callback can serve
    // many icons.
    item->setTag(levelId);
    item->setPosition(position);
    auto decorate = [batch](eng::Sprite* sprite, int z) {
        if (batch) batch->addChild(sprite, z);
    };
    // Only state 1 is open. Any other value gives a disabled, grey icon with a lock.
    if (state != 1) {
        item->setEnabled(false);
        item->setColor(kGreyedOut);
        eng::Sprite* lock = OverlayPanel::frameSprite("pb_lock.png");
        // The item goes into the menu while its decorations go into the batch, both with the same
        // `position`. They line up only if menu and batch share an origin.
        lock->setPosition(position);
        decorate(lock, 1);
    }
    // Without a menu the item is returned with no parent, and the caller has to add it.
    if (menu) menu->addChild(item);

    // `index` counts from 0 and picks the picture, so index 0 shows "pb_small_1.png". It is
    // separate from `levelId`, which is used for the tag and the stars.
    const std::string number = "pb_small_" + std::to_string(index + 1) + ".png";
    eng::Sprite* digit = OverlayPanel::frameSprite(number.c_str());
    digit->setPosition(position);
    // The lock stands in for the number: the number would show around its edges.
    digit->setVisible(state == 1);
    decorate(digit, 0);

    eng::Sprite* bar = OverlayPanel::frameSprite("pb_small_nstar.png");
    // Measured from the icon's centre: an icon 50 high at y 200 has its lower edge at 175 and its
    // bar centred at 160.
    bar->setPosition(position.x, position.y - 0.8f * item->getContentSize().height);
    decorate(bar, 0);
    // The bar has room for three stars, so a stored 5 draws three and a negative value none.
    const int stars = std::clamp(DBTool::getdata()->getStarOfMission(levelId), 0, 3);
    const eng::Size barSize = bar->getContentSize();
    float offset = 0.f;
    for (int i = 0; i < stars; ++i) {
        eng::Sprite* star = OverlayPanel::frameSprite("pb_small_star.png");
        // Star positions are in the bar's own coordinates, so the stars move with it. With a bar
        // 70 wide and stars 20 wide, they stand at x 20, 43 and 66: each step is 1.15 star widths.
        star->setPosition(barSize.width / 3.5f + offset, barSize.height / 1.9f);
        bar->addChild(star);
        offset += 1.15f * star->getContentSize().width;
    }
    return item;
}
