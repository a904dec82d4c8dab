// The shop hub and its three shops on the headless harness with the shipped resources: what a
// purchase costs and writes, the use controls, the board radio menu, the scroll arrows, the
// first-visit guide, the start and back buttons, and the offer-wall jems credited when the
// hub opens. Every press goes through the real touch path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AutoPlayer.h"
#include "BaseScene.h"
#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "GangPlankSprite.h"
#include "GangplankShopScene.h"
#include "MyMenu.h"
#include "Navigator.h"
#include "NormalCrossTool.h"
#include "OverlapCheck.h"
#include "PropsShopScene.h"
#include "RadioMenu.h"
#include "ShopPages.h"
#include "ShopTestSupport.h"
#include "UserData.h"
#include "VegetableShopScene.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MessageBox.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "harness/Harness.h"
#include "numProcess.h"
#include "shopScene.h"

namespace {

// Runs the shop hub and its vegetable, board and props shops on a headless harness and checks each
// purchase in three places: the profile's money, the database rows and the controls on the page. A
// test calls openHub with the profile it wants, enters a shop from the hub, then presses buttons
// or sends keys. Pages are built from the database and the profile, so rows a page should show
// from the start are written before it is entered. The static helpers turn database records and
// digit sprites into plain values that can be compared.
class ShopTest : public ::testing::Test, protected ShopFixture {
  protected:
    // The message box handler is global and the offer-wall test installs one that refers to a
    // local vector. Clearing it here keeps later tests from calling into a vector that no longer
    // exists.
    void TearDown() override {
        shutDown();
        eng::setMessageBoxHandler({});
    }

    // A fresh profile and database; `setup` changes the profile before the hub is built.
    template <class Setup>
    void openHub(Setup setup) {
        // The window is 480 by 320 with drawing off; positions in the tests are derived from the
        // window size rather than written as fixed points.
        vt::HarnessOptions o;
        o.width = 480;
        o.height = 320;
        o.render = false;
        boot(o);
        UserData* profile = UserData::getData();
        // The defaults come before `setup` so a test can override them, as the first-visit test
        // does with a best score of 0. Saving follows `setup`, and the hub is built last, so it
        // starts from the finished profile.
        profile->challengeStage = 101;
        profile->bestScore = 500.f;  // not a first visit, unless a test says so
        setup(*profile);
        profile->saveData();
        harness->run(shopScene::scene());
        // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
        // checks.
        ASSERT_NE(hub(), nullptr);
    }
    void openHub() {
        openHub([](UserData&) {});
    }

    // An id that is not in the list gives a default ShopRow instead of a failure, so a test that
    // must know the row exists has to check more than one zero flag.
    static ShopRow row(const std::vector<ShopRow>& rows, int id) {
        for (const ShopRow& r : rows)
            if (r.id == id) return r;
        return {};
    }
    // Works for every record type with id, is_open and is_buy, which lets vegetables, boards and
    // props share the same comparisons.
    template <class Record>
    static std::vector<ShopRow> rowsOf(const std::vector<Record>& records) {
        std::vector<ShopRow> rows;
        for (const Record& r : records) rows.push_back({r.id, r.is_open, r.is_buy});
        return rows;
    }
    // The rows are copied into ShopRow values before shareddatarelease runs, so the result does
    // not depend on the tool's own arrays. Calling it again after a purchase gives a new snapshot,
    // while an older one keeps its values for comparison.
    static std::vector<ShopRow> vegetables() {
        auto rows = rowsOf(DBTool::getdata()->getAllStateOfvegetableArray());
        DBTool::shareddatarelease();
        return rows;
    }
    static std::vector<ShopRow> boards() {
        auto rows = rowsOf(DBTool::getdata()->getAllStateOfgangplankArray());
        DBTool::shareddatarelease();
        return rows;
    }
    static std::vector<ShopRow> props() {
        auto rows = rowsOf(DBTool::getdata()->getAllStateOfpropsArray());
        DBTool::shareddatarelease();
        return rows;
    }
    // The form of std::equal with both ends returns false for lists of different length instead of
    // reading past the shorter one. Order counts as well, so both lists must come from the same
    // query.
    static bool sameRows(const std::vector<ShopRow>& a, const std::vector<ShopRow>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const ShopRow& x, const ShopRow& y) {
                              return x.id == y.id && x.is_open == y.is_open && x.is_buy == y.is_buy;
                          });
    }

    // The value a digit display shows, read back from its digit frames ("pb_0.png" ...).
    static long long shownValue(const numProcess* number, const char* prefix = "pb_") {
        // -1 stands for a display that is absent or has a digit matching none of the ten frames.
        // No real price or purse in these tests is negative, so it cannot pass for a shown number.
        if (!number) return -1;
        long long value = 0, place = 1;
        // Digit sprite 0 holds the ones, so `place` grows by ten per sprite. For 450 the sprites
        // show 0, 5 and 4, which gives 0 + 50 + 400.
        for (int i = 0; i < number->getDigitCount(); ++i, place *= 10) {
            int digit = -1;
            for (int d = 0; d < 10 && digit < 0; ++d) {
                // The prefix selects the digit set: the purse displays use "pb_", while price
                // buttons are read with "pb_s", giving names such as "pb_s4.png".
                const std::string frame = prefix + std::to_string(d) + ".png";
                eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->findSpriteFrame(frame);
                if (f && number->getDigitSprites()[i]->isFrameDisplayed(f)) digit = d;
            }
            if (digit < 0) return -1;
            value += digit * place;
        }
        return value;
    }
};

// --- prices ------------------------------------------------------------------------------

