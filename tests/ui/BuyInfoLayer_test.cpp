// The fixed-priority menus alertMenu, normalMenu and missionSelMenu (and MyMenu where the
// shared rules are the same), driven through the director's real touch entry points.
#include <climits>
#include <functional>
#include <utility>

#include "BuyInfoLayer.h"
#include "MenuTestSupport.h"
#include "MyMenu.h"
#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"

using namespace uitest;

namespace {

// Puts buttons on the menus, sends taps, drags and cancels at them, and checks who claims each
// touch and how often a button activates. kinds() is the table, place() stages one row of it, and
// presses counts activations by button id. The table tests empty the scene and the counts before
// each row, so that no earlier menu is left to claim the touch. Probes at chosen priorities show
// whether a touch was taken before a menu or went past it.
const eng::Vec2 kButtonAt(240, 160);
// Must lie outside the button at kButtonAt: the drag test leaves the button by moving here, and
// the stacked test puts the alert's button here.
const eng::Vec2 kOffButton(400, 60);

// The four claim-and-press menus, made the same way, for the table tests.
struct MenuKind {
    const char* name;
    // The lower number is asked first.
    int priority;
    float pressScale;  // scale reached while held
    std::function<eng::Menu*(eng::MenuItem*)> make;
};

const std::vector<MenuKind>& kinds() {
    static const std::vector<MenuKind> k = {
        {"alertMenu", INT_MIN, 0.9f,
         [](eng::MenuItem* i) { return static_cast<eng::Menu*>(alertMenu::menuWithItem(i)); }},
        {"normalMenu", INT_MIN + 1, 1.f,
         [](eng::MenuItem* i) {
             // The nullptr ends the variable argument list; the maker has no other way to know
             // where the items stop.
             return static_cast<eng::Menu*>(normalMenu::menuWithItems(i, nullptr));
         }},
        {"missionSelMenu", 128, 1.2f,
         [](eng::MenuItem* i) {
             return static_cast<eng::Menu*>(missionSelMenu::createWithArray({i}));
         }},
        {"MyMenu", 0, 1.1f,
         [](eng::MenuItem* i) {
             // MyMenu is made from an area rather than from items, so the button is added
             // afterwards.
             MyMenu* m = MyMenu::create(eng::Rect(0, 0, 480, 320));
             m->addChild(i);
             return static_cast<eng::Menu*>(m);
         }},
    };
    return k;
}

class PriorityMenuTest : public UiTest {
  protected:
    // A menu of `kind` at the origin holding one button at kButtonAt, on the stage.
    eng::MenuItem* place(const MenuKind& kind) {
        eng::MenuItem* item = makeButton(presses, 1, kButtonAt);
        eng::Menu* menu = kind.make(item);
        EXPECT_NE(menu, nullptr) << kind.name;
        // An item's position is relative to its menu, so only with the menu at the origin does a
        // tap at kButtonAt land on the button.
        menu->setPosition(0, 0);
        scene->addChild(menu);
        return item;
    }
    Presses presses;
};

// Brackets each menu between two probes one step away. For missionSelMenu at 128, the probe at 129
// hears nothing and the press counts; the probe at 127 takes the second tap, so the count stays at
// 1. Each probe has its own block, so the two are never alive together.
TEST_F(PriorityMenuTest, EachMenuIsAskedExactlyAtItsPriority) {
    for (const MenuKind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        scene->removeAllChildren();
        presses = {};
        place(kind);
        {
            // Asked after the menu: the menu claims and swallows, the probe never hears of it.
            Probe after(kind.priority + 1);
            tap(kButtonAt);
            EXPECT_EQ(presses.of(1), 1);
            EXPECT_EQ(after.began, 0);
        }
        // INT_MIN - 1 would also overflow a signed int, which is undefined behaviour.
        if (kind.priority == INT_MIN) continue;  // nothing can be asked before the lowest
        {
            Probe before(kind.priority - 1);
            tap(kButtonAt);
            EXPECT_EQ(before.began, 1);
            EXPECT_EQ(presses.of(1), 1) << "a touch swallowed earlier must not press the button";
        }
    }
}

TEST_F(PriorityMenuTest, MissionChooserLosesToAnOrdinaryHandlerBelow128) {
    eng::MenuItem* item = makeButton(presses, 7, kButtonAt);
    missionSelMenu* menu = missionSelMenu::menuWithItems(item, nullptr);
    menu->setPosition(0, 0);
    scene->addChild(menu);
    Probe playLayer(1);
    down(kButtonAt);
    // Checked while the finger is still down, because after the release an unselected button would
    // prove nothing.
    EXPECT_FALSE(item->isSelected());
    up(kButtonAt);
    EXPECT_EQ(presses.total(), 0);
    EXPECT_EQ(playLayer.began, 1);
    EXPECT_EQ(cues(23), 0);
}

// The veil and both alertMenus share the lowest priority, so the number cannot settle who is asked
// first. The alert comes after the screen's menu, and its buttons after its veil, both in the
// order of adding and in z-order. The later one has to win: the tap at kOffButton must reach the
// alert's button although the veil would eat it.
TEST_F(PriorityMenuTest, OnlyTheLaterAlertRespondsWhenAlertsAreStacked) {
    // The screen's own buttons use an overlay menu too.
    eng::MenuItem* below = makeButton(presses, 1, kButtonAt);
    alertMenu* screenMenu = alertMenu::menuWithItem(below);
    screenMenu->setPosition(0, 0);
    scene->addChild(screenMenu);
    // The alert: its veil eats every touch at the lowest priority, then its own buttons.
    eng::Layer* alert = eng::Layer::create();
    Eater* veil = Eater::create();
    alert->addChild(veil, -5);
    eng::MenuItem* yes = makeButton(presses, 2, kOffButton);
    alertMenu* alertButtons = alertMenu::menuWithItem(yes);
    alertButtons->setPosition(0, 0);
    alert->addChild(alertButtons, 1);
    scene->addChild(alert, 10);

    tap(kButtonAt);
    EXPECT_EQ(presses.of(1), 0) << "the button under the alert responded";
    EXPECT_EQ(veil->eaten, 1);
    tap(kOffButton);
    EXPECT_EQ(presses.of(2), 1);

    // Once the alert is gone the screen's button works again.
    scene->removeChild(alert);
    // Removing the alert must take its veil and its menu out of the dispatch together; either one
    // left behind could still claim this tap.
    tap(kButtonAt);
    EXPECT_EQ(presses.of(1), 1);
}

TEST_F(PriorityMenuTest, PressAnimatesAndReleaseActivatesOnce) {
    for (const MenuKind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        scene->removeAllChildren();
        presses = {};
        // Recorded cues add up over the rows, so without this the check for exactly one cue would
        // also count the presses of the row before.
        eng::AudioEngine::clearRecorded();
        eng::MenuItem* item = place(kind);
        down(kButtonAt);
        EXPECT_TRUE(item->isSelected());
        EXPECT_EQ(cues(23), 1);
        step(0.1f);
        // For normalMenu the expected scale is 1, so this row checks that a press leaves the size
        // alone.
        EXPECT_NEAR(item->getScale(), kind.pressScale, 1e-4);
        EXPECT_EQ(presses.total(), 0) << "nothing happens before the finger lifts";
        up(kButtonAt);
        EXPECT_FALSE(item->isSelected());
        EXPECT_EQ(presses.of(1), 1);
        step(0.1f);
        EXPECT_NEAR(item->getScale(), 1.f, 1e-4);
        // The menu is waiting again: the next tap works.
        tap(kButtonAt);
        EXPECT_EQ(presses.of(1), 2);
    }
}

TEST_F(PriorityMenuTest, DraggedOffAndBackTheReleaseActivatesNothing) {
    for (const MenuKind& kind : kinds()) {
        // The name is a plain char pointer; without the std::string the comparison would be
        // between addresses, not text.
        if (std::string(kind.name) == "MyMenu") continue;  // its press survives a drag
        SCOPED_TRACE(kind.name);
        scene->removeAllChildren();
        presses = {};
        eng::MenuItem* item = place(kind);
        eng::LogCapture log;
        down(kButtonAt);
        // Half the time the press test allows for the animation, so the drag has to undo a press
        // that may still be changing size.
        step(0.05f);
        move(kOffButton);
        EXPECT_FALSE(item->isSelected());
        step(0.2f);
        EXPECT_NEAR(item->getScale(), 1.f, 1e-4);
        move(kButtonAt);
        EXPECT_FALSE(item->isSelected()) << "a dropped press came back";
        up(kButtonAt);
        step(0.2f);
        EXPECT_EQ(presses.total(), 0);
        EXPECT_NEAR(item->getScale(), 1.f, 1e-4);
        // After the drop the menu still receives a move and an end for this touch. It must go on
        // treating them as its own, not as strays, which it would report.
        EXPECT_FALSE(log.contains("invalid state"));
    }
}

TEST_F(PriorityMenuTest, HiddenDisabledOrHiddenParentMenusClaimNothing) {
    // A parent between scene and menu, so that an ancestor can be hidden while the menu's own
    // visible flag stays on.
    eng::Layer* holder = eng::Layer::create();
    scene->addChild(holder);
    eng::MenuItem* item = makeButton(presses, 1, kButtonAt);
    alertMenu* menu = alertMenu::menuWithItem(item);
    menu->setPosition(0, 0);
    holder->addChild(menu);
    Probe beneath(0);

    // Each entry takes true to switch its part off and false to put it back. The rows share one
    // menu, so a row that was not undone would spoil those after it.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> switches = {
        {"menu hidden", [&](bool off) { menu->setVisible(!off); }},
        {"ancestor hidden", [&](bool off) { holder->setVisible(!off); }},
        {"menu disabled", [&](bool off) { menu->setEnabled(!off); }},
        {"item disabled", [&](bool off) { item->setEnabled(!off); }},
        {"item hidden", [&](bool off) { item->setVisible(!off); }},
    };
    // The probe is never reset, so the expected count grows by one per row: 5 after the five
    // switches, and still 5 after the last tap, which the restored menu claims.
    int expectedBeneath = 0;
    for (auto& [what, turnOff] : switches) {
        SCOPED_TRACE(what);
        turnOff(true);
        tap(kButtonAt);
        EXPECT_EQ(beneath.began, ++expectedBeneath) << "the touch must go on to the handler below";
        EXPECT_EQ(presses.total(), 0);
        turnOff(false);
    }
    tap(kButtonAt);
    EXPECT_EQ(presses.total(), 1);
    EXPECT_EQ(beneath.began, expectedBeneath);
}

