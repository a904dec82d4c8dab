// Pictures of the shop hub and its three shops as a player sees them, drawn offscreen at both
// sizes: the hub with its first-visit hand, each shop's first pages, the far end of the
// vegetables, and a purchase question. Each must really show the screen (many colours), and
// on every page the button sits inside its card, below the text panel, and the text inside
// the panel; the files land in <build>/screens/ for a person to look at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "AlertLayout.h"
#include "ArtText.h"
#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "GangplankShopScene.h"
#include "OverlapCheck.h"
#include "PropsShopScene.h"
#include "ShopTestSupport.h"
#include "UserData.h"
#include "VegetableShopScene.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "harness/Harness.h"
#include "numProcess.h"
#include "shopScene.h"

namespace {

class ShopScreens : public ::testing::TestWithParam<int>, protected ShopFixture {
  protected:
    void SetUp() override {
        vt::HarnessOptions o;
        o.width = GetParam();
        // Multiplying first keeps the integer division exact: 960 gives 640 and 480 gives 320.
        o.height = GetParam() * 2 / 3;
        o.render = true;
        o.renderer = eng::HeadlessBackend::Renderer::Software;
        boot(o);
        const std::string dir = std::string(VEG_BINARY_DIR) + "/screens/";
        std::filesystem::create_directories(dir);
        // The width in the name keeps the two sizes from overwriting each other, as in
        // shop_960_boards.png and shop_480_boards.png.
        prefix = dir + "shop_" + std::to_string(GetParam()) + "_";
    }
    void TearDown() override { shutDown(); }
    // The picture is written before its colours are counted, so one that fails the count can still
    // be looked at. A failed ASSERT here leaves only this helper; the calling test goes on.
    void shoot(const char* name) {
        const std::string path = prefix + name + ".png";
        ASSERT_TRUE(harness->screenshot(path)) << path;
        EXPECT_GT(vt::colourCount(harness->frame()), 40u) << name << " looks empty";
    }
    // Taking the minimum and the absolute difference of two opposite corners keeps the size
    // positive for a mirrored node. Two corners describe an upright node only, not a rotated one.
    static eng::Rect box(const eng::Node* node) {
        const eng::Size s = node->getContentSize();
        const eng::Vec2 a = node->convertToWorldSpace(eng::Vec2(0, 0));
        const eng::Vec2 b = node->convertToWorldSpace(eng::Vec2(s.width, s.height));
        return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                         std::abs(b.y - a.y));
    }
    static eng::Rect join(const eng::Rect& a, const eng::Rect& b) {
        const float x0 = std::min(a.getMinX(), b.getMinX()),
                    y0 = std::min(a.getMinY(), b.getMinY());
        const float x1 = std::max(a.getMaxX(), b.getMaxX()),
                    y1 = std::max(a.getMaxY(), b.getMaxY());
        return eng::Rect(x0, y0, x1 - x0, y1 - y0);
    }
    // A positive slack widens the outer frame on all four sides; the default half unit absorbs
    // rounding.
    static bool inside(const eng::Rect& inner, const eng::Rect& outer, float slack = 0.5f) {
        return inner.getMinX() >= outer.getMinX() - slack &&
               inner.getMaxX() <= outer.getMaxX() + slack &&
               inner.getMinY() >= outer.getMinY() - slack &&
               inner.getMaxY() <= outer.getMaxY() + slack;
    }

