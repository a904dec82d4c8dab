// BuyInfoLayer: the modal pieces every overlay is made of. Here live the three menus with
// fixed touch priorities:
//  - alertMenu: the buttons of every modal overlay, asked before any other handler; a
//    pressed button shrinks a little;
//  - normalMenu: the shop hub's buttons, asked right after alertMenu; no press animation;
//  - missionSelMenu: the mode, world and level choosers, asked after the ordinary touch
//    handlers (a play or map layer below 128 gets the touch first); a pressed item grows.
// The modal pieces join them here:
//  - AlertLayer: a short message with one or two picture buttons, modal while it is shown.
//    It never removes itself: its owner keeps it and removes it in a button's handler;
//  - EatTouchLayer: a veil that takes every touch (alone, or with a line of yellow hint);
//  - createMissionLayer: one level icon of a world's level grid.
//
// Handlers are (target, member function taking the sender) pairs, as everywhere in the game;
// each maker also takes ready callbacks. AlertLayer's variants:
//   create(target, selector, image, text)                 one button at (W/2, 0.3 H)
//   create(target, selector, image, text, colour)         the same with large coloured text
//   create(target, first, second, text, firstImage, secondImage)
//                                                         first at the panel's right end,
//                                                         second at its left end
// createMissionLayer returns the icon's button (already in `menu`), or nullptr when the
// button could not be made.
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "PriorityMenu.h"
#include "Selector.h"
#include "engine/LayerColor.h"
#include "engine/Types.h"

namespace eng {
class Label;
class MenuItemSprite;
class Sprite;
class SpriteBatchNode;
}  // namespace eng

class alertMenu : public PriorityMenuOf<alertMenu> {
  public:
    static constexpr int kPriority = INT_MIN;

    int touchPriority() const override { return kPriority; }
    const PressStyle& pressStyle() const override;

    alertMenu() = default;
};

class normalMenu : public PriorityMenuOf<normalMenu> {
  public:
    static constexpr int kPriority = INT_MIN + 1;

    int touchPriority() const override { return kPriority; }
    const PressStyle& pressStyle() const override;

    normalMenu() = default;
};

class missionSelMenu : public PriorityMenuOf<missionSelMenu> {
  public:
    static constexpr int kPriority = 128;

    int touchPriority() const override { return kPriority; }
    const PressStyle& pressStyle() const override;

    missionSelMenu() = default;
};

// A colour layer over the whole window that claims and swallows every touch at the lowest
// priority; the buttons of the overlay it belongs to register later and are asked first.
class EatTouchLayer : public eng::LayerColor {
  public:
    static constexpr int kPriority = INT_MIN;

    static EatTouchLayer* create(const eng::Color4B& colour);
    // The hint veil: always RGB (10, 10, 10) at opacity 150, whatever `colour` says, with a
    // panel strip and `text` in yellow across the middle.
    static EatTouchLayer* create(const eng::Color4B& colour, const char* text);
    using eng::LayerColor::init;
    bool init(const eng::Color4B& colour);
    bool init(const eng::Color4B& colour, const char* text);

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(eng::Touch* touch) override;
    // As for touches, so for keys: while shown, no menu under it holds or shares them.
    KeyAnswer keyAnswer() const override;

    eng::Label* getText() const { return text_; }

    EatTouchLayer() = default;

  private:
    eng::Label* text_ = nullptr;  // hint variant only; a child of the layer
};

class AlertLayer : public eng::Layer {
  public:
    // Asked right after the lowest priority (its own menu and touch eater).
    static constexpr int kPriority = INT_MIN + 1;

    static AlertLayer* create(eng::MenuCallback selector, const char* image, const char* text);
    static AlertLayer* create(eng::MenuCallback selector, const char* image, const char* text,
                              const eng::Color3B& colour);
    static AlertLayer* create(eng::MenuCallback first, eng::MenuCallback second, const char* text,
                              const char* firstImage, const char* secondImage);
    // The target may be of a class derived from the handlers' class (a level passing a
    // handler of its world).
    template <class Target, class T>
    static AlertLayer* create(Target* target, void (T::*selector)(eng::Ref*), const char* image,
                              const char* text) {
        return create(menu_selector<T>(target, selector), image, text);
    }
    template <class Target, class T>
    static AlertLayer* create(Target* target, void (T::*selector)(eng::Ref*), const char* image,
                              const char* text, const eng::Color3B& colour) {
        return create(menu_selector<T>(target, selector), image, text, colour);
    }
    template <class Target, class T>
    static AlertLayer* create(Target* target, void (T::*first)(eng::Ref*),
                              void (T::*second)(eng::Ref*), const char* text,
                              const char* firstImage, const char* secondImage) {
        return create(menu_selector<T>(target, first), menu_selector<T>(target, second), text,
                      firstImage, secondImage);
    }

    using eng::Layer::init;
    bool init(eng::MenuCallback selector, const char* image, const char* text);
    bool init(eng::MenuCallback selector, const char* image, const char* text,
              const eng::Color3B& colour);
    bool init(eng::MenuCallback first, eng::MenuCallback second, const char* text,
              const char* firstImage, const char* secondImage);

    bool onTouchBegan(eng::Touch* touch) override;

    alertMenu* getMenu() const { return menu_; }
    eng::Label* getText() const { return text_; }
    eng::LayerColor* getVeil() const { return veil_; }
    // One-button variants: the button; two-button variant: first (right) and second (left).
    eng::MenuItemSprite* getFirstButton() const { return first_; }
    eng::MenuItemSprite* getSecondButton() const { return second_; }
    // The two ends of the panel strip.
    eng::Sprite* getLeftEnd() const { return leftEnd_; }
    eng::Sprite* getRightEnd() const { return rightEnd_; }
    int getTileCount() const { return tiles_; }

    AlertLayer() = default;

  private:
    // Eater, opening veil, batch and panel strip; false when the panel atlas is missing.
    bool buildFrame();
    void addText(const char* text, bool large, const eng::Color3B& colour);
    bool addButtons(eng::MenuItemSprite* first, eng::MenuItemSprite* second);

    // Children of the layer's tree; the tree owns them.
    eng::LayerColor* veil_ = nullptr;
    eng::SpriteBatchNode* batch_ = nullptr;
    alertMenu* menu_ = nullptr;
    eng::Label* text_ = nullptr;
    eng::MenuItemSprite* first_ = nullptr;
    eng::MenuItemSprite* second_ = nullptr;
    eng::Sprite* leftEnd_ = nullptr;
    eng::Sprite* rightEnd_ = nullptr;
    int tiles_ = 0;
};

// One level icon: the button (tagged with the level id) into `menu`, its number, lock and
// star bar into `batch` (a batch of the panel atlas). A level whose state is not 1 is shown
// greyed out with a lock and does not respond.
eng::MenuItemSprite* createMissionLayer(eng::MenuCallback selector, eng::SpriteBatchNode* batch,
                                        PriorityMenu* menu, const char* image, int index,
                                        const eng::Vec2& position, int state, int levelId);
template <class Target, class T>
eng::MenuItemSprite* createMissionLayer(Target* target, eng::SpriteBatchNode* batch,
                                        PriorityMenu* menu, void (T::*selector)(eng::Ref*),
                                        const char* image, int index, const eng::Vec2& position,
                                        int state, int levelId) {
    return createMissionLayer(menu_selector<T>(target, selector), batch, menu, image, index,
                              position, state, levelId);
}
