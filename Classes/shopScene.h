// shopScene: the preparation screen between choosing a challenge stage and playing it, and
// the base of the three shops. As the hub it offers the vegetable, board and props shops, a
// start button for the chosen stage and a back button, and credits the jems earned on the
// offer wall when it opens. As a shop it builds the page layout every shop shares: one page
// per item on a sideways scrolling view with arrows, a card, the item's picture and text,
// and a price button or a use control, the coins and jems on top, a back button, and the
// purchase through a yes/no alert. The shops differ only in their ShopTable and in the few
// hooks below (which database rows, which picture, how the use control works).
#pragma once

#include <optional>
#include <vector>

#include "DBTool.h"

#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"

namespace eng {
class Scene;
class Sprite;
class SpriteBatchNode;
}  // namespace eng

class AlertLayer;
class alertMenu;
class normalMenu;
class MyMenu;
class numProcess;

// A price in the shop's unit: the item costs `units` × 100 of its currency.
struct ShopPrice {
    enum Currency { Coins, Jems };
    int id;
    Currency currency;
    double units;
};

// One row of an item table as a shop page reads it.
struct ShopRow {
    int id = 0;
    int is_open = 0;
    int is_buy = 0;
};

// What tells one shop's pages from another's.
struct ShopTable {
    const char* question;           // the purchase alert's text
    const char* pictureAtlas;       // texture of the picture batch; nullptr: the panel batch, z 2
    int pages;                      // 0: one page per database row
    float pictureY;                 // the picture's position, a fraction of H
    float pictureAnchorY;           // 0: bottom, 0.5: centre
    float panelGap;                 // text panel top below the picture's position, a fraction of H
    float pictureScale;             // the pictures are drawn this much larger than in play
    float pictureMaxWidth;          // a wider picture is scaled down to this, a fraction of W
    std::vector<ShopPrice> prices;  // an id without a price has no button on its page
};

class shopScene : public eng::Layer, public eng::ScrollViewDelegate {
  public:
    static constexpr int kPriceUnit = 100;
    static constexpr int kHubTag = 1;
    static constexpr int kVegetableShopTag = 2;
    static constexpr int kBoardShopTag = 3;
    static constexpr int kPropsShopTag = 4;
    static constexpr int kGuideTag = 1001;
    static constexpr int kScrollViewTag = 10101;
    static constexpr int kLeftArrowTag = 1;
    static constexpr int kRightArrowTag = 2;
    static constexpr int kJemsNumberTag = 999;
    static constexpr int kCoinsNumberTag = 998;
    static constexpr int kAlertZ = 4;
    // The arrows' taps: after an open alert's, before the cards' own view.
    static constexpr int kArrowTouchPriority = -1;

    // The hub in a new scene (z 0, tag 1).
    static eng::Scene* scene();
    // The maker of the shop behind a hub entry (kVegetableShopTag, kBoardShopTag or
    // kPropsShopTag). The shops are shopScenes themselves, so the hub does not name them:
    // registerShopPages() hands their makers over at start-up.
    using PageMaker = shopScene* (*)();
    static void setPageMaker(int tag, PageMaker make);
    static shopScene* create();
    bool init() override;

    // Whole coins or jems of a price (rounded, so 100 × 0.29 is 29, not 28).
    static int priceOf(const ShopPrice& price);
    // The price of `id` in a table; nullptr when it is not on sale.
    static const ShopPrice* findPrice(const ShopTable& table, int id);

    // --- the hub -----------------------------------------------------------------------------
    void initRescourseData();
    void addBackGround();
    void addSelectShop();
    void exchangeScene(eng::Ref* sender);
    void StartGame(eng::Ref* sender);
    void backMainFrame(eng::Ref* sender);
    void onEnter() override;
    // Back does what the screen's back button does; with a purchase question open, it
    // answers no.
    void keyBackClicked() override;

    // --- the shops ---------------------------------------------------------------------------
    void addChildBackground();
    void buy_state(eng::Ref* sender);
    void cancel_callBack(eng::Ref* sender);
    // The back button of a shop: the hub again, this shop gone.
    void closeShop(eng::Ref* sender);
    void adjustScrollView();
    // The cards a screenful on (direction 1) or back (-1), resting on a whole card.
    void pageBy(int direction);
    // A tap on a shown arrow pages that way.
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void scrollViewDidScroll(eng::ScrollView* view) override;
    void scrollViewDidZoom(eng::ScrollView*) override {}

