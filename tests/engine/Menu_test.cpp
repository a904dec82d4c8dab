// Menu and menu items: finding the item under the finger, pressing, dragging off and on,
// activation, and the rules about hidden and disabled items.
#include "engine/Menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

using namespace eng;
using engtest::EngineFixture;

namespace {

Node* box(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

// A touch handler below every menu that records what reaches it.
struct Floor : TouchHandler {
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

}  // namespace

class MenuTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = Scene::create();
        director()->runWithScene(scene);
        frames(1);
        director()->getTouchDispatcher()->addTargetedHandler(&floor, 1000, true);
    }
    void TearDown() override {
        director()->getTouchDispatcher()->removeHandler(&floor);
        EngineFixture::TearDown();
    }
    // Design point -> the window pixel the backend would report (960 x 640 window).
    static void touch(const char* phase, Vec2 p, int id = 1) {
        float x = p.x * 2.f, y = (320.f - p.y) * 2.f;
        std::string ph = phase;
        if (ph == "began") director()->touchBegan(id, x, y);
        if (ph == "moved") director()->touchMoved(id, x, y);
        if (ph == "ended") director()->touchEnded(id, x, y);
    }
    MenuItemSprite* item(std::vector<Ref*>* senders, Vec2 at) {
        auto* i = MenuItemSprite::create(box(40, 20), box(40, 20), box(40, 20),
                                         [senders](Ref* s) { senders->push_back(s); });
        i->setPosition(at);
        return i;
    }
    Scene* scene = nullptr;
    Floor floor;
};

TEST_F(MenuTest, PressAndReleaseOnAnItemActivatesItWithItselfAsSender) {
    std::vector<Ref*> senders;
    MenuItemSprite* a = item(&senders, Vec2(100, 100));
    Menu* menu = Menu::create(a, nullptr);
    menu->setPosition(Vec2(0, 0));
    scene->addChild(menu);
    touch("began", Vec2(110, 105));  // inside a (80..120 x 90..110)
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    EXPECT_EQ(menu->getState(), MenuState::TrackingTouch);
    touch("ended", Vec2(110, 105));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(a->getNormalImage()->isVisible());
    EXPECT_EQ(senders, std::vector<Ref*>{a});
    EXPECT_EQ(menu->getState(), MenuState::Waiting);
    EXPECT_EQ(floor.began, 0);  // swallowed
}

TEST_F(MenuTest, ReleasingAwayFromTheItemActivatesNothing) {
    std::vector<Ref*> senders;
    MenuItemSprite* a = item(&senders, Vec2(100, 100));
    MenuItemSprite* b = item(&senders, Vec2(200, 100));
    Menu* menu = Menu::create(a, b, nullptr);
    menu->setPosition(Vec2(0, 0));
    scene->addChild(menu);
    touch("began", Vec2(100, 100));
    touch("moved", Vec2(150, 100));  // between the two
    EXPECT_FALSE(a->isSelected());
    touch("moved", Vec2(200, 100));  // onto b: b is pressed now
    EXPECT_TRUE(b->isSelected());
    touch("moved", Vec2(150, 150));
    touch("ended", Vec2(150, 150));
    EXPECT_TRUE(senders.empty());
    EXPECT_FALSE(b->isSelected());
}

TEST_F(MenuTest, HiddenOrDisabledItemsAndHiddenMenusLetTheTouchThrough) {
    std::vector<Ref*> senders;
    MenuItemSprite* a = item(&senders, Vec2(100, 100));
    Node* holder = Node::create();
    Menu* menu = Menu::create(a, nullptr);
    menu->setPosition(Vec2(0, 0));
    holder->addChild(menu);
    scene->addChild(holder);

    a->setEnabled(false);
    touch("began", Vec2(100, 100));
    touch("ended", Vec2(100, 100));
    a->setEnabled(true);
    a->setVisible(false);
    touch("began", Vec2(100, 100));
    touch("ended", Vec2(100, 100));
    a->setVisible(true);
    holder->setVisible(false);  // an ancestor hides the menu
    touch("began", Vec2(100, 100));
    touch("ended", Vec2(100, 100));
    holder->setVisible(true);
    menu->setEnabled(false);
    touch("began", Vec2(100, 100));
    touch("ended", Vec2(100, 100));

    EXPECT_EQ(floor.began, 4);
    EXPECT_TRUE(senders.empty());
}