    // Every page's pieces stay in their frame: the control inside the card and below the
    // text panel, the text inside the panel, neighbouring cards apart.
    void checkPages(shopScene* s, int ids) {
        const float w = eng::Director::getInstance()->getWinSize().width;
        eng::SpriteBatchNode* panels = panelBatchOf(s);
        ASSERT_NE(panels, nullptr);
        for (int id = 1; id <= ids; ++id) {
            SCOPED_TRACE(id);
            const float left = s->pageX(id - 1) + s->getScrollView()->getContentOffset().x;
            const eng::Rect page(left, 0, 0.25f * w,
                                 eng::Director::getInstance()->getWinSize().height);
            eng::Rect card, panel;
            bool haveCard = false, havePanel = false;
            for (eng::Node* n : panels->getChildren()) {
                const eng::Rect r = box(n);
                if (r.getMidX() < page.getMinX() || r.getMidX() > page.getMaxX()) continue;
                auto* sprite = dynamic_cast<eng::Sprite*>(n);
                if (!sprite) continue;
                if (sprite->getAnchorPoint().y == 0.f && sprite->getScaleY() > 1.02f) {
                    card = haveCard ? join(card, r) : r;
                    haveCard = true;
                } else if (sprite->getAnchorPoint().y == 1.f) {
                    panel = r;
                    havePanel = true;
                }
            }
            ASSERT_TRUE(haveCard && havePanel);
            // The text clear of the panel's gold rim, not only of its outer edge.
            const float rim = 0.04f * panel.size.width;
            for (eng::Node* n : s->getScrollView()->getContainer()->getChildren()) {
                if (!dynamic_cast<eng::Label*>(n)) continue;
                const eng::Rect r = box(n);
                if (r.getMidX() < page.getMinX() || r.getMidX() > page.getMaxX()) continue;
                EXPECT_GE(r.getMinY(), panel.getMinY() + rim) << "the text runs onto the rim";
                EXPECT_LE(r.getMaxY(), panel.getMaxY() - rim) << "the text runs onto the rim";
            }
            EXPECT_LE(card.size.width, 0.25f * w) << "cards overlap their neighbours";
            EXPECT_TRUE(inside(panel, card, 0.06f * w)) << "the text panel leaves its card";
            if (eng::MenuItem* control = s->controlOf(id)) {
                const eng::Rect r = box(control);
                EXPECT_TRUE(inside(r, card)) << "the button leaves its card";
                EXPECT_LE(r.getMaxY(), panel.getMinY() + 0.5f)
                    << "the button covers the text panel";
            }
        }
        // The shared check over the pages, each card with its panel and text (cardLayout).
        overlap::Options layout = cardLayout(s, panels);
        layout.insideWindow = false;  // pages beyond the screen are scrolled to
        EXPECT_THAT(overlap::problems(s->getScrollView()->getContainer(), layout),
                    ::testing::IsEmpty());
        checkScreen(s, panels);
    }
    // The whole screen: the cards seen through the scroll view, Back, the arrows, and the
    // title bar a frame for the money display, its crown standing over the bar's edges.
    void checkScreen(shopScene* s, eng::SpriteBatchNode* panels) {
        overlap::Options screen = cardLayout(s, panels);
        eng::Sprite* arrow = s->getArrow(shopScene::kRightArrowTag);
        ASSERT_NE(arrow, nullptr);
        const eng::Node* top = arrow->getParent();
        overlap::Frame bar{{}, "the title bar"};
        eng::SpriteFrame* crown =
            eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("pb_head1.png");
        for (eng::Node* n : top->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(n);
            if (n->getZOrder() < 0) bar.parts.push_back(n);
            if (sprite && crown && sprite->isFrameDisplayed(crown)) bar.across.push_back(n);
        }
        ASSERT_FALSE(bar.parts.empty() || bar.across.empty());
        screen.frame(bar);
        for (const eng::Node* child : s->getChildren())
            if (child != s->getScrollView() && child != top && child != s->getBackMenu() &&
                !dynamic_cast<const numProcess*>(child))
                screen.skip(child);  // the background
        EXPECT_THAT(overlap::problems(s, screen), ::testing::IsEmpty()) << "the whole shop";
        // With the longest amounts a player can hold (coins stop at 99999).
        s->getCoinsNumber()->setNum(99999);
        s->getJemsNumber()->setNum(999);
        EXPECT_THAT(overlap::problems(s, screen), ::testing::IsEmpty()) << "the longest amounts";
        s->getCoinsNumber()->setNum(UserData::getData()->coins);
        s->getJemsNumber()->setNum(UserData::getData()->jems);
    }
    // Each page's card a frame, its text panel a frame nested in it that holds the card's
    // text, the text at least 10 pixels tall (its capitals) at 480 x 320, cards, panels, texts
    // and buttons apart. The page's picture stands on its card, its head over the top edge.
    overlap::Options cardLayout(shopScene* s, eng::SpriteBatchNode* panels) {
        const float w = eng::Director::getInstance()->getWinSize().width;
        overlap::Options layout;
        eng::Node* pictures = pictureBatchOf(s);
        for (int id = 1; id <= s->pageCount(); ++id) {
            const float left = s->pageX(id - 1);
            auto onPage = [&](const eng::Node* n) {
                return n->getPositionX() >= left - 1.f && n->getPositionX() <= left + 0.25f * w;
            };
            overlap::Frame card{{}, "card " + std::to_string(id)};
            overlap::Frame panel{{}, "panel " + std::to_string(id), card.name};
            for (eng::Node* n : panels->getChildren()) {
                auto* sprite = dynamic_cast<eng::Sprite*>(n);
                if (!sprite || !onPage(sprite)) continue;
                if (sprite->getAnchorPoint().y == 0.f && sprite->getScaleY() > 1.02f)
                    card.parts.push_back(sprite);
                else if (sprite->getAnchorPoint().y == 1.f)
                    panel.parts.push_back(sprite);
                else if (sprite->getZOrder() == 2)
                    card.across.push_back(sprite);  // a picture drawn with the frames (the props)
            }
            if (pictures)
                for (eng::Node* n : pictures->getChildren())
                    if (onPage(n)) card.across.push_back(n);
            for (eng::Node* n : s->getScrollView()->getContainer()->getChildren()) {
                auto* text = dynamic_cast<eng::Label*>(n);
                if (!text || text->getPositionX() < left || text->getPositionX() > left + 0.25f * w)
                    continue;
                panel.holds.push_back(text);
                // Liberation Sans capitals are 0.73 of the font size.
                EXPECT_GE(0.73f * text->getFontSize() * 480.f / w, 10.f) << "card " << id;
            }
            // So do the words and digits on the card's button.
            if (eng::MenuItem* control = s->controlOf(id); control && s->isPriceButton(control)) {
                const numProcess* price = nullptr;
                for (const eng::Node* c : control->getChildren())
                    if (auto* number = dynamic_cast<const numProcess*>(c)) price = number;
                EXPECT_TRUE(price && !price->getDigitSprites().empty()) << id;
                if (price && !price->getDigitSprites().empty()) {
                    EXPECT_GE(arttext::capitalsAt480(price->getDigitSprites().front().get(), "pb",
                                                     "pb_s0.png"),
                              10.f)
                        << "the price on card " << id;
                    // The amount starts clear of the currency icon before it.
                    const eng::Node* icon = nullptr;
                    for (const eng::Node* c : control->getChildren())
                        if (dynamic_cast<const eng::Sprite*>(c) && c->getZOrder() == 1) icon = c;
                    EXPECT_NE(icon, nullptr);
                    float digitsStart = std::numeric_limits<float>::max();
                    for (const auto& digit : price->getDigitSprites())
                        if (digit->getParent() && overlap::shown(digit.get()))
                            digitsStart =
                                std::min(digitsStart, overlap::worldBox(digit.get()).getMinX());
                    if (icon) {
                        EXPECT_GE(digitsStart - overlap::worldBox(icon).getMaxX(), w / 480.f)
                            << "the price on card " << id << " against its icon";
                    }
                }
            } else if (control) {
                for (const char* state : {"pb_bt_use.png", "pb_bt_nouse.png"})
                    EXPECT_GE(arttext::capitalsAt480(control, "pb", state), 10.f)
                        << state << " on card " << id;
            }
            EXPECT_FALSE(card.parts.empty() || panel.parts.empty() || panel.holds.empty() ||
                         card.across.empty())
                << id;
            layout.frame(card).frame(panel);
        }
        return layout;
    }
    static eng::SpriteBatchNode* panelBatchOf(shopScene* s) {
        for (eng::Node* c : s->getScrollView()->getContainer()->getChildren())
            if (auto* b = dynamic_cast<eng::SpriteBatchNode*>(c)) return b;
        return nullptr;
    }
    static eng::Node* pictureBatchOf(shopScene* s) {
        int batches = 0;
        for (eng::Node* c : s->getScrollView()->getContainer()->getChildren())
            if (dynamic_cast<eng::SpriteBatchNode*>(c) && ++batches == 2) return c;
        return nullptr;
    }

