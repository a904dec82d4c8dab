// The shop tests' fixture (ShopTestSupport.h).
#include "ShopTestSupport.h"

#include <algorithm>

#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "Navigator.h"
#include "UserData.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"

// The profile and database singletons are released before the new harness exists, so nothing they
// cached for an earlier boot carries over. With fresh false the freshProfile step is skipped. A
// failed assertion returns from this helper only, and the calling test runs on.
void ShopFixture::boot(const vt::HarnessOptions& options, bool fresh) {
    harness.reset();  // one harness at a time: each installs its own log capture
    UserData::releaseShare();
    DBTool::shareddatarelease();
    harness = std::make_unique<vt::Harness>(options);
    if (fresh) {
        ASSERT_TRUE(harness->freshProfile());
    }
}

void ShopFixture::shutDown() {
    harness.reset();
    Navigator::reset();
    UserData::releaseShare();
    DBTool::shareddatarelease();
}

eng::Scene* ShopFixture::running() {
    return eng::Director::getInstance()->getRunningScene();
}

shopScene* ShopFixture::hub() {
    return running() ? dynamic_cast<shopScene*>(running()->getChildByTag(shopScene::kHubTag))
                     : nullptr;
}

eng::Vec2 ShopFixture::centreOf(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
}

void ShopFixture::press(const eng::Node* node) {
    ASSERT_NE(node, nullptr);
    harness->tap(centreOf(node));
    harness->stepSeconds(0.4);
}

// Taps the first child of the Back menu, so that menu must have one.
void ShopFixture::leave(shopScene* s) {
    press(s->getBackMenu()->getChildren().front());
}

void ShopFixture::reveal(shopScene* s, int id) {
    eng::ScrollView* view = s->getScrollView();
    const float w = eng::Director::getInstance()->getWinSize().width;
    // Puts the page's left edge at 0.3 of the window, within the scroll range. At w 960 a page at
    // 480 gives -(480 - 288) = -192, while a page at 0 would give 288 and is held at 0.
    const float x = std::clamp(-(s->pageX(id - 1) - 0.3f * w), view->minContainerOffset().x, 0.f);
    view->setContentOffset(eng::Vec2(x, 0.f));
}

// The page is revealed first because press taps the button's place on the screen.
void ShopFixture::buy(shopScene* s, int id, bool yes) {
    reveal(s, id);
    eng::MenuItem* price = s->controlOf(id);
    ASSERT_NE(price, nullptr);
    ASSERT_TRUE(s->isPriceButton(price)) << id << " is not on sale";
    press(price);
    AlertLayer* alert = s->getAlert();
    ASSERT_NE(alert, nullptr) << "no purchase alert";
    press(yes ? alert->getFirstButton() : alert->getSecondButton());
}
