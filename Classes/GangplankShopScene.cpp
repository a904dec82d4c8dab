// GangplankShopScene: the board pages (see the header).
#include "GangplankShopScene.h"

#include "DBTool.h"
#include "GangPlankSprite.h"
#include "OverlayPanel.h"
#include "RadioMenu.h"
#include "Selector.h"
#include "engine/Scene.h"

// Fills the shared shop pages with boards: prices from this table, ownership from DBTool, pictures
// and texts from GangPlankSprite. The use buttons live in a radio menu that init creates before it
// calls initShop. addUseControl tags each button with its board id, and both controlOf and
// boardUsingState rely on that tag, so it must stay equal to the id.
const ShopTable& GangplankShopScene::table() {
    static const ShopTable kTable{
        "Power board will make it much easier in the game for you",
        "banzi.pvr.ccz",
        9,
        0.7f,
        0.f,
        0.1f,
        1.f,
        0.2f,
        {{1, ShopPrice::Jems, 0},
         {2, ShopPrice::Jems, 0.02},
         {3, ShopPrice::Coins, 2},
         {4, ShopPrice::Jems, 0.03},
         {5, ShopPrice::Coins, 1.5},
         {6, ShopPrice::Coins, 10},
         {7, ShopPrice::Coins, 20},
         {8, ShopPrice::Jems, 0.77}},
    };
    return kTable;
}

GangplankShopScene* GangplankShopScene::create() {
    return eng::createAutoreleased<GangplankShopScene>();
}

eng::Scene* GangplankShopScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    GangplankShopScene* shop = create();
    if (!scene || !shop) return nullptr;
    scene->addChild(shop, 0, kBoardShopTag);
    return scene;
}

bool GangplankShopScene::init() {
    // The radio menu must exist before the pages put the owned boards' buttons in it.
    radio_ = RadioMenu::create();
    if (!radio_) return false;
    // The menu has no parent until container_ takes it, so this hold keeps it alive while initShop
    // runs; the release below balances it on both paths.
    radio_->retain();
    const bool built = initShop(table());
    if (built) {
        radio_->setPosition(0, 0);
        container_->addChild(radio_, 2);
        radio_->setTouchEnabled(true);
    }
    radio_->release();
    // Without a parent the menu will not outlive the release, so the pointer is cleared; controlOf
    // tests it before use.
    if (!built) radio_ = nullptr;
    return built;
}

std::vector<ShopRow> GangplankShopScene::readRows() {
    std::vector<ShopRow> rows;
    for (const Gangplank& g : DBTool::getdata()->getAllStateOfgangplankArray())
        rows.push_back({g.id, g.is_open, g.is_buy});
    return rows;
}

eng::Sprite* GangplankShopScene::makePicture(int kind) {
    return GangPlankSprite::gangPlankFactory(kind);
}

const char* GangplankShopScene::descriptionOf(int kind) {
    return GangPlankSprite::descriptionOf(kind);
}

void GangplankShopScene::addUseControl(int id, bool chosen, bool justBought,
                                       const eng::Vec2& position) {
    eng::Sprite* normal = OverlayPanel::frameSprite("pb_bt_nouse.png");
    eng::Sprite* selected = OverlayPanel::frameSprite("pb_bt_use.png");
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(
        normal, selected, menu_selector(this, &GangplankShopScene::boardUsingState));
    if (!item) return;
    item->setTag(id);
    item->setPosition(position);
    radio_->addChild(item);
    // A board just bought takes over as the one in use, so the menu's earlier choice is cleared
    // before this item is selected.
    if (justBought) radio_->setUnSelectedItem();
    if (chosen) {
        radio_->setSelectedItem(item);
        item->selected();
    }
}

eng::MenuItem* GangplankShopScene::controlOf(int id) const {
    // Buttons of owned boards sit in the radio menu, so it is searched first; for an id without a
    // button there, the base class looks among its own controls.
    if (radio_)
        if (auto* item = dynamic_cast<eng::MenuItem*>(radio_->getChildByTag(id))) return item;
    return shopScene::controlOf(id);
}

std::optional<DBTool::Change> GangplankShopScene::purchaseOf(int id) const {
    // Carries the same id, 1, 1 values that boardUsingState writes for a chosen board.
    return DBTool::Change{DBTool::Change::Kind::GangplankUse, id, 1, 1};
}

void GangplankShopScene::boardUsingState(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::MenuItem*>(sender);
    if (!item) return;
    DBTool::getdata()->updateGangplank_UseState(Gangplank{item->getTag(), 1, 1});
}
