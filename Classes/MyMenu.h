// MyMenu: the buy buttons inside a scrolling shop page. Only a touch that begins inside the
// page's visible rectangle (window coordinates) is claimed, so a drag elsewhere goes to the
// scroll view beneath. A pressed button grows a little; a fast sideways move (the page is
// being scrolled) puts it back to its size at once, but the press stays alive and the
// release still buys.
#pragma once

#include "PriorityMenu.h"

class MyMenu : public PriorityMenu {
  public:
    static constexpr int kPriority = 0;
    // A move farther than this sideways in one step reads as scrolling.
    static constexpr float kScrollStep = 25.f;

    // An empty menu; items are added afterwards.
    static MyMenu* create(const eng::Rect& rect);

    void setTouchRect(const eng::Rect& rect) { rect_ = rect; }
    const eng::Rect& getTouchRect() const { return rect_; }

    int touchPriority() const override { return kPriority; }
    const PressStyle& pressStyle() const override;

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

    MyMenu() = default;

  protected:
    // Keys reach the buttons inside the visible page, and those of the pages its scroll view
    // can bring there (the menu scrolls to them when the focus moves there).
    bool canFocus(const eng::MenuItem* item) const override;

  private:
    eng::Rect rect_;
};
