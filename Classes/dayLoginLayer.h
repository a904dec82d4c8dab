// dayLoginLayer: the daily login reward of the five-day series. Each day of the series shows
// its card: collectable once the series has reached it, locked under a cover before, marked
// as taken once collected. Collecting pays the day's coins or jems, saves the profile and goes
// on to the main menu; the layer has no close button, it leaves only with a reward. From the
// fifth day in a row on, the fifth card can be collected again every day.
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
};