// What each item on sale costs, as the player sees it on its price button and pays for it.
struct ListedPrice {
    int shopTag;
    int id;
    ShopPrice::Currency currency;
    // In whole coins or jems as the player pays them, not in the `units` of the shop's own table,
    // where 4.5 means 450 coins.
    int price;
};
// Written out by hand instead of read from the shops' tables, so an accidental change to a shipped
// price makes the test fail. An intended price change has to be made here too. Vegetables 1 and 15
// and board 9 are left out because they have no button.
const ListedPrice kListedPrices[] = {
    {shopScene::kVegetableShopTag, 2, ShopPrice::Coins, 200},
    {shopScene::kVegetableShopTag, 3, ShopPrice::Coins, 300},
    {shopScene::kVegetableShopTag, 4, ShopPrice::Coins, 500},
    {shopScene::kVegetableShopTag, 5, ShopPrice::Coins, 800},
    {shopScene::kVegetableShopTag, 6, ShopPrice::Coins, 1200},
    {shopScene::kVegetableShopTag, 7, ShopPrice::Coins, 1700},
    {shopScene::kVegetableShopTag, 8, ShopPrice::Coins, 2300},
    {shopScene::kVegetableShopTag, 9, ShopPrice::Coins, 3000},
    {shopScene::kVegetableShopTag, 10, ShopPrice::Coins, 5000},
    {shopScene::kVegetableShopTag, 11, ShopPrice::Jems, 10},
    {shopScene::kVegetableShopTag, 12, ShopPrice::Jems, 25},
    {shopScene::kVegetableShopTag, 13, ShopPrice::Jems, 20},
    {shopScene::kVegetableShopTag, 14, ShopPrice::Jems, 60},
    {shopScene::kBoardShopTag, 1, ShopPrice::Jems, 0},
    {shopScene::kBoardShopTag, 2, ShopPrice::Jems, 2},
    {shopScene::kBoardShopTag, 3, ShopPrice::Coins, 200},
    {shopScene::kBoardShopTag, 4, ShopPrice::Jems, 3},
    {shopScene::kBoardShopTag, 5, ShopPrice::Coins, 150},
    {shopScene::kBoardShopTag, 6, ShopPrice::Coins, 1000},
    {shopScene::kBoardShopTag, 7, ShopPrice::Coins, 2000},
    {shopScene::kBoardShopTag, 8, ShopPrice::Jems, 77},
    {shopScene::kPropsShopTag, 1, ShopPrice::Coins, 4000},
    {shopScene::kPropsShopTag, 2, ShopPrice::Jems, 30},
    {shopScene::kPropsShopTag, 3, ShopPrice::Jems, 50},
    {shopScene::kPropsShopTag, 4, ShopPrice::Coins, 1500},
};

// A vegetable shop built from the copy in table() instead of its own: the pages, buttons and
// purchases are the shared ones, so it shows whether they follow the table they are given.
class RetabledVegetableShop : public VegetableShopScene {
  public:
    // One static table serves every page of this class and keeps its contents between tests.
    // Whoever uses it must assign the whole table first, and do so before the page is made,
    // because init reads it.
    static ShopTable& table() {
        static ShopTable t;
        return t;
    }
    // Has the shape setPageMaker expects, so the hub can build this page in place of the usual
    // vegetable shop.
    static shopScene* make() { return eng::createAutoreleased<RetabledVegetableShop>(); }
    bool init() override { return initShop(table()); }
};

// Adds reading a price button and paying for an item at the edge of its price. Both work on the
// base shopScene, so the same checks serve all three shops.
class ShopPriceTest : public ShopTest {
  protected:
    struct Shown {
        // Both fields start at -1 rather than 0 because 0 is a real answer: board 1 costs 0 jems.
        // A button without a readable icon or number therefore fails the comparison.
        int currency = -1;  // ShopPrice::Currency, -1 without an icon
        long long amount = -1;
    };
    // The icon and number on the price button of `id`.
    static Shown shownPrice(const shopScene* s, int id) {
        Shown shown;
        const eng::MenuItem* button = s->controlOf(id);
        // An item without a control, or with a use control instead of a price button, leaves both
        // values at -1.
        if (!button || !s->isPriceButton(button)) return shown;
        eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
        for (eng::Node* child : button->getChildren()) {
            // The number is tested before the icon, so a numProcess is not examined as a currency
            // sprite. A child that is neither, or a sprite with another frame, changes nothing.
            if (auto* number = dynamic_cast<const numProcess*>(child)) {
                shown.amount = shownValue(number, "pb_s");
            } else if (auto* icon = dynamic_cast<const eng::Sprite*>(child)) {
                if (icon->isFrameDisplayed(frames->findSpriteFrame("pb_zz.png")))
                    shown.currency = ShopPrice::Coins;
                else if (icon->isFrameDisplayed(frames->findSpriteFrame("pb_bs.png")))
                    shown.currency = ShopPrice::Jems;
            }
        }
        return shown;
    }
    // Returns a reference into the live profile, so the same call sets and reads the purse.
    // Setting it this way neither saves the profile nor redraws the shop's display, so the callers
    // compare the purse itself.
    static int& purse(ShopPrice::Currency currency) {
        UserData* profile = UserData::getData();
        return currency == ShopPrice::Coins ? profile->coins : profile->jems;
    }
    static ShopPrice::Currency other(ShopPrice::Currency currency) {
        return currency == ShopPrice::Coins ? ShopPrice::Jems : ShopPrice::Coins;
    }
    // One short of the price buys nothing; the price exactly buys the item, takes all of it
    // and leaves the other currency alone.
    void expectSoldAt(shopScene* s, int id, ShopPrice::Currency currency, int price) {
        // A distinctive amount in the other currency: a purchase charged to the wrong purse, or to
        // both, shows up as a difference from 7777. For a price of 200 coins the item is tried at
        // 199, then bought at 200, leaving 0 coins and still 7777 jems.
        constexpr int kOtherPurse = 7777;
        purse(other(currency)) = kOtherPurse;
        // A free item has no amount one short of its price; without this test board 1 would be
        // tried with a purse of -1.
        if (price > 0) {
            purse(currency) = price - 1;
            buy(s, id);
            EXPECT_TRUE(s->isPriceButton(s->controlOf(id))) << "bought one short of the price";
            EXPECT_EQ(purse(currency), price - 1);
            ASSERT_NE(s->getShortfall(), nullptr) << "nothing said why";
            // The shortfall message is modal, so it has to be closed before the second attempt can
            // reach the price button.
            press(s->getShortfall()->getFirstButton());
        }
        purse(currency) = price;
        buy(s, id);
        EXPECT_FALSE(s->isPriceButton(s->controlOf(id))) << "not bought at the price";
        EXPECT_NE(s->controlOf(id), nullptr) << "no use control in the price button's place";
        EXPECT_EQ(purse(currency), 0);
        EXPECT_EQ(purse(other(currency)), kOtherPurse);
    }
};

