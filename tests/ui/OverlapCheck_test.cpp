// The overlay layout check itself: what it reports and what it leaves alone, on a small tree
// of plain boxes.
#include "OverlapCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "numProcess.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

eng::Sprite* box(eng::Node* parent, float x, float y, float w, float h) {
    eng::Sprite* s = eng::Sprite::create();
    s->setContentSize(eng::Size(w, h));
    s->setAnchorPoint(eng::Vec2(0, 0));
    s->setPosition(x, y);
    parent->addChild(s);
    return s;
}

}  // namespace

class OverlapCheckTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        root = eng::Node::create();
        scene->addChild(root);
    }
    eng::Node* root = nullptr;
};

TEST_F(OverlapCheckTest, OverlapsAndTouchesAreReportedAndClearSpaceIsNot) {
    // A row of boxes 20 wide: apart by 10 (fine), overlapping by 5, and touching edge to edge.
    box(root, 10, 10, 20, 20);
    box(root, 40, 10, 20, 20);
    box(root, 55, 10, 20, 20);  // overlaps the second
    box(root, 200, 10, 20, 20);
    box(root, 220, 10, 20, 20);  // touches the fourth
    box(root, 300, 100, 20, 20);
    box(root, 321.5f, 100, 20, 20);  // 1.5 apart: clear of the 1 point gap
    EXPECT_THAT(overlap::problems(root), SizeIs(2));
}

TEST_F(OverlapCheckTest, CompositionsHiddenPiecesAndIgnoredDecorationsAreLeftAlone) {
    eng::Sprite* button = box(root, 100, 100, 60, 30);
    box(button, 40, 10, 10, 10);  // a lock drawn on its own button
    eng::Sprite* hidden = box(root, 110, 100, 20, 20);
    hidden->setVisible(false);
    eng::Sprite* growing = box(root, 110, 100, 20, 20);
    growing->setScale(0.f);  // not come in yet
    eng::Sprite* crown = box(root, 120, 120, 30, 30);
    // The crown lies on the button and on its lock.
    EXPECT_THAT(overlap::problems(root), SizeIs(2));
    EXPECT_THAT(overlap::problems(root, overlap::Options().skip(crown)), IsEmpty());
}

TEST_F(OverlapCheckTest, PiecesMustLieWhollyInsideAFrameTheyReach) {
    // A panel of three parts side by side and a purse: one piece inside each, one across the
    // panel's edge, one across the purse's rim, one well outside both.
    eng::Node* batch = eng::Node::create();
    root->addChild(batch);
    eng::Sprite* left = box(batch, 100, 50, 20, 100);
    left->setZOrder(-1);
    box(batch, 120, 50, 100, 100)->setZOrder(-1);
    box(batch, 220, 50, 20, 100)->setZOrder(-1);
    eng::Sprite* purse = box(root, 300, 10, 80, 50);
    box(purse, 4, 4, 20, 20);    // inside the purse
    box(purse, 70, 30, 20, 20);  // across its rim
    box(root, 150, 80, 30, 30);  // on the panel
    box(root, 230, 80, 30, 30);  // across the panel's right edge
    box(root, 10, 200, 30, 30);  // outside everything
    const std::vector<std::string> found = overlap::problems(
        root, overlap::Options().frame(overlap::stripFrame(left)).frame(purse, "the purse"));
    ASSERT_THAT(found, SizeIs(2));
    EXPECT_THAT(found[0], HasSubstr("sticks out of the panel"));
    EXPECT_THAT(found[1], HasSubstr("sticks out of the purse"));
}

TEST_F(OverlapCheckTest, FramesAndTheWindowAreEdgesToo) {
    eng::Sprite* a = box(root, 10, 10, 100, 100);
    eng::Sprite* b = box(root, 90, 10, 100, 100);
    box(root, 470, 300, 20, 20);  // half out of the 480 x 320 window
    EXPECT_THAT(overlap::problems(root, overlap::Options().frame(a, "one").frame(b, "two")),
                ElementsAre(HasSubstr("two"), HasSubstr("leaves the window")));
}

TEST_F(OverlapCheckTest, AButtonIsOnePieceAndANumberIsItsShownDigits) {
    eng::MenuItem* item = eng::MenuItem::create();
    item->setContentSize(eng::Size(60, 30));
    item->setAnchorPoint(eng::Vec2(0, 0));
    item->setPosition(100, 100);
    box(item, 0, 0, 60, 30);  // its image: part of it, not a second piece
    eng::Menu* menu = eng::Menu::create(item, nullptr);
    menu->setPosition(0, 0);
    root->addChild(menu);
    numProcess* number = numProcess::create("pb.pvr.ccz", "pb_");
    ASSERT_NE(number, nullptr);
    number->setAnchPos(eng::Vec2(0.f, 0.5f));
    number->setNum(123);
    number->setPos(eng::Vec2(200, 115));
    root->addChild(number);
    EXPECT_THAT(overlap::pieces(root), SizeIs(2));
    EXPECT_THAT(overlap::problems(root), IsEmpty());
    // Digits of a number moved onto the button: one overlap, whichever digits it is.
    number->setPos(eng::Vec2(140, 115));
    EXPECT_THAT(overlap::problems(root), ElementsAre(HasSubstr("number")));
}

