// The front end's buttons at both sizes: on the main menu, the daily rewards and the help
// book they neither overlap nor touch each other and stay inside the window (the title, the
// decorations and the vegetables thrown for show are scenery and are left out).
#include <gmock/gmock.h>
#include <algorithm>

#include "ArtText.h"
#include "BuyInfoLayer.h"
#include "FrontEndFixture.h"
#include "OverlapCheck.h"
#include "UserData.h"
#include "dayLoginLayer.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/UserDefault.h"
#include "gameMainScene.h"
#include "playhelpLayer.h"

namespace {

class FrontEndLayout : public FrontEndFixture, public ::testing::WithParamInterface<int> {};

TEST_P(FrontEndLayout, MainMenuButtonsKeepClearOfEachOther) {
    boot(GetParam(), GetParam() * 2 / 3);
    store()->setBoolForKey(UserData::kReviveNewsKey, true);
    harness->run(gameMainScene::scene());
    harness->stepSeconds(1.0);
    gameMainScene* menu = shown<gameMainScene>();
    ASSERT_NE(menu, nullptr);
    EXPECT_THAT(overlap::problems(menu->getMenu()), ::testing::IsEmpty());
    // The whole menu: the buttons and the title; the background, the decorations around the
    // title, the butterflies and the vegetables thrown for show are scenery, the gift's alert
    // an overlay of its own.
    overlap::Options screen;
    for (const eng::Node* child : menu->getChildren())
        if (child != menu->getMenu() && child != menu->getTitleBatch()) screen.skip(child);
    for (const eng::Node* piece : menu->getTitleBatch()->getChildren())
        if (piece->getTag() != gameMainScene::kTitleTag) screen.skip(piece);
    EXPECT_THAT(overlap::problems(menu, screen), ::testing::IsEmpty()) << "the whole menu";

    press(menu->getItem(gameMainScene::kAboutTag));
    harness->stepSeconds(0.6);
    auto* book = static_cast<playhelpLayer*>(menu->getHelpLayer());
    ASSERT_NE(book, nullptr);
    for (int page = 1; page <= 6; ++page) {
        EXPECT_THAT(overlap::problems(book->getMenu()), ::testing::IsEmpty()) << "page " << page;
        // The whole book: the page seen through its window, the arrows and the row of dots on
        // the frame (the pages beyond the window are not drawn); the close button hangs on the
        // frame's top right corner on purpose.
        overlap::Options whole;
        whole.frame(overlap::stripFrame(book->getFrame().left, "the book's frame"))
            .skip(book->getCloseButton());
        std::vector<const eng::Node*> dots;
        for (int dot = 1; dot <= playhelpLayer::kPages; ++dot) dots.push_back(book->getDot(dot));
        whole.together(dots, "the page dots");
        EXPECT_THAT(overlap::problems(book, whole), ::testing::IsEmpty()) << "book, page " << page;
        // The page's words stand at least 10 pixels tall on the small screen.
        const std::string frame = "help" + std::to_string(page) + ".png";
        const eng::Node* pages = book->getScrollView()->getContainer()->getChildren().front();
        ASSERT_EQ(pages->getChildren().size(), size_t{playhelpLayer::kPages});
        EXPECT_GE(arttext::capitalsAt480(pages->getChildren()[page - 1], "help", frame), 10.f)
            << frame;
        book->adjustScrollView(-10.f);
        harness->stepSeconds(0.3);
    }

    // The whole board, on a first day and on the third day of a series with two days taken: a
    // frame for the five days, each day's button one piece with the veil laid exactly over it
    // when the day cannot be collected.
    dayLoginLayer* daily = nullptr;
    for (int series : {1, 3}) {
        store()->setIntegerForKey(UserData::kSeriesDayKey, series);
        store()->setIntegerForKey(UserData::kCollectedDaysKey, series - 1);
        harness->run(dayLoginLayer::scene());
        harness->stepSeconds(0.5);
        daily = shown<dayLoginLayer>();
        ASSERT_NE(daily, nullptr);
        ASSERT_TRUE(daily->getDayItem(series - 1)->isEnabled()) << series;
        EXPECT_THAT(overlap::problems(daily->getMenu()), ::testing::IsEmpty());
        overlap::Options whole;
        whole.frame(daily->getMenu()->getParent(), "the board");
        for (int day = 0; day < dayLoginLayer::kDays; ++day)
            whole.together({daily->getDayItem(day), daily->getPlate(day)},
                           "day " + std::to_string(day + 1));
        EXPECT_THAT(overlap::problems(daily, whole), ::testing::IsEmpty()) << "day " << series;
    }
    const eng::Node* board = daily->getMenu()->getParent();
    // The words on the board and its cards, and on each state of a day's button, stand at least
    // 10 pixels tall on the small screen.
    EXPECT_GE(arttext::capitalsAt480(board, "images", "series_back.png"), 10.f);
    for (const char* state : {"series_lq.png", "series_unlq.png", "series_ylq.png"})
        EXPECT_GE(arttext::capitalsAt480(daily->getDayItem(0), "series_pb", state), 10.f) << state;
}

// The padlock of the locked challenge button is drawn on the button, whose word is part of its
// picture: the word's box is read from a drawn frame (its white letters), and the padlock must
// keep clear of it, of the mission button above and of the window's edges.
TEST_P(FrontEndLayout, ThePadlockHangsClearOfTheChallengeWord) {
    boot(GetParam(), GetParam() * 2 / 3, true);
    store()->setBoolForKey(UserData::kReviveNewsKey, true);
    harness->run(gameMainScene::scene());
    harness->stepSeconds(1.0);
    gameMainScene* menu = shown<gameMainScene>();
    ASSERT_NE(menu, nullptr);
    eng::Sprite* lock = menu->getLockMarker();
    ASSERT_NE(lock, nullptr);
    const eng::MenuItem* challenge = menu->getItem(gameMainScene::kChallengeTag);
    const float unit = static_cast<float>(GetParam()) / 480.f;

    lock->setVisible(false);
    harness->step();
    const eng::Image frame = harness->frame();
    ASSERT_FALSE(frame.empty());
    const eng::Rect button = overlap::worldBox(challenge);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (float y = button.getMinY(); y < button.getMaxY(); y += 0.5f)
        for (float x = button.getMinX(); x < button.getMaxX(); x += 0.5f) {
            const eng::Vec2 at = harness->toWindow(eng::Vec2(x, y));
            const int px = static_cast<int>(at.x), py = static_cast<int>(at.y);
            if (px < 0 || py < 0 || px >= frame.width() || py >= frame.height()) continue;
            const uint8_t* p = frame.pixelAt(px, py);
            if (p[0] < 235 || p[1] < 235 || p[2] < 235) continue;  // the letters' white
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    ASSERT_LT(x0, x1) << "no word found on the button";
    // The letters' dark outline lies around their white, 3 points wide at the 480 size.
    const float outline = 3.f * unit;
    const eng::Rect word(x0 - outline, y0 - outline, x1 - x0 + 2 * outline, y1 - y0 + 2 * outline);
    lock->setVisible(true);
    harness->step();

    const eng::Rect padlock = overlap::worldBox(lock);
    auto apart = [unit](const eng::Rect& a, const eng::Rect& b) {
        return a.getMaxX() + unit <= b.getMinX() || b.getMaxX() + unit <= a.getMinX() ||
               a.getMaxY() + unit <= b.getMinY() || b.getMaxY() + unit <= a.getMinY();
    };
    EXPECT_TRUE(apart(padlock, word)) << "the padlock " << overlap::describe(padlock)
                                      << " covers the word " << overlap::describe(word);
    const eng::Rect mission = overlap::worldBox(menu->getItem(gameMainScene::kMissionTag));
    EXPECT_TRUE(apart(padlock, mission)) << "the padlock " << overlap::describe(padlock)
                                         << " touches MISSION " << overlap::describe(mission);
    // It is seen to belong to the button: it lies over a part of it.
    EXPECT_TRUE(padlock.intersectsRect(button)) << overlap::describe(padlock);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Rect window(0, 0, win.width, win.height);
    EXPECT_TRUE(
        window.containsPoint(padlock.origin) &&
        window.containsPoint(padlock.origin + eng::Vec2(padlock.size.width, padlock.size.height)))
        << overlap::describe(padlock);
}

INSTANTIATE_TEST_SUITE_P(BothSizes, FrontEndLayout, ::testing::Values(480, 960));

}  // namespace
