// Menu and menu items: finding the item under the finger, pressing, dragging off and on,
// activation, and the rules about hidden and disabled items.
#include "engine/Menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/Log.h"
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
