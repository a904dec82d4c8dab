// dayLoginLayer: the daily login reward of the five-day series. Each day of the series shows
// its card: collectable once the series has reached it, locked under a cover before, marked
// as taken once collected. Collecting pays the day's coins or jems, saves the profile and goes
// on to the main menu. A counted day pays once: when it was paid already, or nothing else can
// be collected, the layer goes on to the menu by itself after a moment (or at once on Back or
// a touch beside the cards). Back with a card to collect takes it and goes on. From the fifth
// day in a row on, the fifth card can be collected again every day.
#pragma once

#include "engine/Layer.h"

namespace eng {
class MenuItemSprite;
class Scene;
class SpriteBatchNode;
}  // namespace eng

class alertMenu;

class dayLoginLayer : public eng::Layer {
  public:
    static constexpr int kDays = 5;
    static constexpr int kFirstTag = 101;  // day i (0-based) has tag 101 + i
    static constexpr float kOpenSeconds = 0.2f;
    static constexpr float kCloseDelay = 0.2f;
    // How long the cards show when none can be collected, before the menu follows.
    static constexpr float kNothingToCollectSeconds = 1.5f;

    struct Reward {
        int coins;
        int jems;
    };
    // The reward of day 1 to 5 (by the item's tag 101 to 105); nothing for other tags.
    static Reward rewardOf(int tag);

    static eng::Scene* scene();
    static dayLoginLayer* create();
    bool init() override;
    ~dayLoginLayer() override;

    void getSeries_selector(eng::Ref* sender);
    void closeLayer_selector(float dt);
    void keyBackClicked() override;
    bool onTouchBegan(eng::Touch* touch) override;
    // Whether a card can still be collected on this visit.
    bool hasCollectable() const;
    // Whether the day the series last counted has been paid already.
    static bool paidForToday();

    // The pieces (tests and the built-in player).
    alertMenu* getMenu() const { return menu_; }
    eng::MenuItemSprite* getDayItem(int day) const;  // day 0 to 4
    eng::Node* getPlate(int day) const;

    dayLoginLayer() = default;

  private:
    alertMenu* menu_ = nullptr;
    eng::SpriteBatchNode* batch_ = nullptr;
    eng::MenuItemSprite* items_[kDays] = {};
    bool collected_ = false;
    bool leaving_ = false;

    void leave();
};