// Each shop gets a newly opened hub, so purchases made in one cannot influence the next. Within a
// shop the items are bought one after another on the same page, which works because expectSoldAt
// sets both purses anew each time.
TEST_F(ShopPriceTest, EveryItemOnSaleShowsItsPriceAndCostsExactlyThat) {
    for (int tag :
         {shopScene::kVegetableShopTag, shopScene::kBoardShopTag, shopScene::kPropsShopTag}) {
        SCOPED_TRACE(tag);
        // Board 1 is every player's from the start: put it back on sale to see its price.
        openHub();
        // Must come before the shop is entered: the page chooses between a price button and a use
        // control from the rows it finds when it is built.
        DBTool::getdata()->updateGangplank_BuyState(1);
        DBTool::shareddatarelease();
        auto* s = enter<shopScene>(tag);
        ASSERT_NE(s, nullptr);
        for (const ListedPrice& c : kListedPrices) {
            if (c.shopTag != tag) continue;
            SCOPED_TRACE(c.id);
            // Cards further along lie outside the window at first, and a real tap can only reach
            // what is in view.
            reveal(s, c.id);
            const Shown shown = shownPrice(s, c.id);
            EXPECT_EQ(shown.currency, c.currency);
            EXPECT_EQ(shown.amount, c.price);
            expectSoldAt(s, c.id, c.currency, c.price);
        }
    }
}

// The shop takes what its table says: a price, a currency or a missing row changed in a copy
// of the table is what the pages show and what a purchase takes.
TEST_F(ShopPriceTest, AChangedTableIsWhatTheShopShowsAndCharges) {
    // A reference to the table the page will read, so the edits below reach the page without
    // another assignment.
    ShopTable& changed = RetabledVegetableShop::table();
    // Copying the whole table drops anything left from an earlier use and keeps the shipped table
    // unchanged for other tests.
    changed = VegetableShopScene::table();
    for (ShopPrice& p : changed.prices) {
        // A price is 100 times its units, so 4.5 becomes 450 coins and 0.07 on the next line
        // becomes 7 jems. The second edit also switches the currency, which shows that icon and
        // charge follow the row.
        if (p.id == 2) p.units = 4.5;                   // 200 coins in the shipped table
        if (p.id == 3) p = {3, ShopPrice::Jems, 0.07};  // 300 coins
    }
    std::erase_if(changed.prices, [](const ShopPrice& p) { return p.id == 4; });  // 500 coins
    openHub();
    // Set before the shop is entered, since the page is made at that moment.
    shopScene::setPageMaker(shopScene::kVegetableShopTag, &RetabledVegetableShop::make);
    auto* s = enter<RetabledVegetableShop>(shopScene::kVegetableShopTag);
    // Called before the ASSERT below so that it runs even when no page was made; a failed ASSERT
    // would end the test first.
    registerShopPages();
    ASSERT_NE(s, nullptr);
    reveal(s, 2);
    EXPECT_EQ(shownPrice(s, 2).currency, ShopPrice::Coins);
    EXPECT_EQ(shownPrice(s, 2).amount, 450);
    expectSoldAt(s, 2, ShopPrice::Coins, 450);
    reveal(s, 3);
    EXPECT_EQ(shownPrice(s, 3).currency, ShopPrice::Jems);
    EXPECT_EQ(shownPrice(s, 3).amount, 7);
    expectSoldAt(s, 3, ShopPrice::Jems, 7);
    EXPECT_EQ(s->controlOf(4), nullptr) << "a kind without a price has no button";
    EXPECT_EQ(row(vegetables(), 4).is_buy, 0);
}

TEST(ShopPrices, AShareThatIsNotExactInBinaryStillGivesItsWholeNumber) {
    // Cutting off the fraction would give 28 and 56 here, because 100 × 0.57 also lands just under
    // its whole number. priceOf has to round to the nearest one.
    EXPECT_EQ(shopScene::priceOf({1, ShopPrice::Jems, 0.29}), 29);  // 100 × 0.29 is 28.99...
    EXPECT_EQ(shopScene::priceOf({1, ShopPrice::Coins, 0.57}), 57);
}

// --- the vegetable shop ------------------------------------------------------------------

TEST_F(ShopTest, Vegetable2NeedsTwoHundredCoins) {
    // The two amounts sit on either side of the price: 199 must change nothing, 200 must be enough
    // and leave 0. Each round opens a new hub, so the refused attempt does not carry over.
    for (int coins : {199, 200}) {
        SCOPED_TRACE(coins);
        openHub([coins](UserData& p) { p.coins = coins; });
        auto* veg = enter<VegetableShopScene>(shopScene::kVegetableShopTag);
        ASSERT_NE(veg, nullptr);
        EXPECT_EQ(shownValue(veg->getCoinsNumber()), coins);
        buy(veg, 2);
        // getAlert is the yes-or-no question and getShortfall the message after a refused
        // purchase. The first closes in both cases, the second exists only for 199 coins.
        EXPECT_EQ(veg->getAlert(), nullptr) << "the alert closes either way";
        if (coins == 199) {  // and says why nothing was bought
            ASSERT_NE(veg->getShortfall(), nullptr);
            press(veg->getShortfall()->getFirstButton());
        }
        EXPECT_EQ(veg->getShortfall(), nullptr);
        EXPECT_TRUE(veg->getBackMenu()->isEnabled());
        const ShopRow r = row(vegetables(), 2);
        eng::MenuItem* control = veg->controlOf(2);
        if (coins == 199) {
            EXPECT_EQ(UserData::getData()->coins, 199);
            EXPECT_EQ(r.is_buy, 0);
            EXPECT_TRUE(veg->isPriceButton(control));
        } else {
            EXPECT_EQ(UserData::getData()->coins, 0);
            // Reads the stored key rather than the object in memory, so a purchase that changes
            // the profile without saving it fails here.
            EXPECT_EQ(UserData::getIntegerForKey(UserData::kCoins), 0) << "the profile is saved";
            EXPECT_EQ(r.is_buy, 1);
            EXPECT_EQ(r.is_open, 1);
            auto* toggle = dynamic_cast<eng::MenuItemToggle*>(control);
            ASSERT_NE(toggle, nullptr) << "a use control in the price button's place";
            // Index 0 is the state "in use": a bought vegetable is in play at once, matching
            // is_open 1 in its row.
            EXPECT_EQ(toggle->getSelectedIndex(), 0u);
            EXPECT_EQ(shownValue(veg->getCoinsNumber()), 0);
        }
    }
}

