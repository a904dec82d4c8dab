// reward_Layer: a one-button message panel with a yellow text, shown over the mission win
// layer to announce a level's reward (or what it takes to get it). It has no veil and no
// touch handler: its owner disables its own menus while it is shown and removes it in the
// button's handler, which receives the button (carrying `tag`) as sender.
//   create(target, text, buttonImage, selector, tag)
#pragma once

#include "OverlayPanel.h"
#include "Selector.h"
#include "engine/Layer.h"

namespace eng {
class Label;
class MenuItemSprite;
}  // namespace eng

class alertMenu;

class reward_Layer : public eng::Layer {
  public:
    static reward_Layer* create(const char* text, const char* buttonImage,
                                eng::MenuCallback selector, int tag);
    template <class Target, class T>
    static reward_Layer* create(Target* target, const char* text, const char* buttonImage,
                                void (T::*selector)(eng::Ref*), int tag) {
        return create(text, buttonImage, menu_selector<T>(target, selector), tag);
    }
    using eng::Layer::init;
    bool init(const char* text, const char* buttonImage, eng::MenuCallback selector, int tag);

    alertMenu* getMenu() const { return menu_; }
    eng::MenuItemSprite* getButton() const { return button_; }
    eng::Label* getText() const { return text_; }
    const OverlayPanel::Strip& getPanel() const { return panel_; }

    reward_Layer() = default;

  private:
    // Children of the layer's tree; the tree owns them.
    alertMenu* menu_ = nullptr;
    eng::MenuItemSprite* button_ = nullptr;
    eng::Label* text_ = nullptr;
    OverlayPanel::Strip panel_;
};