    // Built pieces, for the tests and the built-in player.
    alertMenu* getBackMenu() const { return backMenu_; }
    normalMenu* getShopMenu() const { return shopMenu_; }
    MyMenu* getItemMenu() const { return itemMenu_; }
    eng::ScrollView* getScrollView() const { return scrollView_; }
    AlertLayer* getAlert() const { return alert_; }
    // The message that the player has not enough money for what they tried to buy.
    AlertLayer* getShortfall() const { return shortfall_; }
    eng::MenuItem* getStartItem() const { return startItem_; }
    eng::MenuItem* getEntry(int tag) const;
    eng::Sprite* getArrow(int tag) const;
    // The use control or price button on the page of `id`; nullptr when the page has none.
    virtual eng::MenuItem* controlOf(int id) const;
    bool isPriceButton(const eng::MenuItem* item) const;
    // Where page `index` starts in the scrolled container.
    float pageX(int index) const;
    int pageCount() const { return pageCount_; }
    numProcess* getCoinsNumber() const { return coinsNumber_; }
    numProcess* getJemsNumber() const { return jemsNumber_; }

    shopScene() = default;

  protected:
    // Builds the shop pages of `table`; the hooks below fill in what differs.
    bool initShop(const ShopTable& table);
    // The hooks of a shop; the hub has no pages, so it keeps these empty defaults.
    // The rows of this shop's table, in table order.
    virtual std::vector<ShopRow> readRows() { return {}; }
    // The picture of page `kind` (not yet added); nullptr when it cannot be made.
    virtual eng::Sprite* makePicture(int /*kind*/) { return nullptr; }
    virtual const char* descriptionOf(int /*kind*/) { return ""; }
    // Adds the use control of an owned item at `position` (in the container).
    virtual void addUseControl(int id, bool chosen, bool justBought, const eng::Vec2& position);
    // The database write of a purchase (made by the paying step, with the price).
    virtual std::optional<DBTool::Change> purchaseOf(int /*id*/) const { return std::nullopt; }
    // Writes a use toggle (chosen or not) to the database.
    virtual void recordUse(int /*id*/, bool /*chosen*/) {}

    // The yes of the purchase alert: checks and takes the price, puts the use control in the
    // price button's place, writes the database and the profile.
    void buyRemembered(eng::Ref* sender);
    // The use toggle: position 0 chosen, 1 not.
    void usingState(eng::Ref* sender);
    void refreshNumbers();
    void closeAlert();
    // Says which money is short, until its button closes it.
    void showShortfall(ShopPrice::Currency currency);
    // A button whose selected image is its frame tinted (166, 166, 166).
    static eng::MenuItemSprite* tintedButton(const char* frame, eng::MenuCallback callback);

    const ShopTable* table_ = nullptr;
    int coins_ = 0;
    int jems_ = 0;
    int buyingId_ = 0;
    int pageCount_ = 0;
    // Children of this layer's tree; the tree owns them.
    eng::Sprite* background_ = nullptr;
    alertMenu* backMenu_ = nullptr;
    normalMenu* shopMenu_ = nullptr;
    eng::SpriteBatchNode* captionBatch_ = nullptr;
    AlertLayer* alert_ = nullptr;
    AlertLayer* shortfall_ = nullptr;
    eng::MenuItem* startItem_ = nullptr;
    eng::ScrollView* scrollView_ = nullptr;
    eng::Layer* container_ = nullptr;
    MyMenu* itemMenu_ = nullptr;
    eng::SpriteBatchNode* panelBatch_ = nullptr;
    eng::SpriteBatchNode* pictureBatch_ = nullptr;
    eng::SpriteBatchNode* hudBatch_ = nullptr;
    numProcess* coinsNumber_ = nullptr;
    numProcess* jemsNumber_ = nullptr;

  private:
    void addPage(int index, const ShopRow* row);
    eng::MenuItem* makePriceButton(const ShopPrice& price);
    void addTitleBar();
    void addStatus();
    void addArrows();
    eng::Sprite* arrowAt(const eng::Vec2& point) const;
    void addCard(float x);

    eng::Sprite* tappedArrow_ = nullptr;  // the arrow a touch began on, a child of hudBatch_
};