TEST_F(MenuTest, DisabledImageShowsWhileDisabled) {
    std::vector<Ref*> senders;
    MenuItemSprite* a = item(&senders, Vec2(100, 100));
    a->setEnabled(false);
    EXPECT_TRUE(a->getDisabledImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    a->activate();
    EXPECT_TRUE(senders.empty());
}

TEST_F(MenuTest, AMoveWhileNotTrackingIsLoggedAndPlayGoesOn) {
    LogCapture capture;
    Menu* menu = Menu::create();
    scene->addChild(menu);
    RefPtr<Touch> t = Touch::create(9);
    t->setTouchInfo(Vec2(), Vec2(1, 1));
    menu->onTouchMoved(t.get());
    menu->onTouchEnded(t.get());
    EXPECT_TRUE(capture.contains("[Menu ccTouchMoved] -- invalid state"));
    EXPECT_TRUE(capture.contains("[Menu ccTouchEnded] -- invalid state"));
    EXPECT_EQ(menu->getState(), MenuState::Waiting);
}

namespace {
// A game-style menu that is asked before the standard ones.
class UrgentMenu : public Menu {
  public:
    static UrgentMenu* make(MenuItem* item) {
        auto* m = new UrgentMenu();
        m->initWithArray({item});
        m->autorelease();
        return m;
    }
    int touchPriority() const override { return -1000; }
};
}  // namespace

TEST_F(MenuTest, SubclassPriorityDecidesWhichOverlappingMenuWins) {
    std::vector<Ref*> below, above;
    Menu* plain = Menu::create(item(&below, Vec2(100, 100)), nullptr);
    plain->setPosition(Vec2(0, 0));
    UrgentMenu* urgent = UrgentMenu::make(item(&above, Vec2(100, 100)));
    urgent->setPosition(Vec2(0, 0));
    scene->addChild(urgent);
    scene->addChild(plain);  // registered later, but at a higher value
    touch("began", Vec2(100, 100));
    touch("ended", Vec2(100, 100));
    EXPECT_EQ(above.size(), 1u);
    EXPECT_TRUE(below.empty());
}

TEST_F(MenuTest, MenuLeavingTheStageStopsTakingTouches) {
    std::vector<Ref*> senders;
    Menu* menu = Menu::create(item(&senders, Vec2(100, 100)), nullptr);
    menu->setPosition(Vec2(0, 0));
    scene->addChild(menu);
    EXPECT_TRUE(director()->getTouchDispatcher()->isRegistered(menu));
    menu->removeFromParent();
    EXPECT_FALSE(director()->getTouchDispatcher()->isRegistered(menu));
    touch("began", Vec2(100, 100));
    EXPECT_EQ(floor.began, 1);
}

TEST_F(MenuTest, ToggleCyclesThroughItsItemsOnActivate) {
    std::vector<unsigned> seen;
    MenuItem* on = MenuItemSprite::create(box(30, 30), nullptr);
    MenuItem* off = MenuItemSprite::create(box(30, 30), nullptr);
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [&seen](Ref* s) { seen.push_back(static_cast<MenuItemToggle*>(s)->getSelectedIndex()); },
        on, off, nullptr);
    EXPECT_EQ(toggle->getSelectedItem(), on);
    toggle->activate();
    toggle->activate();
    toggle->activate();
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0, 1}));
    EXPECT_EQ(toggle->getSelectedItem(), off);
    EXPECT_EQ(off->getParent(), toggle);
    EXPECT_EQ(on->getParent(), nullptr);
}

TEST_F(MenuTest, AlignsItemsAroundTheMenuOrigin) {
    std::vector<Ref*> senders;
    MenuItemSprite* a = item(&senders, Vec2());
    MenuItemSprite* b = item(&senders, Vec2());
    Menu* menu = Menu::create(a, b, nullptr);
    menu->alignItemsVerticallyWithPadding(10.f);
    EXPECT_EQ(a->getPosition(), Vec2(0, 15));
    EXPECT_EQ(b->getPosition(), Vec2(0, -15));
    menu->alignItemsHorizontallyWithPadding(0.f);
    EXPECT_EQ(a->getPosition(), Vec2(-20, 0));
    EXPECT_EQ(b->getPosition(), Vec2(20, 0));
}

