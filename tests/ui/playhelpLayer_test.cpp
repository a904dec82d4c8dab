// The help book and the information page: pages turned by the arrows and by swipes, the
// book's invariants on every page (back arrow hidden exactly on page 1, forward exactly on
// page 6, one lit dot: the page's), and the close buttons that the book's own touch handling
// never takes from them.
#include "playhelpLayer.h"

#include <gtest/gtest.h>

#include "FrontEndFixture.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "gameInfoLayer.h"

namespace {

class HelpPagesTest : public FrontEndFixture {
  protected:
    void SetUp() override { boot(); }

    void open() {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("help.plist");
        eng::Scene* scene = eng::Scene::create();
        book = playhelpLayer::create(
            [this](eng::Ref* sender) { closedWith = static_cast<eng::Node*>(sender)->getTag(); },
            301);
        ASSERT_NE(book, nullptr);
        scene->addChild(book, 2, 301);
        harness->run(scene);
        harness->stepSeconds(0.3);  // opened
    }

    // The invariants of the book, on whatever page it shows.
    void expectConsistent(const char* when) {
        const int page = book->getPage();
        ASSERT_GE(page, 1) << when;
        ASSERT_LE(page, 6) << when;
        EXPECT_EQ(book->getBackArrow()->isVisible(), page != 1) << when << " page " << page;
        EXPECT_EQ(book->getForwardArrow()->isVisible(), page != 6) << when << " page " << page;
        for (int dot = 1; dot <= 6; ++dot) {
            EXPECT_EQ(book->isDotLit(dot), dot == page)
                << when << " page " << page << " dot " << dot;
        }
    }
    // Where the strip settles for the page shown (half a screen per page).
    void expectScrolledTo(int page) {
        harness->stepSeconds(0.5);
        const float w = eng::Director::getInstance()->getWinSize().width;
        EXPECT_NEAR(book->getScrollView()->getContentOffset().x, -0.5f * w * (page - 1), 0.5f)
            << "page " << page;
    }
    void swipe(float dx) {
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        const eng::Vec2 from(0.5f * win.width, 0.6f * win.height);
        harness->drag(from, eng::Vec2(from.x + dx, from.y), 4);
    }

    playhelpLayer* book = nullptr;
    int closedWith = 0;
};

TEST_F(HelpPagesTest, ArrowsTurnEveryPageAndKeepTheBookConsistent) {
    open();
    EXPECT_EQ(book->getPage(), 1);
    expectConsistent("opened");
    for (int expected = 2; expected <= 6; ++expected) {
        press(book->getForwardArrow());
        EXPECT_EQ(book->getPage(), expected);
        expectConsistent("forward");
    }
    expectScrolledTo(6);
    for (int expected = 5; expected >= 1; --expected) {
        press(book->getBackArrow());
        EXPECT_EQ(book->getPage(), expected);
        expectConsistent("back");
    }
    expectScrolledTo(1);
    // Turning past either end stays at the end.
    book->adjustScrollView(10.f);
    EXPECT_EQ(book->getPage(), 1);
    expectConsistent("back from page 1");
}

TEST_F(HelpPagesTest, SwipesLongerThanFiftyPointsTurnAPage) {
    open();
    swipe(-40.f);
    EXPECT_EQ(book->getPage(), 1);
    swipe(-60.f);
    EXPECT_EQ(book->getPage(), 2);
    expectConsistent("swiped left");
    swipe(60.f);
    EXPECT_EQ(book->getPage(), 1);
    for (int i = 0; i < 7; ++i) swipe(-80.f);
    EXPECT_EQ(book->getPage(), 6);
    expectConsistent("swiped past the end");
    expectScrolledTo(6);
}

TEST_F(HelpPagesTest, CloseButtonsAnswerAboveTheBooksOwnTouches) {
    open();
    press(book->getCloseButton());
    EXPECT_EQ(closedWith, 301);
    EXPECT_EQ(book->getPage(), 1);  // a tap is no swipe

    eng::Scene* scene = eng::Scene::create();
    int infoClosed = 0;
    gameInfoLayer* info = gameInfoLayer::create(
        [&](eng::Ref* sender) { infoClosed = static_cast<eng::Node*>(sender)->getTag(); }, 401);
    ASSERT_NE(info, nullptr);
    scene->addChild(info);
    harness->run(scene);
    EXPECT_NE(eng::TextureCache::getInstance()->textureForKey(gameInfoLayer::kPicture), nullptr);
    harness->stepSeconds(0.4);
    press(info->getCloseButton());
    EXPECT_EQ(infoClosed, 401);
    // Its picture leaves the cache with the page.
    harness->run(eng::Scene::create());
    harness->step(2);
    EXPECT_EQ(eng::TextureCache::getInstance()->textureForKey(gameInfoLayer::kPicture), nullptr);
}

}  // namespace
