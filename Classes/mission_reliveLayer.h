// mission_reliveLayer: the revive offer shown the moment the last heart is lost, in both
// modes. It shows the player's jems, a five-second countdown, a revive button and a skip
// button; skipping or letting the time run out leads the scene on to its result, reviving
// is the scene's own action, and a revive the player cannot pay for says "Not enough jems!".
// The first offer the player can pay for is a guided one: no countdown, a finger on the
// revive button and the skip button greyed out. Until then offers run as ordinary ones.
// The layer has no touch handler: only its buttons respond.
#pragma once

#include "OverlayPanel.h"
#include "Selector.h"
#include "engine/Layer.h"

namespace eng {
class MenuItem;
class ProgressTimer;
class Sprite;
}  // namespace eng

class alertMenu;
class numProcess;

class mission_reliveLayer : public eng::Layer {
  public:
    static constexpr int kCountdownTag = 2130;
    static constexpr int kJemDisplayTag = 999;
    static constexpr int kShortfallTag = 2131;  // the "Not enough jems!" alert
    static constexpr int kReviveCost = 15;
    static constexpr float kCountdownSeconds = 5.f;
    // The store's flag: the guided first offer was shown.

    // `timeoutSelector` receives the countdown bar; `spareSelector` and `id` are kept for
    // the callers' symmetry and not used.
    static mission_reliveLayer* create(eng::MenuCallback skipSelector, NodeCallback timeoutSelector,
                                       eng::MenuCallback useSelector,
                                       eng::MenuCallback spareSelector, int id);
    template <class T>
    static mission_reliveLayer* create(T* target, void (T::*skipSelector)(eng::Ref*),
                                       void (T::*timeoutSelector)(eng::Node*),
                                       void (T::*useSelector)(eng::Ref*),
                                       void (T::*spareSelector)(eng::Ref*), int id) {
        return create(menu_selector(target, skipSelector),
                      callfuncN_selector(target, timeoutSelector),
                      menu_selector(target, useSelector), menu_selector(target, spareSelector), id);
    }
    using eng::Layer::init;
    bool init(eng::MenuCallback skipSelector, NodeCallback timeoutSelector,
              eng::MenuCallback useSelector, eng::MenuCallback spareSelector, int id);

    bool isGuided() const { return guided_; }
    alertMenu* getMenu() const { return menu_; }
    eng::MenuItem* getReviveItem() const { return revive_; }
    eng::MenuItem* getSkipItem() const { return skip_; }
    eng::ProgressTimer* getCountdown() const { return countdown_; }
    eng::Sprite* getFinger() const { return finger_; }
    numProcess* getJemDisplay() const { return jemDisplay_; }
    // Tells the player why the revive did not happen.
    void showNotEnoughJems();
    const OverlayPanel::Strip& getPanel() const { return strip_; }

    mission_reliveLayer() = default;

  private:
    // Children of the layer's tree; the tree owns them.
    alertMenu* menu_ = nullptr;
    eng::MenuItem* revive_ = nullptr;
    eng::MenuItem* skip_ = nullptr;
    eng::ProgressTimer* countdown_ = nullptr;
    eng::Sprite* finger_ = nullptr;
    numProcess* jemDisplay_ = nullptr;
    bool guided_ = false;
    OverlayPanel::Strip strip_;
};
