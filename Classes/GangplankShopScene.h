// GangplankShopScene: sells boards and picks the one the next game is played with. Exactly
// one owned board is in use; its button is the committed choice of a RadioMenu. Boards 2 to
// 5 are single-use (the next challenge game consumes them and board 1 is back in use), 6 to
// 8 stay owned, board 9 is only shown.
#pragma once

#include "shopScene.h"

class RadioMenu;

class GangplankShopScene : public shopScene {
  public:
    static GangplankShopScene* create();
    static eng::Scene* scene();
    static const ShopTable& table();
    bool init() override;

    // The purchase alert's yes.
    void buy_gangplank(eng::Ref* sender) { buyRemembered(sender); }
    // A use button: that board is in use, every other is not.
    void boardUsingState(eng::Ref* sender);

    RadioMenu* getRadioMenu() const { return radio_; }
    eng::MenuItem* controlOf(int id) const override;

  protected:
    std::vector<ShopRow> readRows() override;
    eng::Sprite* makePicture(int kind) override;
    const char* descriptionOf(int kind) override;
    void addUseControl(int id, bool chosen, bool justBought, const eng::Vec2& position) override;
    std::optional<DBTool::Change> purchaseOf(int id) const override;

  private:
    RadioMenu* radio_ = nullptr;  // a child of the scrolled container
};
