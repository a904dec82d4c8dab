// RadioMenu: a group of buttons of which exactly one is the committed choice (the board in
// use). Pressing a button highlights it and shows the committed one unselected; sliding onto
// another button moves the highlight; lifting the finger over the highlighted button or over
// empty space commits and activates the highlight; lifting it over a different button
// abandons the choice and shows the committed button again. The menu itself is never tested
// for visibility or being enabled: the shop page hides it only together with its scene.
#pragma once

#include <climits>

#include "engine/Menu.h"

class RadioMenu : public eng::Menu {
  public:
    static constexpr int kPriority = INT_MIN;

    // Items ended by nullptr.
    static RadioMenu* create(eng::MenuItem* item, ...);
    static RadioMenu* create();

    // Commits `item` without changing how any item looks (the owner shows it selected).
    void setSelectedItem(eng::MenuItem* item) { selectedItem_ = item; }
    // Shows the committed item unselected; it stays committed.
    void setUnSelectedItem();
    eng::MenuItem* getCommittedItem() const { return selectedItem_; }
    eng::MenuItem* getHighlightedItem() const { return highlighted_; }

    int touchPriority() const override { return kPriority; }

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;
    void removeChild(eng::Node* child, bool cleanup = true) override;
    // Leaving the stage mid-touch abandons the choice; the committed item stays committed.
    void onExit() override;

    RadioMenu() = default;

  protected:
    // Enter on a button chooses it as a finger lifted on it would.
    void keyPressDown(eng::MenuItem* item) override;
    void keyPressUp() override;

  private:
    // Shows the committed item again after a choice was abandoned or cancelled.
    void restoreCommitted();
    // Back to waiting; the button that grew when pressed shrinks back.
    void finishTouch();

    eng::MenuItem* highlighted_ = nullptr;  // a child; the item under the finger
    eng::MenuItem* pressed_ = nullptr;      // a child; the item the touch began on (it grew)
};