    std::string prefix;
};

TEST_P(ShopScreens, TheHubAndEveryShopAreDrawn) {
    UserData* profile = UserData::getData();
    profile->coins = 2500;
    profile->jems = 12;
    profile->challengeStage = 101;
    profile->saveData();
    DBTool::getdata()->updateVegetable_BuyState(Vegetable{3, 0, 0});
    DBTool::getdata()->updateVegetable_BuyState(Vegetable{4, 0, 1});
    DBTool::getdata()->updateProps_BuyState(PropsBall{2, 0, 0});
    DBTool::getdata()->updateGangplank_UseState(Gangplank{6, 1, 1});
    DBTool::shareddatarelease();
    harness->run(shopScene::scene());
    harness->stepSeconds(0.6);
    shoot("hub_first_visit");
    {  // The whole hub: its entries, their captions, Back and START clear of each other; the
       // background is scenery and the first-visit finger points at an entry on purpose.
        auto* hub = dynamic_cast<shopScene*>(
            eng::Director::getInstance()->getRunningScene()->getChildByTag(shopScene::kHubTag));
        ASSERT_NE(hub, nullptr);
        overlap::Options screen;
        for (const eng::Node* child : hub->getChildren())
            if (child != hub->getBackMenu() && child != hub->getShopMenu() &&
                !dynamic_cast<const eng::SpriteBatchNode*>(child))
                screen.skip(child);
        EXPECT_THAT(overlap::problems(hub, screen), ::testing::IsEmpty()) << "the hub";
    }

    auto* veg = enter<VegetableShopScene>(shopScene::kVegetableShopTag);
    ASSERT_NE(veg, nullptr);
    shoot("vegetables");
    checkPages(veg, 4);
    press(veg->controlOf(2));
    ASSERT_NE(veg->getAlert(), nullptr);
    shoot("vegetables_question");
    EXPECT_THAT(overlap::problems(veg->getAlert(), overlap::alertLayout(veg->getAlert())),
                ::testing::IsEmpty());
    press(veg->getAlert()->getSecondButton());
    veg->getScrollView()->setContentOffset(veg->getScrollView()->minContainerOffset());
    harness->stepSeconds(0.3);
    shoot("vegetables_end");
    checkScreen(veg, panelBatchOf(veg));
    leave(veg);

    auto* boards = enter<GangplankShopScene>(shopScene::kBoardShopTag);
    ASSERT_NE(boards, nullptr);
    shoot("boards");
    checkPages(boards, 4);
    boards->getScrollView()->setContentOffset(boards->getScrollView()->minContainerOffset());
    harness->stepSeconds(0.3);
    shoot("boards_end");
    checkScreen(boards, panelBatchOf(boards));
    leave(boards);

    auto* props = enter<PropsShopScene>(shopScene::kPropsShopTag);
    ASSERT_NE(props, nullptr);
    shoot("props");
    checkPages(props, 4);
}

INSTANTIATE_TEST_SUITE_P(BothSizes, ShopScreens, ::testing::Values(960, 480));

}  // namespace