TEST_F(ShopTest, JemVegetablesAreBoughtWithJemsAndNoLeavesEverythingAsItWas) {
    // Thirty jems allow one of the two purchases. Answering no to vegetable 13 keeps 30, buying it
    // for 20 leaves 10, and vegetable 12 at 25 is then refused.
    openHub([](UserData& p) {
        p.coins = 10000;
        p.jems = 30;
    });
    auto* veg = enter<VegetableShopScene>(shopScene::kVegetableShopTag);
    ASSERT_NE(veg, nullptr);
    const auto before = vegetables();
    // With false as the last argument the question is answered no, so neither the rows nor the
    // purse may move.
    buy(veg, 13, false);
    EXPECT_TRUE(sameRows(vegetables(), before));
    EXPECT_EQ(UserData::getData()->jems, 30);
    buy(veg, 13);
    EXPECT_EQ(UserData::getData()->jems, 10);
    EXPECT_EQ(UserData::getData()->coins, 10000);
    EXPECT_EQ(shownValue(veg->getJemsNumber()), 10);
    buy(veg, 12);  // 25 jems: not enough
    EXPECT_EQ(row(vegetables(), 12).is_buy, 0);
    EXPECT_EQ(UserData::getData()->jems, 10);
    EXPECT_EQ(veg->controlOf(1), nullptr) << "kind 1 is never sold nor toggled";
    EXPECT_EQ(veg->controlOf(15), nullptr);
}

