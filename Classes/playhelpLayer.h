// playhelpLayer: the how-to-play book of the main menu: six pages side by side in a
// horizontal strip, turned by a swipe of more than 50 points or by the two arrows, a row of
// six dots showing the page, and a close button. The back arrow is hidden exactly on the
// first page, the forward arrow exactly on the last, and exactly one dot is lit: the page's.
// The book takes touches at priority 1 without swallowing them, so its buttons (asked first)
// still get theirs.
//
// The book's frame (two ends and tiles of "help.pvr.ccz") and its close button are shared
// with the information page: buildHelpFrame.
#pragma once

#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"

namespace eng {
class Sprite;
class SpriteBatchNode;
}  // namespace eng

class alertMenu;

// The frame's two ends (in `batch`) and the close button (tagged `tag`, calling `close`) in a
// new alertMenu added to `owner` at z-order 2.
struct HelpFrame {
    eng::Sprite* left = nullptr;
    eng::Sprite* right = nullptr;
    eng::MenuItemSprite* close = nullptr;
    alertMenu* menu = nullptr;
};
HelpFrame buildHelpFrame(eng::Node* owner, eng::SpriteBatchNode* batch, eng::MenuCallback close,
                         int tag);

class playhelpLayer : public eng::Layer, public eng::ScrollViewDelegate {
  public:
    static constexpr int kPages = 6;
    static constexpr int kBackArrowTag = 7;
    static constexpr int kForwardArrowTag = 8;
    static constexpr int kTouchPriority = 1;
    static constexpr float kSwipeDistance = 50.f;

    // `closeSelector` is called with the close button, which carries `tag`.
    static playhelpLayer* create(eng::MenuCallback closeSelector, int tag);
    using eng::Layer::init;
    bool init(eng::MenuCallback closeSelector, int tag);
    ~playhelpLayer() override;

    // One page on: forward for a negative distance, back otherwise.
    void adjustScrollView(float distance);
    void selectSelector(eng::Ref* sender);

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;
    void scrollViewDidScroll(eng::ScrollView*) override {}
    void scrollViewDidZoom(eng::ScrollView*) override {}

    int getPage() const { return page; }
    eng::MenuItem* getBackArrow() const { return back_; }
    eng::MenuItem* getForwardArrow() const { return forward_; }
    eng::MenuItem* getCloseButton() const { return close_; }
    alertMenu* getMenu() const { return menu_; }
    eng::ScrollView* getScrollView() const { return scroll_; }
    const HelpFrame& getFrame() const { return frame_; }
    // Dot 1 to 6.
    eng::Sprite* getDot(int page) const;
    // Does the dot show the lit frame?
    bool isDotLit(int page) const;

    playhelpLayer() = default;

  private:
    void lightDot(int page, bool lit);

    int page = 1;
    eng::Vec2 swipeStart_;
    eng::ScrollView* scroll_ = nullptr;
    eng::SpriteBatchNode* frameBatch_ = nullptr;
    HelpFrame frame_;
    alertMenu* menu_ = nullptr;
    eng::MenuItem* back_ = nullptr;
    eng::MenuItem* forward_ = nullptr;
    eng::MenuItem* close_ = nullptr;
    // The frames copied onto the dots, retained for the book's life.
    eng::Sprite* litDot_ = nullptr;
    eng::Sprite* plainDot_ = nullptr;
};