TEST_F(MenuTest, MenuLabelGrowsWhilePressed) {
    Node* text = box(50, 10);
    MenuItemLabel* label = MenuItemLabel::create(text);
    label->selected();
    EXPECT_FLOAT_EQ(label->getScale(), 1.2f);
    label->unselected();
    EXPECT_FLOAT_EQ(label->getScale(), 1.f);
    label->setEnabled(false);
    EXPECT_EQ(text->getColor(), (Color3B{126, 126, 126}));
}

TEST_F(MenuTest, ItemsRemovedWhilePressedAreForgotten) {
    std::vector<Ref*> senders;
    Menu* menu = Menu::create(item(&senders, Vec2(100, 100)), nullptr);
    menu->setPosition(Vec2(0, 0));
    scene->addChild(menu);
    touch("began", Vec2(100, 100));
    menu->removeAllChildren();
    frames(1);  // the items are freed with the frame
    touch("moved", Vec2(101, 100));
    touch("ended", Vec2(101, 100));
    EXPECT_TRUE(senders.empty());
    EXPECT_EQ(menu->getState(), MenuState::Waiting);
}

// --- keys ------------------------------------------------------------------------------------

namespace {
// A layer with a keypad handler: what reaches the screen when no menu uses a key.
struct ScreenKeys : Layer {
    static ScreenKeys* make() {
        auto* l = new ScreenKeys();
        l->init();
        l->setKeypadEnabled(true);
        l->autorelease();
        return l;
    }
    void keyBackClicked() override { ++back; }
    void keyMenuClicked() override { ++menu; }
    int back = 0, menu = 0;
};

// A handler answering Block: a modal layer without buttons of its own.
struct Blocker : TouchHandler {
    bool onTouchBegan(Touch*) override { return true; }
    KeyAnswer keyAnswer() const override { return KeyAnswer::Block; }
};
}  // namespace

class MenuKeysTest : public MenuTest {
  protected:
    void press(KeyCode k) {
        director()->keyDown(k);
        frames(1);
    }
    // Enter, then long enough for the held press to end in an activation.
    void enter() {
        press(KeyCode::Enter);
        frames(int(Menu::kKeyPressHold / engtest::kDt) + 2);
    }
    Menu* addMenu(std::vector<MenuItem*> items) {
        Menu* m = Menu::createWithArray(items);
        m->setPosition(Vec2(0, 0));
        scene->addChild(m);
        return m;
    }
};

TEST_F(MenuKeysTest, TheMenuAskedFirstForATouchHoldsTheKeys) {
    std::vector<Ref*> plainSenders, urgentSenders, laterSenders;
    MenuItem* plainItem = item(&plainSenders, Vec2(100, 100));
    Menu* plain = addMenu({plainItem});
    MenuItem* urgentItem = item(&urgentSenders, Vec2(300, 100));
    UrgentMenu* urgent = UrgentMenu::make(urgentItem);
    urgent->setPosition(Vec2(0, 0));
    scene->addChild(urgent);
    TouchDispatcher* touches = director()->getTouchDispatcher();
    EXPECT_EQ(touches->keyHolder(), urgent);  // lower priority value, though added later

    // Among equal priorities the last registered is asked first, and so holds the keys.
    MenuItem* laterItem = item(&laterSenders, Vec2(200, 200));
    Menu* later = addMenu({laterItem});
    urgent->setVisible(false);
    EXPECT_EQ(touches->keyHolder(), later);
    enter();
    EXPECT_EQ(laterSenders, std::vector<Ref*>{laterItem});

    // A menu with nothing pressable passes the keys on; so do disabled menus.
    laterItem->setEnabled(false);
    EXPECT_EQ(touches->keyHolder(), plain);
    plain->setEnabled(false);
    EXPECT_EQ(touches->keyHolder(), nullptr);
    plain->setEnabled(true);

    // A blocking handler asked before it keeps the keys from it.
    Blocker blocker;
    touches->addTargetedHandler(&blocker, -500, true);
    EXPECT_EQ(touches->keyHolder(), nullptr);
    touches->removeHandler(&blocker);
    EXPECT_EQ(touches->keyHolder(), plain);
    // So does a menu whose screen walks its items itself.
    later->setKeysLeftToScreen(true);
    laterItem->setEnabled(true);
    EXPECT_EQ(touches->keyHolder(), nullptr);
    EXPECT_TRUE(plainSenders.empty() && urgentSenders.empty());
}