// A buy the player cannot pay for says which money is short, in every shop; nothing else can be
// bought until its button (or Back) closes it, and nothing has changed.
TEST_F(ShopTest, ABuyWithoutEnoughMoneySaysWhichMoneyIsShort) {
    struct Case {
        int shopTag;
        int id;
        int coins, jems;
        const char* message;
    };
    // The second case is rich in coins but one jem short, so the message has to follow the item's
    // currency and not just whichever purse is empty.
    const Case cases[] = {
        {shopScene::kVegetableShopTag, 2, 199, 0, "Not enough coins!"},
        {shopScene::kVegetableShopTag, 12, 10000, 24, "Not enough jems!"},
        {shopScene::kPropsShopTag, 1, 100, 0, "Not enough coins!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shopTag) + "/" + std::to_string(c.id));
        openHub([&c](UserData& p) {
            p.coins = c.coins;
            p.jems = c.jems;
        });
        // The entry is pressed directly and the page looked up by tag as a plain shopScene,
        // because one loop covers different shop classes.
        press(hub()->getEntry(c.shopTag));
        auto* s = shop<shopScene>(c.shopTag);
        ASSERT_NE(s, nullptr);
        buy(s, c.id);
        AlertLayer* shortfall = s->getShortfall();
        ASSERT_NE(shortfall, nullptr) << "nothing was said";
        EXPECT_EQ(shortfall->getText()->getString(), c.message);
        // The key focus must move to the message; otherwise a remote would still act on the
        // buttons behind it.
        EXPECT_EQ(eng::Menu::keyFocus(), shortfall->getFirstButton());
        press(s->controlOf(c.id));  // the message is modal: no second question behind it
        EXPECT_EQ(s->getAlert(), nullptr);
        EXPECT_TRUE(s->isPriceButton(s->controlOf(c.id)));
        EXPECT_EQ(UserData::getData()->coins, c.coins);
        EXPECT_EQ(UserData::getData()->jems, c.jems);
        // Back has to act on the topmost layer only. The page pointer is compared afterwards to
        // show that the same shop is still open, not a new one.
        harness->key(eng::KeyCode::Back);
        harness->stepSeconds(0.3);
        EXPECT_EQ(s->getShortfall(), nullptr);
        EXPECT_TRUE(s->getBackMenu()->isEnabled());
        EXPECT_EQ(shop<shopScene>(c.shopTag), s) << "Back closed the message, not the shop";
    }
}

// The use toggle writes the chosen flag of its own row and nothing else.
TEST_F(ShopTest, UseTogglesChangeOnlyTheChosenFlag) {
    struct Case {
        int shopTag;
        int id;
    };
    for (const Case c :
         {Case{shopScene::kVegetableShopTag, 5}, Case{shopScene::kPropsShopTag, 3}}) {
        SCOPED_TRACE(c.shopTag);
        openHub();
        // The item is made owned before the page is built, so the page starts with a toggle. The
        // zero flags in the record passed here are not what ends up stored: the checks below
        // expect the row bought and in use.
        if (c.shopTag == shopScene::kVegetableShopTag)
            DBTool::getdata()->updateVegetable_BuyState(Vegetable{c.id, 0, 0});
        else
            DBTool::getdata()->updateProps_BuyState(PropsBall{c.id, 0, 0});
        // Reads the table again at each call, so `before` and `after` are separate snapshots of
        // whichever shop is being tried.
        auto rows = [&] {
            return c.shopTag == shopScene::kVegetableShopTag ? vegetables() : props();
        };
        auto* s = c.shopTag == shopScene::kVegetableShopTag
                      ? static_cast<shopScene*>(enter<VegetableShopScene>(c.shopTag))
                      : static_cast<shopScene*>(enter<PropsShopScene>(c.shopTag));
        ASSERT_NE(s, nullptr);
        reveal(s, c.id);
        auto* toggle = dynamic_cast<eng::MenuItemToggle*>(s->controlOf(c.id));
        ASSERT_NE(toggle, nullptr);
        const auto before = rows();
        press(toggle);
        EXPECT_EQ(toggle->getSelectedIndex(), 1u);
        auto after = rows();
        EXPECT_EQ(row(after, c.id).is_open, 0);
        EXPECT_EQ(row(after, c.id).is_buy, 1);
        // Puts the one flag that was meant to change back to 1 in the copy. Whatever still differs
        // from `before` is then a change that should not have happened.
        for (ShopRow& r : after)
            if (r.id == c.id) r.is_open = 1;
        EXPECT_TRUE(sameRows(after, before)) << "another row or the owned flag changed";
        // A second press must restore the first state completely, so the toggle can be used any
        // number of times without touching ownership.
        press(toggle);
        EXPECT_TRUE(sameRows(rows(), before));
    }
}

// --- the board shop ----------------------------------------------------------------------

TEST_F(ShopTest, Board6ForAThousandCoinsLeavesBoard1OwnedAndUnused) {
    openHub([](UserData& p) { p.coins = 1000; });
    auto* boardShop = enter<GangplankShopScene>(shopScene::kBoardShopTag);
    ASSERT_NE(boardShop, nullptr);
    eng::MenuItem* board1 = boardShop->controlOf(1);
    ASSERT_NE(board1, nullptr);
    // The committed item is the radio menu's own record of the board in use; it is checked beside
    // the button's look and the database, since the three could drift apart.
    EXPECT_EQ(boardShop->getRadioMenu()->getCommittedItem(), board1);
    EXPECT_TRUE(board1->isSelected());
    buy(boardShop, 6);
    EXPECT_EQ(UserData::getData()->coins, 0);
    const auto rows = boards();
    // Buying a board also puts it in use, and only one board can be. Board 1 therefore loses
    // is_open but keeps is_buy, so the player can go back to it for nothing.
    EXPECT_EQ(row(rows, 6).is_buy, 1);
    EXPECT_EQ(row(rows, 6).is_open, 1);
    EXPECT_EQ(row(rows, 1).is_buy, 1);
    EXPECT_EQ(row(rows, 1).is_open, 0);
    eng::MenuItem* board6 = boardShop->controlOf(6);
    ASSERT_NE(board6, nullptr);
    // The new use control must sit inside the radio menu; elsewhere it could not take part in the
    // one-choice rule with the other boards.
    EXPECT_EQ(board6->getParent(), boardShop->getRadioMenu());
    EXPECT_EQ(boardShop->getRadioMenu()->getCommittedItem(), board6);
    EXPECT_TRUE(board6->isSelected());
    EXPECT_FALSE(board1->isSelected());
    EXPECT_EQ(boardShop->controlOf(9), nullptr) << "board 9 is only shown";
}

TEST_F(ShopTest, AGameWithBoard3PutsItBackOnSaleWithBoard1Selected) {
    openHub([](UserData& p) { p.coins = 500; });
    auto* boardShop = enter<GangplankShopScene>(shopScene::kBoardShopTag);
    ASSERT_NE(boardShop, nullptr);
    buy(boardShop, 3);
    EXPECT_EQ(UserData::getData()->coins, 300);
    // Board 3 costs 200 coins, so 500 leaves 300, and it is in use right after the purchase.
    EXPECT_EQ(row(boards(), 3).is_open, 1);
    leave(boardShop);
    press(hub()->getStartItem());
    harness->stepSeconds(1.0);
    BaseScene* game = AutoPlayer::findGame();
    ASSERT_NE(game, nullptr) << "the start button starts the game";
    // The board is handed back for sale when the game starts, yet this game must still get it. The
    // game's board is therefore checked as well as the shop's rows.
    EXPECT_EQ(game->board->kind, 3) << "this game still plays with board 3";

    // The shop is entered anew so its page is built from the rows as the game left them; the old
    // boardShop pointer belongs to the previous scene and is replaced.
    harness->run(shopScene::scene());
    boardShop = enter<GangplankShopScene>(shopScene::kBoardShopTag);
    ASSERT_NE(boardShop, nullptr);
    EXPECT_TRUE(boardShop->isPriceButton(boardShop->controlOf(3)));
    eng::MenuItem* board1 = boardShop->controlOf(1);
    EXPECT_EQ(boardShop->getRadioMenu()->getCommittedItem(), board1);
    EXPECT_TRUE(board1->isSelected());
}

// The board buttons follow the radio menu's rules on a real page: boards 1, 2 and 3 owned,
// board 1 in use.
TEST_F(ShopTest, BoardButtonsCommitByTheRadioRules) {
    enum Gesture {
        ReleaseOnB,
        SlideToCThenRelease,
        ReleaseOverCWithoutMove,
        ReleaseOverNothing,
        Cancel,
        TouchTheOneInUse
    };
    struct Case {
        Gesture gesture;
        int inUse;  // the board in use afterwards
    };
    // A touch only previews a board and the release decides. Lifting over nothing commits the
    // board previewed last, here 2. Lifting over board 3 without a move event in between commits
    // nothing, so board 1 stays. Sliding there with a move makes 3 the preview, and it is
    // committed.
    const Case cases[] = {{ReleaseOnB, 2},
                          {SlideToCThenRelease, 3},
                          {ReleaseOverCWithoutMove, 1},
                          {ReleaseOverNothing, 2},
                          {Cancel, 1},
                          {TouchTheOneInUse, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gesture);
        openHub();
        // Board 1 comes last because each call puts its board in use in place of the one before.
        // All three end up owned, with board 1 chosen.
        for (int id : {2, 3, 1}) DBTool::getdata()->updateGangplank_UseState(Gangplank{id, 1, 1});
        auto* boardShop = enter<GangplankShopScene>(shopScene::kBoardShopTag);
        ASSERT_NE(boardShop, nullptr);
        eng::MenuItem* a = boardShop->controlOf(1);
        eng::MenuItem* b = boardShop->controlOf(2);
        eng::MenuItem* cItem = boardShop->controlOf(3);
        ASSERT_TRUE(a && b && cItem);
        // A point in board 2's column at half the window's height, expected to hit no button of
        // the menu.
        const eng::Vec2 empty(centreOf(b).x,
                              0.5f * eng::Director::getInstance()->getWinSize().height);
        switch (c.gesture) {
            case ReleaseOnB:
                harness->tap(centreOf(b));
                break;
            case SlideToCThenRelease:
                harness->touchDown(centreOf(b));
                harness->touchMove(centreOf(cItem));
                harness->touchUp(centreOf(cItem));
                break;
            case ReleaseOverCWithoutMove:
                harness->touchDown(centreOf(b));
                // Checked between touch and release: the look changes during the gesture although
                // nothing is committed yet. The checks after the switch then show board 1 selected
                // again.
                EXPECT_FALSE(a->isSelected()) << "the committed board shows unselected";
                EXPECT_TRUE(b->isSelected());
                harness->touchUp(centreOf(cItem));
                break;
            case ReleaseOverNothing:
                harness->touchDown(centreOf(b));
                harness->touchUp(empty);
                break;
            case Cancel:
                harness->touchDown(centreOf(b));
                harness->touchCancel(centreOf(b));
                break;
            case TouchTheOneInUse:
                harness->tap(centreOf(a));
                break;
        }
        harness->stepSeconds(0.2);
        const auto rows = boards();
        // For each board the row, the ownership and the button's look must agree. Exactly one of
        // the three may be in use, whatever the gesture was.
        for (int id : {1, 2, 3}) {
            EXPECT_EQ(row(rows, id).is_open, id == c.inUse ? 1 : 0) << "board " << id;
            EXPECT_EQ(row(rows, id).is_buy, 1) << "board " << id;
            EXPECT_EQ(boardShop->controlOf(id)->isSelected(), id == c.inUse) << "board " << id;
        }
        EXPECT_EQ(boardShop->getRadioMenu()->getCommittedItem(), boardShop->controlOf(c.inUse));
        // A menu left in its tracking state would ignore or misread the next touch.
        EXPECT_EQ(boardShop->getRadioMenu()->getState(), eng::MenuState::Waiting);
    }
}

// --- the props shop ----------------------------------------------------------------------

TEST_F(ShopTest, APropBoughtAndSwitchedOffStaysOwnedAndStaysOutOfTheNextGame) {
    openHub([](UserData& p) { p.coins = 3999; });
    auto* propShop = enter<PropsShopScene>(shopScene::kPropsShopTag);
    ASSERT_NE(propShop, nullptr);
    buy(propShop, 1);
    EXPECT_EQ(row(props(), 1).is_buy, 0) << "one coin short";
    EXPECT_EQ(UserData::getData()->coins, 3999);
    ASSERT_NE(propShop->getShortfall(), nullptr);
    press(propShop->getShortfall()->getFirstButton());

    // The purse is topped up with the shop still open, so the purchase must look at the profile's
    // present amount and not at one remembered from when the page was built.
    UserData::getData()->coins = 4000;
    buy(propShop, 1);
    EXPECT_EQ(UserData::getData()->coins, 0);
    EXPECT_EQ(row(props(), 1).is_open, 1);
    // Prop 4 serves as the control: if both props were off, an empty list in the game would not
    // show whether only prop 1 was left out.
    DBTool::getdata()->updateProps_BuyState(PropsBall{4, 0, 0});  // a second prop, kept on
    auto* toggle = dynamic_cast<eng::MenuItemToggle*>(propShop->controlOf(1));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u) << "shows use";
    press(toggle);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u) << "shows no use";
    leave(propShop);

    press(hub()->getStartItem());
    harness->stepSeconds(1.0);
    BaseScene* game = AutoPlayer::findGame();
    ASSERT_NE(game, nullptr);
    std::vector<int> falling;
    for (const PropsBall& p : game->ownedProps) falling.push_back(p.id);
    // The game takes props that are owned and in use, so prop 1 is absent and prop 4 is the only
    // entry.
    EXPECT_EQ(falling, std::vector<int>{4});
    // Unlike board 3, a prop stays owned after a game has started, and switching it off does not
    // give it up either.
    EXPECT_EQ(row(props(), 1).is_buy, 1);
}

