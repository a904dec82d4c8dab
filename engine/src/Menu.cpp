// Menu: finds the item under a touch, tracks it while the finger moves, activates on release.
#include "engine/Menu.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <limits>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/Touch.h"

namespace eng {

// Turns touches and keys into presses on a menu's items, and draws a marker round the item the
// keys would press. Touches and key presses share state_ and selectedItem_: a press moves the
// state from Waiting to TrackingTouch, and its end, its cancelling or onExit() moves it back, so
// one press is tracked at a time. selectedItem_, focused_, backItem_ and marker_ point at
// children, which is why both removal methods clear them before the base class detaches anything.
// visit() refreshes the marker before the children are drawn, and the align methods lay items out
// round the menu's origin.
Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(MenuItem* item, ...) {
    std::vector<MenuItem*> items;
    va_list args;
    va_start(args, item);
    // The argument list must end with a null pointer, which stops this loop; a null first item
    // gives an empty menu.
    for (MenuItem* i = item; i; i = va_arg(args, MenuItem*)) items.push_back(i);
    va_end(args);
    return createWithArray(items);
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createAutoreleasedWith<Menu>([&](Menu& menu) { return menu.initWithArray(items); });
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
        // Tested in the item's own space, so its scale and rotation and those of its parents are
        // accounted for. The first hit in child order wins.
        Vec2 local = item->convertToNodeSpace(location);
        Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // Refusing while a press is tracked keeps a second finger, or a touch during a key press, from
    // replacing selectedItem_.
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
    // Highlights change only when the finger crosses into another item or off the current one.
    // current may be null, so sliding off and releasing activates nothing, while sliding back
    // selects again.
    if (current == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = current;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch*) {
    ENG_ASSERT(state_ == MenuState::TrackingTouch, "[Menu ccTouchEnded] -- invalid state");
    // Back to Waiting before activate(), whose callback may run game code that uses or removes
    // this menu.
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
    if (child && child == focused_) focused_ = nullptr;
    if (child && child == backItem_) backItem_ = nullptr;
    if (child && child == marker_) marker_ = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    selectedItem_ = nullptr;  // the pressed item goes with the others
    focused_ = nullptr;
    backItem_ = nullptr;
    marker_ = nullptr;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

// --- keys ------------------------------------------------------------------------------------

namespace {
// The item's rectangle in world space, as its four corners.
void worldCorners(const MenuItem* item, Vec2 out[4]) {
    const AffineTransform t = item->nodeToWorldTransform();
    const Size s = item->getContentSize();
    out[0] = t.apply(Vec2(0, 0));
    out[1] = t.apply(Vec2(0, s.height));
    out[2] = t.apply(Vec2(s.width, s.height));
    out[3] = t.apply(Vec2(s.width, 0));
}

Vec2 worldCentre(const MenuItem* item) {
    const Size s = item->getContentSize();
    return item->nodeToWorldTransform().apply(Vec2(s.width / 2, s.height / 2));
}

// The last move of the focus by an arrow: the opposite arrow takes it back, so Right then
// Left returns to where the player was, even where the nearest item to the left is another
// (a row of buttons set at different heights).
struct LastMove {
    const Node* from = nullptr;
    const Node* to = nullptr;
    KeyCode key = KeyCode::Enter;
};
LastMove& lastMove() {
    static LastMove move;
    return move;
}

Vec2 direction(KeyCode key) {
    switch (key) {
        case KeyCode::Up:
            return {0.f, 1.f};
        case KeyCode::Down:
            return {0.f, -1.f};
        case KeyCode::Left:
            return {-1.f, 0.f};
        case KeyCode::Right:
            return {1.f, 0.f};
        default:
            return {0.f, 0.f};
    }
}
}  // namespace

bool Menu::canFocus(const MenuItem* item) const {
    if (!item || item->getParent() != this || !item->isVisible() || !item->isEnabled())
        return false;
    // An item still at scale 0 (waiting to come in) cannot be seen, so cannot be chosen.
    const AffineTransform t = item->nodeToWorldTransform();
    return t.a * t.d - t.b * t.c != 0.f;
}

namespace {
// Every choice of a focus gets the next tick; the newest choice in a group holds the focus.
uint64_t gFocusClock = 0;

bool onScreen(const MenuItem* item) {
    const Vec2 c = worldCentre(item);
    const Size win = Director::getInstance()->getWinSize();
    return c.x >= 0.f && c.y >= 0.f && c.x <= win.width && c.y <= win.height;
}

// The scroll view the item scrolls in, if any.
ScrollView* scrollerOf(const Node* item) {
    for (Node* n = item ? item->getParent() : nullptr; n; n = n->getParent())
        if (auto* view = dynamic_cast<ScrollView*>(n)) return view;
    return nullptr;
}

// An item the keys may reach: on the screen, or in a scroll view that can bring it there.
bool reachable(const MenuItem* item) {
    return onScreen(item) || scrollerOf(item);
}

// Scrolls the item's scroll view (if any) so that the whole item is in view.
void bringIntoView(const MenuItem* item) {
    ScrollView* view = scrollerOf(item);
    if (!view) return;
    const Vec2 origin = view->convertToWorldSpace(Vec2(0, 0));
    const Size size = view->getViewSize();
    Vec2 lo, hi;
    {
        Vec2 c[4];
        worldCorners(item, c);
        lo = hi = c[0];
        for (const Vec2& p : c) {
            lo = Vec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
            hi = Vec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
        }
    }
    Vec2 shift(0, 0);
    if (lo.x < origin.x)
        shift.x = origin.x - lo.x;
    else if (hi.x > origin.x + size.width)
        shift.x = origin.x + size.width - hi.x;
    if (lo.y < origin.y)
        shift.y = origin.y - lo.y;
    else if (hi.y > origin.y + size.height)
        shift.y = origin.y + size.height - hi.y;
    if (shift.x == 0.f && shift.y == 0.f) return;
    const Vec2 lowest = view->minContainerOffset(), highest = view->maxContainerOffset();
    Vec2 at = view->getContentOffset() + shift;
    // On to the next whole step the way it moves: the item's whole entry comes into view.
    auto onStep = [](float to, float moved, float step) {
        if (step <= 0.f || moved == 0.f) return to;
        return (moved > 0.f ? std::ceil(to / step - 1e-3f) : std::floor(to / step + 1e-3f)) * step;
    };
    at = Vec2(onStep(at.x, shift.x, view->getEntryStep().x),
              onStep(at.y, shift.y, view->getEntryStep().y));
    view->setContentOffset(
        Vec2(std::clamp(at.x, lowest.x, highest.x), std::clamp(at.y, lowest.y, highest.y)));
}
}  // namespace

void Menu::setFocusedItem(MenuItem* item) {
    // An item still coming in (at scale 0) may be named: it takes the focus once it shows.
    if (!item || item->getParent() != this) return;
    focused_ = item;
    focusStamp_ = ++gFocusClock;
    lastMove() = {};  // the focus moved otherwise than by an arrow (an arrow's move sets it after)
}

MenuItem* Menu::getFocusedItem() const {
    // The stored item may have been hidden or disabled since; the first focusable child then
    // stands in, without changing focused_.
    if (canFocus(focused_)) return focused_;
    for (Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (canFocus(item)) return item;
    }
    return nullptr;
}

Menu::KeyAnswer Menu::keyAnswer() const {
    // Tested first, so a hidden or disabled menu passes keys on even when keysLeftToScreen_ is set
    // and cannot block them.
    if (!enabled_ || !isShownOnStage()) return KeyAnswer::Pass;
    if (keysLeftToScreen_) return KeyAnswer::Block;
    return getFocusedItem() ? KeyAnswer::Take : KeyAnswer::Pass;
}

std::vector<Menu*> Menu::keyGroup() const {
    std::vector<Menu*> group;
    const std::vector<TouchHandler*> takers =
        Director::getInstance()->getTouchDispatcher()->keyTakers();
    auto* holder = takers.empty() ? nullptr : dynamic_cast<Menu*>(takers.front());
    if (!holder) return group;
    // The screen the holder belongs to: its nearest layer that is not a menu.
    const Node* screen = holder->getParent();
    while (screen && (!dynamic_cast<const Layer*>(screen) || dynamic_cast<const Menu*>(screen)))
        screen = screen->getParent();
    for (TouchHandler* h : takers) {
        auto* menu = dynamic_cast<Menu*>(h);
        if (!menu) continue;
        bool under = menu == holder;
        for (const Node* n = menu->getParent(); n && !under && screen; n = n->getParent())
            under = n == screen;
        if (under) group.push_back(menu);
    }
    return group;
}

std::vector<Menu*> Menu::keyMenus() {
    const std::vector<TouchHandler*> takers =
        Director::getInstance()->getTouchDispatcher()->keyTakers();
    auto* holder = takers.empty() ? nullptr : dynamic_cast<Menu*>(takers.front());
    return holder ? holder->keyGroup() : std::vector<Menu*>{};
}

MenuItem* Menu::keyFocus() {
    return groupFocus(keyMenus());
}

MenuItem* Menu::groupFocus(const std::vector<Menu*>& group) {
    const Menu* newest = nullptr;
    for (const Menu* m : group)
        if (m->focusStamp_ > 0 && (m->canFocus(m->focused_) || m->comingIn(m->focused_)) &&
            (!newest || m->focusStamp_ > newest->focusStamp_))
            newest = m;
    // The item named is still coming in: no focus until it shows, rather than a moment on
    // whatever was there first (keys pressed meanwhile would move on from that one).
    if (newest) return newest->canFocus(newest->focused_) ? newest->focused_ : nullptr;
    return group.empty() ? nullptr : group.front()->getFocusedItem();
}

bool Menu::comingIn(const MenuItem* item) const {
    if (!item || item->getParent() != this || !item->isVisible() || !item->isEnabled())
        return false;
    const AffineTransform t = item->nodeToWorldTransform();
    return t.a * t.d - t.b * t.c == 0.f;
}

namespace {
constexpr float kBackItemHandicap = 1.3f;
}  // namespace

MenuItem* Menu::takenBack(const std::vector<Menu*>& group, const MenuItem* from, KeyCode key) {
    const LastMove& last = lastMove();
    if (last.to != from || !(direction(key) + direction(last.key) == Vec2())) return nullptr;
    // Compared before it is touched: the item of the last move may be gone since.
    for (const Menu* menu : group)
        for (Node* child : menu->getChildren())
            if (child == last.from) {
                auto* item = static_cast<MenuItem*>(child);
                return menu->canFocus(item) && reachable(item) ? item : nullptr;
            }
    return nullptr;
}

MenuItem* Menu::neighbour(const std::vector<Menu*>& group, const MenuItem* from, KeyCode key) {
    const Vec2 dir = direction(key);
    const Vec2 origin = worldCentre(from);
    const Size win = Director::getInstance()->getWinSize();
    const float farAside = 0.25f * (dir.x != 0.f ? win.height : win.width);
    MenuItem* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Menu* menu : group) {
        for (Node* child : menu->getChildren()) {
            auto* item = dynamic_cast<MenuItem*>(child);
            if (item == from || !menu->canFocus(item) || !reachable(item)) continue;
            const Vec2 v = worldCentre(item) - origin;
            const float along = v.x * dir.x + v.y * dir.y;
            if (along <= 0.5f) continue;
            // Not what lies more off to the side than that way and far off: Up from the top
            // button of a column stays, rather than jumping to another column across the
            // screen (a toggle just above and aside is still up).
            const float across = std::fabs(v.x * dir.y - v.y * dir.x);
            if (across > along && across > farAside) continue;
            // Items straight ahead win over nearer ones far off to the side. The button that
            // leaves the screen (the one Back presses) is taken only when it is clearly the
            // nearest that way: an arrow and Enter meant for a neighbour must not leave.
            const float score =
                (along + 2.f * across) * (item == menu->getBackItem() ? kBackItemHandicap : 1.f);
            if (score < bestScore) {
                bestScore = score;
                best = item;
            }
        }
    }
    return best;
}

bool Menu::onKey(KeyCode key) {
    const std::vector<Menu*> group = keyGroup();
    MenuItem* from = groupFocus(group);
    auto* owner = from ? dynamic_cast<Menu*>(from->getParent()) : nullptr;
    switch (key) {
        case KeyCode::Up:
        case KeyCode::Down:
        case KeyCode::Left:
        case KeyCode::Right: {
            if (!from || !owner) return !group.empty();  // the focus waits for its item
            MenuItem* to = takenBack(group, from, key);
            if (!to) to = neighbour(group, from, key);
            if (auto* toMenu = to ? dynamic_cast<Menu*>(to->getParent()) : nullptr) {
                toMenu->setFocusedItem(to);
                bringIntoView(to);  // a card beyond the shop's page comes into view
                lastMove() = {from, to, key};
            } else {
                owner->setFocusedItem(from);
            }
            return true;
        }
        case KeyCode::Enter:
            if (owner) {
                bringIntoView(from);  // never a press on a button out of sight
                owner->pressWithKey(from);
            }
            return true;
        case KeyCode::Back:
            for (Menu* m : group) {
                if (!m->canFocus(m->backItem_)) continue;
                m->pressWithKey(m->backItem_);
                return true;
            }
            return false;
        case KeyCode::Menu:
            return false;
    }
    return false;
}

bool Menu::pressWithKey(MenuItem* item) {
    if (state_ != MenuState::Waiting || !canFocus(item)) return false;
    keyPressDown(item);
    // Held a moment so the press is seen; the action dies with the menu if it goes first.
    runAction(Sequence::create(DelayTime::create(kKeyPressHold),
                               CallFunc::create([this] { keyPressUp(); }), nullptr));
    return true;
}

void Menu::keyPressDown(MenuItem* item) {
    selectedItem_ = item;
    state_ = MenuState::TrackingTouch;
    item->selected();
}

void Menu::keyPressUp() {
    // The activation may remove this menu: keep it alive through it.
    RefPtr<Menu> self(this);
    RefPtr<MenuItem> item(selectedItem_);
    // State and pointer are reset before activate(), so the callback finds the menu ready for
    // another press. item is null when the pressed child was removed during the hold.
    state_ = MenuState::Waiting;
    selectedItem_ = nullptr;
    if (!item) return;
    item->unselected();
    item->activate();
}

Rect Menu::focusMarkerBox() const {
    if (!marker_ || !marker_->isVisible() || !isFocusMarkerShown()) return Rect();
    const Rect local = marker_->extent();
    const AffineTransform t = marker_->nodeToWorldTransform();
    Vec2 lo = t.apply(local.origin), hi = lo;
    for (const Vec2& p :
         {Vec2(local.getMaxX(), local.getMinY()), Vec2(local.getMinX(), local.getMaxY()),
          Vec2(local.getMaxX(), local.getMaxY())}) {
        const Vec2 w = t.apply(p);
        lo = Vec2(std::min(lo.x, w.x), std::min(lo.y, w.y));
        hi = Vec2(std::max(hi.x, w.x), std::max(hi.y, w.y));
    }
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

bool Menu::isFocusMarkerShown() const {
    if (!Director::getInstance()->getTouchDispatcher()->isKeyFocusShown()) return false;
    const MenuItem* focus = groupFocus(keyGroup());
    return focus && focus->getParent() == this;
}

void Menu::updateFocusMarker() {
    Director* director = Director::getInstance();
    const TouchDispatcher* touches = director->getTouchDispatcher();
    MenuItem* item = nullptr;
    if (touches->isKeyFocusShown()) {
        // Only the menu that holds the focused item draws a marker: one on the screen.
        MenuItem* focus = groupFocus(keyGroup());
        if (focus && focus->getParent() == this) item = focus;
    }
    if (!item) {
        if (marker_) marker_->setVisible(false);
        return;
    }
    if (!marker_) {
        marker_ = DrawNode::create();
        addChild(marker_, std::numeric_limits<int>::max());
    }
    // The outline in this menu's space, a little outside the item, following its scale: a
    // dark rim under a bright line, so it shows on light and dark, on yellow buttons too.
    // Around an item at the window's edge it runs along the inside of the edge instead, so
    // the whole frame is seen.
    const Size win = director->getWinSize();
    const float unit = win.width / 480.f;
    const float rim = 3.5f * unit;
    const AffineTransform toMenu = worldToNodeTransform();
    Vec2 corners[4];
    worldCorners(item, corners);
    const Vec2 centre = worldCentre(item);
    for (Vec2& c : corners) {
        const Vec2 out = c - centre;
        const float len = std::sqrt(out.x * out.x + out.y * out.y);
        if (len > 0.f) c = c + out * (3.f * unit / len);
        c = Vec2(std::clamp(c.x, rim / 2, std::max(rim / 2, win.width - rim / 2)),
                 std::clamp(c.y, rim / 2, std::max(rim / 2, win.height - rim / 2)));
        c = toMenu.apply(c);
    }
    marker_->clear();
    marker_->drawPolygon(corners, 4, Color4F{0, 0, 0, 0}, rim, Color4F{0.15f, 0.08f, 0.02f, 0.95f});
    marker_->drawPolygon(corners, 4, Color4F{0, 0, 0, 0}, 1.5f * unit,
                         Color4F{1.f, 0.95f, 0.35f, 1.f});
    marker_->setVisible(true);
}

void Menu::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // An existing marker is updated even when key focus is off, since that is what hides it. This
    // comes before Layer::visit so the outline matches the items as they are drawn.
    if (marker_ || Director::getInstance()->getTouchDispatcher()->isKeyFocusShown())
        updateFocusMarker();
    Layer::visit(renderer, parentTransform);
}

void Menu::onExit() {
    if (state_ == MenuState::TrackingTouch) {
        if (selectedItem_) {
            selectedItem_->unselected();
            selectedItem_ = nullptr;
        }
        state_ = MenuState::Waiting;
    }
    // A move between items that leave the stage is not one to take back.
    LastMove& last = lastMove();
    for (const Node* child : getChildren())
        if (child == last.from || child == last.to) last = {};
    Layer::onExit();
}

// --- layout ----------------------------------------------------------------------------------

void Menu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(5.f);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at -padding cancels the surplus gap, as n items have n - 1 gaps. Two items 20 high
    // with padding 5 give 45, so the first child is centred at y = 12.5 and the second below it at
    // -12.5. This relies on the items' anchor being their middle.
    float height = -padding;
    for (Node* c : getChildren()) {
        if (c == marker_) continue;
        height += c->getContentSize().height * c->getScaleY() + padding;
    }
    float y = height / 2.f;
    for (Node* c : getChildren()) {
        if (c == marker_) continue;
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(Vec2(0.f, y - h / 2.f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(5.f);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // The same scheme from left to right: widths 30 and 50 with padding 10 give 90, so x starts at
    // -45 and the centres land at -30 and 20.
    float width = -padding;
    for (Node* c : getChildren()) {
        if (c == marker_) continue;
        width += c->getContentSize().width * c->getScaleX() + padding;
    }
    float x = -width / 2.f;
    for (Node* c : getChildren()) {
        if (c == marker_) continue;
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(Vec2(x + w / 2.f, 0.f));
        x += w + padding;
    }
}

}  // namespace eng
