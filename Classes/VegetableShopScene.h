// VegetableShopScene: buys vegetable kinds with coins or jems and chooses which owned kinds a
// challenge game throws. One page per row of the vegetable table; kind 1 is every player's
// from the start and has no control.
#pragma once

#include "shopScene.h"

class VegetableShopScene : public shopScene {
  public:
    static VegetableShopScene* create();
    static const ShopTable& table();
    bool init() override;

    // The purchase alert's yes.
    void buy_vegetable(eng::Ref* sender) { buyRemembered(sender); }

  protected:
    std::vector<ShopRow> readRows() override;
    eng::Sprite* makePicture(int kind) override;
    const char* descriptionOf(int kind) override;
    std::optional<DBTool::Change> purchaseOf(int id) const override;
    void recordUse(int id, bool chosen) override;
};