// --- the shared page ---------------------------------------------------------------------

TEST_F(ShopTest, ScrollArrowsShowWhereThereIsMoreToSee) {
    openHub();
    auto* veg = enter<VegetableShopScene>(shopScene::kVegetableShopTag);
    ASSERT_NE(veg, nullptr);
    eng::Sprite* left = veg->getArrow(shopScene::kLeftArrowTag);
    eng::Sprite* right = veg->getArrow(shopScene::kRightArrowTag);
    ASSERT_TRUE(left && right);
    EXPECT_FALSE(left->isVisible());
    EXPECT_TRUE(right->isVisible());
    // The drag covers 60% of the window's width, 288 of 480 points, along the middle. Moving the
    // finger left shows the cards further right.
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Vec2 from(0.8f * win.width, 0.5f * win.height),
        to(0.2f * win.width, 0.5f * win.height);
    // One drag: somewhere in the middle, both arrows.
    harness->drag(from, to);
    harness->stepSeconds(0.5);
    EXPECT_TRUE(left->isVisible());
    EXPECT_TRUE(right->isVisible());
    // Drag on to the far end.
    for (int i = 0; i < 20 && veg->getScrollView()->getContentOffset().x >
                                  veg->getScrollView()->minContainerOffset().x + 0.5f;
         ++i) {
        // The offset starts at 0 and falls to the negative minContainerOffset at the far end. The
        // loop stops within half a point of it, and the limit of 20 keeps a view that will not
        // scroll from looping for good.
        harness->drag(from, to);
        harness->stepSeconds(0.5);
    }
    EXPECT_NEAR(veg->getScrollView()->getContentOffset().x,
                veg->getScrollView()->minContainerOffset().x, 0.5f);
    EXPECT_TRUE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
    for (int i = 0; i < 20 && veg->getScrollView()->getContentOffset().x < -0.5f; ++i) {
        harness->drag(to, from);
        harness->stepSeconds(0.5);
    }
    EXPECT_FALSE(left->isVisible());
    EXPECT_TRUE(right->isVisible());

    // Four props fill the screen exactly: nothing more to see either way.
    leave(veg);
    // The arrows depend on the content's width, not on the kind of shop: a page with nowhere to
    // scroll must hide both from the start.
    auto* propShop = enter<PropsShopScene>(shopScene::kPropsShopTag);
    ASSERT_NE(propShop, nullptr);
    EXPECT_FALSE(propShop->getArrow(shopScene::kLeftArrowTag)->isVisible());
    EXPECT_FALSE(propShop->getArrow(shopScene::kRightArrowTag)->isVisible());
}

// A tap on an arrow pages on by the cards a screen holds: every stop rests on a whole card
// (or on the far end), the arrows follow, and with a question open the arrows take no tap.
TEST_F(ShopTest, TheArrowsPageByAScreenfulOfWholeCards) {
    openHub();
    auto* veg = enter<VegetableShopScene>(shopScene::kVegetableShopTag);
    ASSERT_NE(veg, nullptr);
    eng::ScrollView* view = veg->getScrollView();
    eng::Sprite* left = veg->getArrow(shopScene::kLeftArrowTag);
    eng::Sprite* right = veg->getArrow(shopScene::kRightArrowTag);
    ASSERT_TRUE(left && right);
    const float step = veg->pageX(1);
    const float w = eng::Director::getInstance()->getWinSize().width;
    // The number of whole cards that fit, times the width of one. With a card step of 110 in a
    // window of 480 that is 4 cards or 440 points. The small addition keeps a quotient such as
    // 3.9999, caused by rounding, from losing a card.
    const float screenful = std::floor(w / step + 1e-3f) * step;
    const float end = view->minContainerOffset().x;
    ASSERT_LT(end, -screenful) << "the test wants more than two screens of cards";
    auto tapOn = [&](eng::Sprite* arrow) {
        harness->tap(centreOf(arrow));
        harness->stepSeconds(0.5);
    };
    std::vector<float> stops{0.f};
    // The right arrow vanishing is the signal that the end is reached; the limit on the number of
    // stops ends the loop if it does not.
    while (right->isVisible() && stops.size() < 20) {
        tapOn(right);
        stops.push_back(view->getContentOffset().x);
    }
    ASSERT_NEAR(stops.back(), end, 0.5f);
    for (size_t i = 1; i < stops.size(); ++i) {
        SCOPED_TRACE(i);
        // Each tap moves by one screenful but not past the end. With 440 per screenful and an end
        // at -1000, the stops are 0, -440, -880 and -1000.
        EXPECT_NEAR(stops[i], std::max(stops[i - 1] - screenful, end), 0.5f);
        const float cards = stops[i] / step;
        // The last stop is exempt, because the far end is set by the content's width and need not
        // fall on the edge of a card.
        if (stops[i] > end + 0.5f) {
            EXPECT_NEAR(cards, std::round(cards), 1e-3f);
        }
    }
    EXPECT_TRUE(left->isVisible());
    tapOn(left);
    // Going back from the end also lands on a whole card. With a step of 110, -1000 + 440 is -560,
    // or -5.09 cards, which rounds up to -5 and gives -550. Subtracting 1e-3 keeps a value such as
    // -4.9999 from being rounded up to -4.
    EXPECT_NEAR(view->getContentOffset().x, std::ceil((end + screenful) / step - 1e-3f) * step,
                0.5f);
    while (left->isVisible() && view->getContentOffset().x < 0.f) tapOn(left);
    EXPECT_NEAR(view->getContentOffset().x, 0.f, 0.5f);

    // A purchase question covers the arrows: a tap there leaves the view where it is.
    eng::MenuItem* price = veg->controlOf(2);
    ASSERT_NE(price, nullptr);
    press(price);
    ASSERT_NE(veg->getAlert(), nullptr);
    // The right arrow is used because the view is back at the start, where a tap that got through
    // would visibly move it.
    harness->tap(centreOf(right));
    harness->stepSeconds(0.5);
    EXPECT_NEAR(view->getContentOffset().x, 0.f, 0.5f);
}