TEST_F(PriorityMenuTest, CancelledTouchUnselectsRestoresTheSizeAndWaits) {
    for (const MenuKind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        scene->removeAllChildren();
        presses = {};
        eng::MenuItem* item = place(kind);
        down(kButtonAt);
        // Lets the press animation run its course, so the cancel has to bring the button back from
        // its full pressed scale.
        step(0.1f);
        cancel(kButtonAt);
        EXPECT_FALSE(item->isSelected());
        step(0.2f);
        EXPECT_NEAR(item->getScale(), 1.f, 1e-4);
        EXPECT_EQ(presses.total(), 0);
        // A menu that still believed it was tracking the cancelled touch would not claim this one.
        tap(kButtonAt);
        EXPECT_EQ(presses.of(1), 1);
    }
}

TEST_F(PriorityMenuTest, MovesAndEndsOutsideATouchAreReportedAndHandled) {
    for (const MenuKind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        scene->removeAllChildren();
        presses = {};
        place(kind);
        // place() returns the button, not the menu; the scene was just emptied, so its last child
        // is the menu.
        eng::Menu* menu = static_cast<eng::Menu*>(scene->getChildren().back());
        eng::RefPtr<eng::Touch> stray(eng::Touch::create(9));
        stray->setTouchInfo(px(kButtonAt), kButtonAt);
        eng::LogCapture log;
        // Called directly, past the dispatcher, since this touch never began and no menu has
        // claimed it.
        menu->onTouchMoved(stray.get());
        menu->onTouchEnded(stray.get());
        ASSERT_EQ(log.count("[Menu ccTouchMoved] -- invalid state"), 1);
        ASSERT_EQ(log.count("[Menu ccTouchEnded] -- invalid state"), 1);
        for (const eng::LogLine& line : log.lines()) {
            // The capture may hold unrelated lines; only the two reports are checked for their
            // level and source.
            if (line.text.find("invalid state") == std::string::npos) continue;
            EXPECT_EQ(line.level, eng::LogLevel::Assert);
            EXPECT_FALSE(line.file.empty());
            EXPECT_FALSE(line.function.empty());
        }
        EXPECT_EQ(presses.total(), 0);
        // Still usable afterwards.
        tap(kButtonAt);
        EXPECT_EQ(presses.of(1), 1);
    }
}

// The positions are left at the default because nothing is tapped here; only the children and
// their order count.
TEST_F(PriorityMenuTest, MakersTakeNullEndedListsArraysAndSingleItems) {
    Presses p;
    alertMenu* a = alertMenu::menuWithItems(makeButton(p, 1, {}), makeButton(p, 2, {}),
                                            makeButton(p, 3, {}), nullptr);
    normalMenu* n = normalMenu::createWithArray({makeButton(p, 1, {}), makeButton(p, 2, {})});
    missionSelMenu* m = missionSelMenu::menuWithItem(makeButton(p, 1, {}));
    // A null item gives an empty menu, not a null one.
    missionSelMenu* empty = missionSelMenu::menuWithItem(nullptr);
    ASSERT_TRUE(a && n && m && empty);
    EXPECT_EQ(a->getChildrenCount(), 3u);
    EXPECT_EQ(n->getChildrenCount(), 2u);
    EXPECT_EQ(m->getChildrenCount(), 1u);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    // Z-orders count up from 0 in list order, so the third item, tag 3, gets 2.
    EXPECT_EQ(a->getChildByTag(3)->getZOrder(), 2) << "items keep their order";
}

}  // namespace