TEST_F(MenuKeysTest, ArrowsMoveTheFocusToTheNearestItemThatWay) {
    // A   B   C      (y 200)
    //       D        (y 150, between B and C)
    // E              (y 60)
    std::vector<Ref*> senders;
    MenuItem* a = item(&senders, Vec2(100, 200));
    MenuItem* b = item(&senders, Vec2(200, 200));
    MenuItem* c = item(&senders, Vec2(300, 200));
    MenuItem* d = item(&senders, Vec2(260, 150));
    MenuItem* e = item(&senders, Vec2(100, 60));
    Menu* menu = addMenu({a, b, c, d, e});
    struct Step {
        MenuItem* from;
        KeyCode key;
        MenuItem* to;
    };
    const Step steps[] = {
        {a, KeyCode::Right, b}, {b, KeyCode::Right, c}, {c, KeyCode::Right, c},  // edge: stays
        {c, KeyCode::Down, d},  {a, KeyCode::Down, e},  {e, KeyCode::Up, a},
        {d, KeyCode::Down, d},  // E lies more than 60 degrees off the way down: not below D
        {a, KeyCode::Left, a},  {b, KeyCode::Down, d},  {d, KeyCode::Up, c},
        {d, KeyCode::Left, b},  {e, KeyCode::Right, d},
    };
    for (const Step& s : steps) {
        menu->setFocusedItem(s.from);
        press(s.key);
        EXPECT_EQ(menu->getFocusedItem(), s.to)
            << "from " << s.from->getPositionX() << "," << s.from->getPositionY();
    }
    // Hidden, disabled and not-yet-grown items are skipped.
    menu->setFocusedItem(a);
    b->setVisible(false);
    c->setEnabled(false);
    d->setScale(0.f);
    press(KeyCode::Right);
    EXPECT_EQ(menu->getFocusedItem(), a);
    EXPECT_TRUE(senders.empty());
}

// The opposite arrow takes the last move back, even where the nearest item that way is
// another: plates in a row at two heights, a back button level with the low one.
//   A        (y 200)
//       B    (y 120)
// K          (y 110)
TEST_F(MenuKeysTest, TheOppositeArrowTakesTheLastMoveBack) {
    std::vector<Ref*> senders;
    MenuItem* a = item(&senders, Vec2(100, 200));
    MenuItem* b = item(&senders, Vec2(220, 120));
    MenuItem* k = item(&senders, Vec2(20, 110));
    Menu* menu = addMenu({a, b, k});
    menu->setFocusedItem(a);
    press(KeyCode::Right);
    ASSERT_EQ(menu->getFocusedItem(), b);
    press(KeyCode::Left);
    EXPECT_EQ(menu->getFocusedItem(), a) << "Right then Left returns";
    press(KeyCode::Right);
    press(KeyCode::Up);  // not the opposite of Right: the nearest rule
    EXPECT_EQ(menu->getFocusedItem(), a);
    // Once the screen puts the focus somewhere, the nearest rule holds again.
    press(KeyCode::Right);
    menu->setFocusedItem(b);
    press(KeyCode::Left);
    EXPECT_EQ(menu->getFocusedItem(), k);
    EXPECT_TRUE(senders.empty());
}

// A row of plates at two heights with the screen's back button level with the low one, as
// on the world selection: walking Left along the row reaches the first plate, and only then
// the back button.
//   A           C   (y 200)
//        B          (y 105)
// K                 (y 120, the back item)
TEST_F(MenuKeysTest, AnArrowTakesTheBackButtonOnlyWhenItIsClearlyTheNearest) {
    std::vector<Ref*> senders;
    MenuItem* a = item(&senders, Vec2(100, 200));
    MenuItem* b = item(&senders, Vec2(320, 105));
    MenuItem* c = item(&senders, Vec2(540, 200));
    MenuItem* k = item(&senders, Vec2(18, 120));
    Menu* menu = addMenu({a, b, c, k});
    menu->setBackItem(k);
    menu->setFocusedItem(c);
    for (MenuItem* next : {b, a, k}) {
        press(KeyCode::Left);
        EXPECT_EQ(menu->getFocusedItem(), next) << next->getPositionX();
    }
    EXPECT_TRUE(senders.empty());
}