// Walking a shop's cards by the keys scrolls by whole cards: after every move each piece of
// every card (its frame, picture, panel, text and button) is wholly in view or wholly out
// of it, never cut by the window's edge, and the focused button is in view.
TEST_F(ShopTest, TheKeysScrollByWholeCards) {
    openHub();
    // The props shop is left out since its four cards fill the window and there is nothing to
    // scroll.
    for (const int tag : {shopScene::kVegetableShopTag, shopScene::kBoardShopTag}) {
        SCOPED_TRACE(tag);
        shopScene* shop = tag == shopScene::kVegetableShopTag
                              ? static_cast<shopScene*>(enter<VegetableShopScene>(tag))
                              : static_cast<shopScene*>(enter<GangplankShopScene>(tag));
        ASSERT_NE(shop, nullptr);
        const float w = eng::Director::getInstance()->getWinSize().width;
        // Returns the horizontal extent of every visible piece that crosses an edge of the window,
        // so a failure prints where the cut is. It is run after each key press, against the scroll
        // position of that moment.
        auto cut = [&] {
            std::vector<std::string> found;
            int pieces = 0;
            std::function<void(const eng::Node*)> walk = [&](const eng::Node* n) {
                // Children are visited before the node itself is judged, so pieces inside a
                // container that is skipped, being neither sprite, label nor menu item, are still
                // measured.
                for (const eng::Node* c : n->getChildren()) {
                    walk(c);
                    if (!c->isVisible() || c->getContentSize().width <= 0.f) continue;
                    if (!dynamic_cast<const eng::Sprite*>(c) &&
                        !dynamic_cast<const eng::Label*>(c) &&
                        !dynamic_cast<const eng::MenuItem*>(c))
                        continue;
                    ++pieces;
                    const eng::Rect b = overlap::worldBox(c);
                    // Both tests allow one point for rounding. In a window 480 wide a box from
                    // -0.5 to 60 counts as in and one from 479.5 to 540 as out, while 470 to 530
                    // is neither and is reported as cut.
                    const bool in = b.getMinX() >= -1.f && b.getMaxX() <= w + 1.f;
                    const bool out = b.getMaxX() <= 1.f || b.getMinX() >= w - 1.f;
                    if (!in && !out)
                        found.push_back("[" + std::to_string(b.getMinX()) + ", " +
                                        std::to_string(b.getMaxX()) + "]");
                }
            };
            walk(shop->getScrollView()->getContainer());
            // Guards the check itself: with no pieces measured the list of cuts would be empty and
            // the test would pass without having looked at anything.
            EXPECT_GT(pieces, 20);
            return found;
        };
        eng::ScrollView* view = shop->getScrollView();
        float last = view->getContentOffset().x;
        int scrolled = 0;
        for (int i = 0; i < 14; ++i) {
            harness->key(eng::KeyCode::Right);
            // Time for the scroll to come to rest; measured in mid-movement, cards would be cut by
            // the edge.
            harness->stepSeconds(0.3);
            SCOPED_TRACE(i);
            EXPECT_THAT(cut(), ::testing::IsEmpty());
            eng::MenuItem* focused = eng::Menu::keyFocus();
            ASSERT_NE(focused, nullptr);
            const eng::Rect b = overlap::worldBox(focused);
            EXPECT_TRUE(b.getMinX() >= 0.f && b.getMaxX() <= w) << b.getMinX();
            // Counts moves of the view, so the walk cannot pass merely because the focus stayed on
            // cards that were in view from the start.
            if (view->getContentOffset().x != last) ++scrolled;
            last = view->getContentOffset().x;
        }
        EXPECT_GT(scrolled, 0) << "the walk never scrolled";
        leave(shop);
    }
}

// Bought by the keys, in each shop: the question's YES by Enter, and the keys stay on the
// card just bought (its new use control), not on the first card.
TEST_F(ShopTest, AfterABuyByKeysTheFocusStaysOnTheCardBought) {
    // One item per shop that is neither the first card nor owned, so focus jumping back to the
    // first card would be noticed.
    const struct {
        int shop;
        int id;
    } cases[] = {{shopScene::kVegetableShopTag, 3},
                 {shopScene::kBoardShopTag, 3},
                 {shopScene::kPropsShopTag, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shop);
        openHub([](UserData& p) {
            p.coins = 100000;
            p.jems = 1000;
        });
        harness->stepSeconds(0.5);
        press(hub()->getEntry(c.shop));
        auto* s = dynamic_cast<shopScene*>(running()->getChildByTag(c.shop));
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->isPriceButton(s->controlOf(c.id))) << c.id << " is not on sale";
        // Walks to the card the way a remote would, one button at a time. The limit of 12 ends the
        // walk if the focus cannot get there, and the ASSERT below then reports it.
        for (int i = 0; i < 12 && eng::Menu::keyFocus() != s->controlOf(c.id); ++i) {
            harness->key(eng::KeyCode::Right);
            harness->stepSeconds(0.2);
        }
        ASSERT_EQ(eng::Menu::keyFocus(), s->controlOf(c.id));
        harness->key(eng::KeyCode::Enter);
        harness->stepSeconds(0.4);
        ASSERT_NE(s->getAlert(), nullptr);
        // No arrow key is sent in between, so the question has to open with its YES button in
        // focus.
        harness->key(eng::KeyCode::Enter);  // YES
        harness->stepSeconds(0.4);
        ASSERT_EQ(s->getAlert(), nullptr);
        // Fetched again because the purchase swaps the price button for a use control; the focus
        // has to be on the new item, not on the one that was pressed.
        eng::MenuItem* bought = s->controlOf(c.id);
        ASSERT_NE(bought, nullptr);
        EXPECT_FALSE(s->isPriceButton(bought)) << "not bought";
        EXPECT_EQ(eng::Menu::keyFocus(), bought);
    }
}

