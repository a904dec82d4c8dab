// PauseLayer: the overlay of a paused game. It darkens the scene, eats every touch its own
// buttons do not take, and offers resume, restart, back to the menu and the two switches
// for sound effects and music, on a panel sized to hold them. The switches change the profile at
// once (stored with the next save); the other three buttons call the owning game scene, which
// builds the layer once, hidden and with touches off, and shows it on pause.
#pragma once

#include "OverlayPanel.h"
#include "Selector.h"
#include "engine/Layer.h"

namespace eng {
class LayerColor;
class MenuItemToggle;
}  // namespace eng

class alertMenu;

class PauseLayer : public eng::Layer {
  public:
    static constexpr int kTouchPriority = 0;

    // `mode` is the restart button's tag: the level id of a mission, the stage of a
    // challenge game; the owner's restart handler reads it from the sender.
    static PauseLayer* create(eng::MenuCallback resumeSelector, eng::MenuCallback menuSelector,
                              eng::MenuCallback restartSelector, int mode);
    template <class T>
    static PauseLayer* create(T* target, void (T::*resumeSelector)(eng::Ref*),
                              void (T::*menuSelector)(eng::Ref*),
                              void (T::*restartSelector)(eng::Ref*), int mode) {
        return create(menu_selector(target, resumeSelector), menu_selector(target, menuSelector),
                      menu_selector(target, restartSelector), mode);
    }

    using eng::Layer::init;
    bool init(eng::MenuCallback resumeSelector, eng::MenuCallback menuSelector,
              eng::MenuCallback restartSelector, int mode);

    void sound_control(eng::Ref* sender);
    void music_control(eng::Ref* sender);

    bool onTouchBegan(eng::Touch* touch) override;

    // The built pieces (tests and the built-in player find the buttons here).
    alertMenu* getMenu() const { return menu_; }
    eng::MenuItem* getResumeItem() const { return resume_; }
    eng::MenuItem* getRestartItem() const { return restart_; }
    eng::MenuItem* getMenuItem() const { return back_; }
    eng::MenuItemToggle* getSoundToggle() const { return sound_; }
    eng::MenuItemToggle* getMusicToggle() const { return music_; }
    // The panel the buttons sit on.
    const OverlayPanel::Strip& getPanel() const { return strip_; }

    PauseLayer() = default;

  private:
    // Children of the layer's tree; the tree owns them.
    alertMenu* menu_ = nullptr;
    eng::MenuItem* resume_ = nullptr;
    eng::MenuItem* restart_ = nullptr;
    eng::MenuItem* back_ = nullptr;
    eng::MenuItemToggle* sound_ = nullptr;
    eng::MenuItemToggle* music_ = nullptr;
    OverlayPanel::Strip strip_;
};