TEST_F(OverlapCheckTest, NestedFramesAndTheTextAFrameHolds) {
    // A card with a text panel on it and a text in the panel; a second card beside it.
    eng::Sprite* card = box(root, 10, 10, 100, 200);
    eng::Sprite* panel = box(root, 20, 80, 80, 100);
    eng::Sprite* text = box(root, 30, 120, 60, 40);
    eng::Sprite* other = box(root, 150, 10, 100, 200);
    auto layout = [&] {
        overlap::Options o;
        o.frame(overlap::Frame{{card}, "the card"});
        o.frame(overlap::Frame{{panel}, "the panel", "the card", {text}});
        o.frame(overlap::Frame{{other}, "the next card"});
        return overlap::problems(root, o);
    };
    EXPECT_THAT(layout(), IsEmpty()) << "a panel on its card is no overlap";
    text->setPosition(30, 20);  // below the panel, on the card: not where the text belongs
    EXPECT_THAT(layout(), ElementsAre(HasSubstr("is not inside the panel")));
    text->setPosition(30, 120);
    panel->setPosition(20, 150);  // the panel's top crosses the card's top edge
    EXPECT_THAT(layout(), Contains(HasSubstr("the panel sticks out of the card")));
    panel->setPosition(120, 80);  // the panel across the gap onto the next card
    EXPECT_THAT(layout(), Contains(HasSubstr("the panel sticks out of the card")));
    EXPECT_THAT(layout(), Contains(HasSubstr("overlaps the panel")));
}

TEST_F(OverlapCheckTest, AScrollViewShowsOnlyWhatLiesInItsView) {
    // A 100 x 100 view at (100, 100) onto two pages side by side, and an arrow 5 points right
    // of the view, where the second page lies under the clip.
    eng::Node* strip = eng::Node::create();
    box(strip, 10, 10, 80, 80);
    box(strip, 110, 10, 80, 80);
    eng::ScrollView* view = eng::ScrollView::create(eng::Size(100, 100), strip);
    view->setPosition(100, 100);
    root->addChild(view);
    box(root, 205, 130, 20, 20);
    EXPECT_THAT(overlap::pieces(root), SizeIs(2)) << "the second page is not drawn";
    EXPECT_THAT(overlap::problems(root), IsEmpty());
    // Turned 30 points on: the second page's seen part is 20 wide, still 5 from the arrow.
    view->setContentOffset(eng::Vec2(-30, 0));
    EXPECT_THAT(
        overlap::pieces(root),
        Contains(::testing::Field(&overlap::Piece::what, HasSubstr("[180.0,110.0 20.0x80.0]"))));
    EXPECT_THAT(overlap::problems(root), IsEmpty());
    // A view that does not clip shows the whole page, over the arrow.
    view->setClippingToBounds(false);
    EXPECT_THAT(overlap::problems(root), ElementsAre(HasSubstr("touches")));
}

TEST_F(OverlapCheckTest, NodesTakenTogetherAreOnePieceBoxedRoundThem) {
    // Three dots edge to edge, and a button 3 points right of the last one.
    std::vector<const eng::Node*> dots;
    for (int i = 0; i < 3; ++i) dots.push_back(box(root, 100.f + 10.f * i, 50, 10, 10));
    eng::Sprite* button = box(root, 133, 50, 20, 10);
    EXPECT_THAT(overlap::problems(root), SizeIs(2)) << "dot by dot they touch";
    overlap::Options row;
    row.together(dots, "the dots");
    EXPECT_THAT(overlap::pieces(root, row),
                Contains(::testing::Field(&overlap::Piece::what,
                                          HasSubstr("the dots [100.0,50.0 30.0x10.0]"))));
    EXPECT_THAT(overlap::problems(root, row), IsEmpty());
    button->setPosition(130, 50);  // against the row
    EXPECT_THAT(overlap::problems(root, row), ElementsAre(HasSubstr("the dots")));
}

TEST_F(OverlapCheckTest, APieceLaidAcrossAFrameOnPurposeIsStillAPiece) {
    // A bar with a crown standing over its top edge, and a button to the bar's right.
    eng::Sprite* bar = box(root, 100, 100, 200, 30);
    eng::Sprite* crown = box(root, 180, 110, 40, 40);
    eng::Sprite* button = box(root, 320, 100, 30, 30);
    overlap::Frame frame{{bar}, "the bar"};
    EXPECT_THAT(overlap::problems(root, overlap::Options().frame(frame)),
                ElementsAre(HasSubstr("sticks out of the bar")));
    frame.across = {crown};
    EXPECT_THAT(overlap::problems(root, overlap::Options().frame(frame)), IsEmpty());
    button->setPosition(210, 140);  // onto the crown's top, outside the bar
    EXPECT_THAT(overlap::problems(root, overlap::Options().frame(frame)),
                ElementsAre(HasSubstr("touches")));
}
