// MyMenu: the buy buttons of a scrolling shop page. Only touches that begin inside the page
// rectangle count; a fast sideways move (scrolling) puts the grown button back to its size
// but keeps the press.
#include "MyMenu.h"
#include "MenuTestSupport.h"
#include "engine/MenuItem.h"

using namespace uitest;

namespace {

class MyMenuTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The visible page: the middle of the screen. The button straddles its left edge.
        menu = MyMenu::create(eng::Rect(100, 80, 280, 160));
        ASSERT_NE(menu, nullptr);
        menu->setPosition(0, 0);
        item = makeButton(presses, 4, eng::Vec2(110, 160), eng::Size(60, 40));
        menu->addChild(item);
        scene->addChild(menu);
    }
    MyMenu* menu = nullptr;
    eng::MenuItem* item = nullptr;
    Presses presses;
};

TEST_F(MyMenuTest, TouchOnTheButtonOutsideThePageGoesToTheScrollViewBeneath) {
    Probe scrollView(1);
    // (90, 160) is on the button but left of the page.
    tap(eng::Vec2(90, 160));
    EXPECT_EQ(presses.total(), 0);
    EXPECT_EQ(scrollView.began, 1);
    EXPECT_FALSE(item->isSelected());
    // Inside both: the menu takes it and the scroll view never hears of it.
    tap(eng::Vec2(120, 160));
    EXPECT_EQ(presses.of(4), 1);
    EXPECT_EQ(scrollView.began, 1);
}

TEST_F(MyMenuTest, FastSidewaysMoveShrinksBackButReleaseStillBuys) {
    down(eng::Vec2(120, 160));
    step(0.1f);
    EXPECT_NEAR(item->getScale(), 1.1f, 1e-4);
    // 20 points in one step: not yet scrolling.
    move(eng::Vec2(140, 160));
    EXPECT_NEAR(item->getScale(), 1.1f, 1e-4);
    // 26 points back: scrolling; the button is back at its size at once.
    move(eng::Vec2(114, 160));
    EXPECT_NEAR(item->getScale(), 1.f, 1e-4);
    step(0.1f);
    EXPECT_NEAR(item->getScale(), 1.f, 1e-4);
    // Released far from the button: the press is still alive.
    up(eng::Vec2(300, 100));
    EXPECT_EQ(presses.of(4), 1);
    EXPECT_FALSE(item->isSelected());
    step(0.1f);
    EXPECT_NEAR(item->getScale(), 1.f, 1e-4);
}

TEST_F(MyMenuTest, TheRectangleCanFollowThePage) {
    menu->setTouchRect(eng::Rect(0, 0, 100, 320));
    tap(eng::Vec2(120, 160));
    EXPECT_EQ(presses.total(), 0);
    tap(eng::Vec2(90, 160));
    EXPECT_EQ(presses.of(4), 1);
}

}  // namespace
