// The front end's buttons at both sizes: on the main menu, the daily rewards and the help
// book they neither overlap nor touch each other and stay inside the window (the title, the
// decorations and the vegetables thrown for show are scenery and are left out).
#include <gmock/gmock.h>

#include "BuyInfoLayer.h"
#include "FrontEndFixture.h"
#include "OverlapCheck.h"
#include "dayLoginLayer.h"
#include "engine/SpriteBatchNode.h"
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
        book->adjustScrollView(-10.f);
        harness->stepSeconds(0.3);
    }

    harness->run(dayLoginLayer::scene());
    harness->stepSeconds(0.5);
    ASSERT_NE(shown<dayLoginLayer>(), nullptr);
    EXPECT_THAT(overlap::problems(shown<dayLoginLayer>()->getMenu()), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothSizes, FrontEndLayout, ::testing::Values(480, 960));

}  // namespace
