// gameInfoLayer: the information page of the main menu: one picture, "member.png", in the
// book's frame, with a close button. It opens from its horizontal centre line and takes no
// touches of its own.
#pragma once

#include "engine/Layer.h"
#include "engine/MenuItem.h"

class alertMenu;

class gameInfoLayer : public eng::Layer {
  public:
    static constexpr const char* kPicture = "member.png";

    static gameInfoLayer* create(eng::MenuCallback closeSelector, int tag);
    using eng::Layer::init;
    bool init(eng::MenuCallback closeSelector, int tag);
    ~gameInfoLayer() override;

    void moregameCallback(eng::Ref*) {}

    eng::MenuItem* getCloseButton() const { return close_; }
    alertMenu* getMenu() const { return menu_; }

    gameInfoLayer() = default;

  private:
    alertMenu* menu_ = nullptr;
    eng::MenuItem* close_ = nullptr;
};
