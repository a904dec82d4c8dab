// PropsShopScene: sells the four prop-ball kinds and chooses which owned ones may fall in a
// challenge game.
#pragma once

#include "shopScene.h"

class PropsShopScene : public shopScene {
  public:
    static PropsShopScene* create();
    static const ShopTable& table();
    bool init() override;

    // The purchase alert's yes.
    void buy_props(eng::Ref* sender) { buyRemembered(sender); }

  protected:
    std::vector<ShopRow> readRows() override;
    eng::Sprite* makePicture(int kind) override;
    const char* descriptionOf(int kind) override;
    std::optional<DBTool::Change> purchaseOf(int id) const override;
    void recordUse(int id, bool chosen) override;
};