// --- the hub -----------------------------------------------------------------------------

TEST_F(ShopTest, AFirstVisitPointsAtTheVegetableShopUntilAShopIsVisited) {
    // A best score of 0 is what marks a first visit; openHub would otherwise leave 500 there.
    openHub([](UserData& p) { p.bestScore = 0.f; });
    shopScene* h = hub();
    ASSERT_NE(h->getChildByTag(shopScene::kGuideTag), nullptr) << "the pointing hand";
    for (int tag : {shopScene::kBoardShopTag, shopScene::kPropsShopTag}) {
        EXPECT_FALSE(h->getEntry(tag)->isEnabled()) << tag;
        EXPECT_EQ(h->getEntry(tag)->getColor().r, 166) << tag;
    }
    // The colour alone would not stop a tap, so the closed entry is pressed for real and must open
    // nothing.
    press(h->getEntry(shopScene::kBoardShopTag));
    EXPECT_EQ(shop<GangplankShopScene>(shopScene::kBoardShopTag), nullptr);
    EXPECT_TRUE(h->isVisible());

    auto* veg = enter<VegetableShopScene>(shopScene::kVegetableShopTag);
    ASSERT_NE(veg, nullptr);
    EXPECT_FALSE(h->isVisible()) << "the hub hides behind the shop";
    // Nothing was bought here: merely visiting the vegetable shop is enough to remove the hand and
    // open the other two entries.
    leave(veg);
    EXPECT_EQ(shop<VegetableShopScene>(shopScene::kVegetableShopTag), nullptr);
    EXPECT_TRUE(h->isVisible());
    EXPECT_EQ(h->getChildByTag(shopScene::kGuideTag), nullptr);
    for (int tag : {shopScene::kBoardShopTag, shopScene::kPropsShopTag}) {
        EXPECT_TRUE(h->getEntry(tag)->isEnabled()) << tag;
        EXPECT_EQ(h->getEntry(tag)->getColor().r, 255) << tag;
    }
    EXPECT_NE(enter<GangplankShopScene>(shopScene::kBoardShopTag), nullptr);
}

TEST_F(ShopTest, AReturningPlayerSeesNoGuide) {
    openHub();
    EXPECT_EQ(hub()->getChildByTag(shopScene::kGuideTag), nullptr);
    for (int tag : {shopScene::kBoardShopTag, shopScene::kPropsShopTag})
        EXPECT_TRUE(hub()->getEntry(tag)->isEnabled()) << tag;
}

TEST_F(ShopTest, StartPlaysTheChosenStageAndBackGoesToTheStageSelection) {
    // Challenge stage 103 is expected to start as stage 3, which differs from the 101 that openHub
    // sets by default.
    openHub([](UserData& p) { p.challengeStage = 103; });
    press(hub()->getStartItem());
    harness->stepSeconds(1.0);
    BaseScene* game = AutoPlayer::findGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->stage, 3) << "the stage chosen last";

    int selections = 0;
    Navigator::addScreen(Navigator::kStageSelection, [&selections] {
        ++selections;
        return eng::Scene::create();
    });
    harness->run(shopScene::scene());
    press(hub()->getBackMenu()->getChildByTag(1));
    EXPECT_EQ(selections, 1);
}

// The remote's back key: no to an open question, then out of the shop, then out of the hub.
TEST_F(ShopTest, BackKeyAnswersNoThenLeavesTheShopThenTheHub) {
    // With 500 coins vegetable 2 is affordable, so its staying unbought shows that Back meant no
    // and not that money was short.
    openHub([](UserData& p) { p.coins = 500; });
    int selections = 0;
    Navigator::addScreen(Navigator::kStageSelection, [&selections] {
        ++selections;
        return eng::Scene::create();
    });
    auto* veg = enter<VegetableShopScene>(shopScene::kVegetableShopTag);
    ASSERT_NE(veg, nullptr);
    press(veg->controlOf(2));
    ASSERT_NE(veg->getAlert(), nullptr);
    harness->key(eng::KeyCode::Back);
    EXPECT_EQ(veg->getAlert(), nullptr);
    EXPECT_EQ(row(vegetables(), 2).is_buy, 0);
    EXPECT_EQ(UserData::getData()->coins, 500);
    harness->key(eng::KeyCode::Back);
    EXPECT_EQ(shop<VegetableShopScene>(shopScene::kVegetableShopTag), nullptr);
    ASSERT_NE(hub(), nullptr);
    EXPECT_TRUE(hub()->isVisible());
    // Checked between the two presses: the key that closes the shop must not reach the hub as well
    // and leave it too.
    EXPECT_EQ(selections, 0) << "one key, one step back";
    harness->key(eng::KeyCode::Back);
    harness->step();
    EXPECT_EQ(selections, 1);
}

TEST_F(ShopTest, OfferWallJemsAreCreditedWithAMessageWhenTheHubOpens) {
    std::vector<std::string> boxes;
    openHub([](UserData& p) { p.jems = 4; });
    // Installed after the first hub is up, so the list holds only messages from the openings that
    // follow.
    eng::setMessageBoxHandler([&boxes](const std::string& message, const std::string& title) {
        boxes.push_back(title + ": " + message);
    });
    // The points are reported from another thread, as they may arrive outside the game's own.
    // Joining it first means all 12 are recorded before the hub opens, so 4 jems become 16.
    std::thread shell([] { NormalCrossTool::addEarnedPoints(12); });
    shell.join();
    harness->run(shopScene::scene());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Alert: Congratulation,you got 12 jems");
    EXPECT_EQ(UserData::getData()->jems, 16);
    auto* veg = enter<VegetableShopScene>(shopScene::kVegetableShopTag);
    ASSERT_NE(veg, nullptr);
    EXPECT_EQ(shownValue(veg->getJemsNumber()), 16);
    leave(veg);
    // Opening the hub a second time must find nothing left to credit; otherwise the same 12 jems
    // would be paid, and announced, at every visit.
    harness->run(shopScene::scene());
    EXPECT_EQ(boxes.size(), 1u) << "credited once";
}

}  // namespace
