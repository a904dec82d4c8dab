// PropsShopScene: the prop pages (see the header).
#include "PropsShopScene.h"

#include "DBTool.h"
#include "ballSprite.h"

// Supplies the prop-specific parts of the shared shop scene: the page's table, the rows read from
// the database, the ball pictures and texts, and the two kinds of database write. init() hands the
// table to initShop(), and the overrides answer for one ball kind or id at a time.
const ShopTable& PropsShopScene::table() {
    static const ShopTable kTable{
        "Learn amazing spells?",
        nullptr,
        4,
        0.7f,
        0.5f,
        0.065f,  // clear of the turning ball's box (1.41 times as wide at 45 degrees), room for
                 // text
        1.8f,
        0.2f,
        {{1, ShopPrice::Coins, 40},
         {2, ShopPrice::Jems, 0.3},
         {3, ShopPrice::Jems, 0.5},
         {4, ShopPrice::Coins, 15}},
    };
    return kTable;
}

PropsShopScene* PropsShopScene::create() {
    return eng::createAutoreleased<PropsShopScene>();
}

bool PropsShopScene::init() {
    return initShop(table());
}

std::vector<ShopRow> PropsShopScene::readRows() {
    std::vector<ShopRow> rows;
    for (const PropsBall& p : DBTool::getdata()->getAllStateOfpropsArray())
        rows.push_back({p.id, p.is_open, p.is_buy});
    return rows;
}

eng::Sprite* PropsShopScene::makePicture(int kind) {
    return ballSprite::ballFactory(kind);
}

const char* PropsShopScene::descriptionOf(int kind) {
    return ballSprite::descriptionOf(kind);
}

// Only describes the write; nothing reaches the database here.
std::optional<DBTool::Change> PropsShopScene::purchaseOf(int id) const {
    return DBTool::Change{DBTool::Change::Kind::Props, id, 0, 0};
}

void PropsShopScene::recordUse(int id, bool chosen) {
    // Writes the row directly. Choosing ball 3 stores {3, 1, 1} and dropping it {3, 0, 1}: only
    // the middle value follows the choice.
    DBTool::getdata()->updateProps_BuyState(PropsBall{id, chosen ? 1 : 0, 1});
}