TEST_F(MenuKeysTest, EnterPressesTheFocusedItemAndActivatesItAfterTheHold) {
    std::vector<Ref*> senders;
    MenuItemSprite* a = item(&senders, Vec2(100, 100));
    MenuItemSprite* b = item(&senders, Vec2(200, 100));
    Menu* menu = addMenu({a, b});
    EXPECT_EQ(menu->getFocusedItem(), a);  // the first item until the player moves
    press(KeyCode::Right);
    press(KeyCode::Enter);
    EXPECT_TRUE(b->isSelected());  // held down for a moment, as a finger would
    EXPECT_TRUE(senders.empty());
    // No second press and no touch while the first is held.
    press(KeyCode::Enter);
    touch("began", Vec2(100, 100));
    touch("ended", Vec2(100, 100));
    frames(int(Menu::kKeyPressHold / engtest::kDt) + 2);
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(senders, std::vector<Ref*>{b});
    EXPECT_EQ(menu->getState(), MenuState::Waiting);
}

TEST_F(MenuKeysTest, BackPressesTheBackItemOrGoesToTheScreensKeypadHandler) {
    ScreenKeys* screen = ScreenKeys::make();
    scene->addChild(screen);
    std::vector<Ref*> senders;
    MenuItem* ok = item(&senders, Vec2(100, 100));
    MenuItem* close = item(&senders, Vec2(200, 100));
    Menu* menu = addMenu({ok, close});

    press(KeyCode::Back);  // no back item named yet
    EXPECT_EQ(screen->back, 1);
    menu->setBackItem(close);
    press(KeyCode::Back);
    frames(int(Menu::kKeyPressHold / engtest::kDt) + 2);
    EXPECT_EQ(senders, std::vector<Ref*>{close});
    EXPECT_EQ(screen->back, 1);
    // A back item that cannot be pressed now leaves Back to the screen again.
    close->setEnabled(false);
    press(KeyCode::Back);
    EXPECT_EQ(screen->back, 2);
    // The Menu key always belongs to the screen; the arrows and Enter to the menu.
    press(KeyCode::Menu);
    press(KeyCode::Down);
    EXPECT_EQ(screen->menu, 1);
    EXPECT_EQ(senders.size(), 1u);
}

TEST_F(MenuKeysTest, FocusFollowsAnItemRemovedFromTheMenu) {
    std::vector<Ref*> senders;
    MenuItem* a = item(&senders, Vec2(100, 100));
    MenuItem* b = item(&senders, Vec2(200, 100));
    Menu* menu = addMenu({a, b});
    menu->setFocusedItem(b);
    menu->setBackItem(b);
    menu->removeChild(b, true);
    EXPECT_EQ(menu->getFocusedItem(), a);
    EXPECT_EQ(menu->getBackItem(), nullptr);
}

// A screen names its main action while it is still coming in (at scale 0): until it shows,
// nothing has the focus (no marker on another item, arrows and Enter wait), then it has.
TEST_F(MenuKeysTest, AnItemNamedWhileComingInTakesTheFocusWhenItShows) {
    std::vector<Ref*> senders;
    MenuItem* first = item(&senders, Vec2(100, 100));
    MenuItem* named = item(&senders, Vec2(200, 100));
    named->setScale(0.f);
    Menu* menu = addMenu({first, named});
    menu->setFocusedItem(named);
    for (KeyCode k : {KeyCode::Left, KeyCode::Right, KeyCode::Down, KeyCode::Enter}) {
        press(k);
        EXPECT_EQ(Menu::keyFocus(), nullptr);
        EXPECT_FALSE(menu->isFocusMarkerShown());
    }
    frames(int(Menu::kKeyPressHold / engtest::kDt) + 2);
    EXPECT_TRUE(senders.empty());
    named->setScale(1.f);
    EXPECT_EQ(Menu::keyFocus(), named);
    EXPECT_TRUE(menu->isFocusMarkerShown());
    enter();
    EXPECT_EQ(senders, std::vector<Ref*>{named});
}
