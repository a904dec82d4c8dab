// VegetableShopScene: the vegetable pages (see the header).
#include "VegetableShopScene.h"

#include "DBTool.h"
#include "VegetableSprite.h"

// Built on the first call and handed out by reference, so later calls see the same table. The
// price rows run from kind 2 to kind 14, and some jem prices are fractions, such as 0.25 for kind
// 12.
const ShopTable& VegetableShopScene::table() {
    static const ShopTable kTable{
        "Rescue the jailed veggies\nto grow your veggie army?",
        "shucai1.png",
        0,
        0.64f,
        0.f,
        0.02f,
        1.4f,
        0.2f,
        {{2, ShopPrice::Coins, 2},
         {3, ShopPrice::Coins, 3},
         {4, ShopPrice::Coins, 5},
         {5, ShopPrice::Coins, 8},
         {6, ShopPrice::Coins, 12},
         {7, ShopPrice::Coins, 17},
         {8, ShopPrice::Coins, 23},
         {9, ShopPrice::Coins, 30},
         {10, ShopPrice::Coins, 50},
         {11, ShopPrice::Jems, 0.1},
         {12, ShopPrice::Jems, 0.25},
         {13, ShopPrice::Jems, 0.2},
         {14, ShopPrice::Jems, 0.6}},
    };
    return kTable;
}

VegetableShopScene* VegetableShopScene::create() {
    return eng::createAutoreleased<VegetableShopScene>();
}

bool VegetableShopScene::init() {
    return initShop(table());
}

// Keeps the order in which DBTool returns the vegetables.
std::vector<ShopRow> VegetableShopScene::readRows() {
    std::vector<ShopRow> rows;
    for (const Vegetable& v : DBTool::getdata()->getAllStateOfvegetableArray())
        rows.push_back({v.id, v.is_open, v.is_buy});
    return rows;
}

eng::Sprite* VegetableShopScene::makePicture(int kind) {
    VegetableSprite* vegetable = VegetableSprite::vegetableFactory(kind);
    // The factory gives null for an unknown kind or a missing first frame, and that null is passed
    // on. setArray loads the frames and starts their timer, so the picture on the page is
    // animated.
    if (vegetable) vegetable->setArray(kind);
    return vegetable;
}

const char* VegetableShopScene::descriptionOf(int kind) {
    return VegetableSprite::descriptionOf(kind);
}

std::optional<DBTool::Change> VegetableShopScene::purchaseOf(int id) const {
    return DBTool::Change{DBTool::Change::Kind::Vegetable, id, 0, 0};
}

// The last value is 1 whether or not the kind is chosen: recordUse(5, false) writes {5, 0, 1}, so
// putting a kind aside changes only the middle value.
void VegetableShopScene::recordUse(int id, bool chosen) {
    DBTool::getdata()->updateVegetable_BuyState(Vegetable{id, chosen ? 1 : 0, 1});
}
