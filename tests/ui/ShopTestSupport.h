// What the shop tests share on the headless harness with the shipped resources: a harness
// with a fresh profile and database (or the data left by an earlier one), the hub and its
// shops found on the stage, and presses through the real touch path.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "Navigator.h"
#include "UserData.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "harness/Harness.h"
#include "shopScene.h"

class ShopFixture {
  protected:
    // A new harness; `fresh` gives it the shipped database and the first-run profile.
    void boot(const vt::HarnessOptions& options, bool fresh = true) {
        harness.reset();  // one harness at a time: each installs its own log capture
        UserData::releaseShare();
        DBTool::shareddatarelease();
        harness = std::make_unique<vt::Harness>(options);
        if (fresh) {
            ASSERT_TRUE(harness->freshProfile());
        }
    }
    void shutDown() {
        harness.reset();
        Navigator::reset();
        UserData::releaseShare();
        DBTool::shareddatarelease();
    }

    static eng::Scene* running() { return eng::Director::getInstance()->getRunningScene(); }
    static shopScene* hub() {
        return running() ? dynamic_cast<shopScene*>(running()->getChildByTag(shopScene::kHubTag))
                         : nullptr;
    }
    template <class Shop>
    static Shop* shop(int tag) {
        return running() ? dynamic_cast<Shop*>(running()->getChildByTag(tag)) : nullptr;
    }

    static eng::Vec2 centreOf(const eng::Node* node) {
        const eng::Size s = node->getContentSize();
        return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    }
    // Taps the node, then lets an alert opened in answer finish opening.
    void press(const eng::Node* node) {
        ASSERT_NE(node, nullptr);
        harness->tap(centreOf(node));
        harness->stepSeconds(0.4);
    }
    template <class Shop>
    Shop* enter(int tag) {
        press(hub()->getEntry(tag));
        Shop* s = shop<Shop>(tag);
        EXPECT_NE(s, nullptr) << "shop " << tag << " did not open";
        return s;
    }
    void leave(shopScene* s) { press(s->getBackMenu()->getChildren().front()); }

    // Scrolls so that the page of `id` is on the screen.
    static void reveal(shopScene* s, int id) {
        eng::ScrollView* view = s->getScrollView();
        const float w = eng::Director::getInstance()->getWinSize().width;
        const float x =
            std::clamp(-(s->pageX(id - 1) - 0.3f * w), view->minContainerOffset().x, 0.f);
        view->setContentOffset(eng::Vec2(x, 0.f));
    }
    // Taps the price button of `id`, then yes (or no) in the purchase alert.
    void buy(shopScene* s, int id, bool yes = true) {
        reveal(s, id);
        eng::MenuItem* price = s->controlOf(id);
        ASSERT_NE(price, nullptr);
        ASSERT_TRUE(s->isPriceButton(price)) << id << " is not on sale";
        press(price);
        AlertLayer* alert = s->getAlert();
        ASSERT_NE(alert, nullptr) << "no purchase alert";
        press(yes ? alert->getFirstButton() : alert->getSecondButton());
    }

    std::unique_ptr<vt::Harness> harness;
};
