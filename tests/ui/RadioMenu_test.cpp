// RadioMenu: one committed choice among its buttons (the board in use). A is committed and
// shown selected before every case, as the board shop does when it builds its page.
#include "RadioMenu.h"
#include "MenuTestSupport.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"

using namespace uitest;

namespace {

const eng::Vec2 kA(100, 160), kB(240, 160), kC(380, 160), kEmpty(240, 40);

class RadioMenuTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        a = makeButton(presses, 1, kA);
        b = makeButton(presses, 2, kB);
        c = makeButton(presses, 3, kC);
        menu = RadioMenu::create(a, b, c, nullptr);
        ASSERT_NE(menu, nullptr);
        // With the menu at the origin, the buttons' positions are also the window points the tests
        // touch.
        menu->setPosition(0, 0);
        scene->addChild(menu);
        menu->setSelectedItem(a);
        // setSelectedItem() records the choice without changing the look, so the item has to be
        // shown selected separately; without this call expectShown(a) would fail.
        a->selected();
    }
    // Only `on` shows selected.
    void expectShown(eng::MenuItem* on) {
        for (eng::MenuItem* i : {a, b, c}) {
            EXPECT_EQ(i->isSelected(), i == on) << "item " << i->getTag();
        }
    }
    void expectAllAtRest() {
        // Gives the press animation time to run out before the scales are compared with 1.
        step(0.2f);
        for (eng::MenuItem* i : {a, b, c}) EXPECT_NEAR(i->getScale(), 1.f, 1e-4) << i->getTag();
    }
    eng::MenuItem *a = nullptr, *b = nullptr, *c = nullptr;
    RadioMenu* menu = nullptr;
    Presses presses;
};

TEST_F(RadioMenuTest, PressingBShowsOnlyBAndReleasingOnBCommitsIt) {
    down(kB);
    expectShown(b);
    EXPECT_EQ(cues(23), 1);
    step(0.1f);
    EXPECT_NEAR(b->getScale(), 1.1f, 1e-4);
    up(kB);
    EXPECT_EQ(menu->getCommittedItem(), b);
    EXPECT_EQ(presses.of(2), 1);
    EXPECT_EQ(presses.total(), 1);
    expectShown(b);
    expectAllAtRest();
}

TEST_F(RadioMenuTest, SlidingOntoCCommitsC) {
    down(kB);
    // The move hands the highlight from B to C; the commitment and the callback wait for the
    // release.
    move(kC);
    expectShown(c);
    EXPECT_EQ(menu->getHighlightedItem(), c);
    up(kC);
    EXPECT_EQ(menu->getCommittedItem(), c);
    EXPECT_EQ(presses.of(3), 1);
    EXPECT_EQ(presses.total(), 1);
    expectShown(c);
    expectAllAtRest();
}

TEST_F(RadioMenuTest, MovingOntoEmptySpaceKeepsTheHighlight) {
    down(kB);
    move(kEmpty);
    expectShown(b);
    up(kEmpty);
    EXPECT_EQ(menu->getCommittedItem(), b);
    EXPECT_EQ(presses.of(2), 1);
}

TEST_F(RadioMenuTest, ReleaseOverAnotherItemWithoutAMoveThereAbandons) {
    down(kB);
    // No move was sent, so the highlight is still on B when the finger lifts over C. That mismatch
    // drops the touch: A stays committed, is shown again, and no callback runs.
    up(kC);
    EXPECT_EQ(menu->getCommittedItem(), a);
    EXPECT_EQ(presses.total(), 0);
    expectShown(a);
    expectAllAtRest();
}

TEST_F(RadioMenuTest, AbandoningAPressOnTheCommittedItemLeavesItShown) {
    down(kA);
    up(kC);
    EXPECT_EQ(menu->getCommittedItem(), a);
    EXPECT_EQ(presses.total(), 0);
    expectShown(a);
    expectAllAtRest();
}

TEST_F(RadioMenuTest, ReleaseOverEmptySpaceCommitsTheHighlight) {
    down(kB);
    // Unlike a release over another item, one over no item at all still counts for the highlighted
    // one.
    up(kEmpty);
    EXPECT_EQ(menu->getCommittedItem(), b);
    EXPECT_EQ(presses.of(2), 1);
    expectShown(b);
}

TEST_F(RadioMenuTest, CancelKeepsAAndTheNextTouchWorks) {
    down(kB);
    cancel(kB);
    EXPECT_EQ(menu->getCommittedItem(), a);
    expectShown(a);
    EXPECT_EQ(presses.total(), 0);
    expectAllAtRest();
    // A second full touch shows that cancelling set the menu back to waiting; a menu still
    // following the first touch would refuse it.
    tap(kC);
    EXPECT_EQ(menu->getCommittedItem(), c);
    EXPECT_EQ(presses.of(3), 1);
}

TEST_F(RadioMenuTest, TouchOnEmptySpaceIsNotClaimedAndASecondFingerIsRefused) {
    Probe beneath(0);
    tap(kEmpty);
    EXPECT_EQ(beneath.began, 1);
    down(kB, 1);
    down(kC, 2);
    // One from the tap on empty space plus one from finger 2, which is refused although it lies on
    // C. Finger 1 was claimed by the menu and adds nothing.
    EXPECT_EQ(beneath.began, 2) << "the second finger goes on to the handlers behind";
    up(kC, 2);
    up(kB, 1);
    EXPECT_EQ(menu->getCommittedItem(), b);
    EXPECT_EQ(presses.total(), 1);
}

TEST_F(RadioMenuTest, ClaimsEvenWhenHiddenSinceItHasNoVisibilityTest) {
    menu->setVisible(false);
    tap(kB);
    EXPECT_EQ(menu->getCommittedItem(), b);
}

TEST_F(RadioMenuTest, SetUnSelectedItemOnlyChangesTheLook) {
    menu->setUnSelectedItem();
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->getCommittedItem(), a);
    menu->setSelectedItem(c);
    // C is committed yet not drawn selected: whoever sets the choice must also call selected() on
    // the item, as SetUp does.
    EXPECT_FALSE(c->isSelected());
    EXPECT_EQ(menu->getCommittedItem(), c);
}

TEST_F(RadioMenuTest, StrayEventsAreReportedThenHandled) {
    eng::RefPtr<eng::Touch> stray(eng::Touch::create(9));
    stray->setTouchInfo(px(kEmpty), kEmpty);
    eng::LogCapture log;
    menu->onTouchMoved(stray.get());
    menu->onTouchCancelled(stray.get());
    menu->onTouchEnded(stray.get());
    // The cancel handler reports with the moved handler's text, hence 2: one from the move and one
    // from the cancel.
    EXPECT_EQ(log.count("[Menu ccTouchMoved] -- invalid state"), 2);
    EXPECT_EQ(log.count("[Menu ccTouchEnded] -- invalid state"), 1);
    EXPECT_EQ(menu->getCommittedItem(), a);
    expectShown(a);
    tap(kB);
    EXPECT_EQ(menu->getCommittedItem(), b);
}

TEST_F(RadioMenuTest, LeavingTheStageMidTouchKeepsTheCommittedItem) {
    // Removing the menu drops the scene's reference; this one keeps it alive for the checks that
    // follow.
    eng::RefPtr<RadioMenu> keep(menu);
    down(kB);
    scene->removeChild(menu);
    EXPECT_EQ(menu->getCommittedItem(), a);
    expectShown(a);
    EXPECT_EQ(menu->getState(), eng::MenuState::Waiting);
}

}  // namespace
