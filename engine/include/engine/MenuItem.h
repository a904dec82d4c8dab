// Menu items: the buttons a Menu finds under a touch. activate() calls the item's callback
// with the item as sender (the game reads its tag). Image items show their normal, selected
// or disabled image; a toggle item cycles through its sub-items.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace eng {

using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
  public:
    static MenuItem* create(MenuCallback callback = {});
    bool init(MenuCallback callback);
    bool init() override { return init(MenuCallback{}); }

    // Calls the callback when enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    // The item's rectangle in its parent's space (scale and rotation left out).
    Rect rect() const;

  public:
    MenuItem() = default;

  protected:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Images as nodes: the normal image is always needed; without a selected (disabled) image
// the normal one shows in that state.
class MenuItemSprite : public MenuItem {
  public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  MenuCallback callback = {});
    static MenuItemSprite* create(Node* normal, Node* selected, MenuCallback callback);
    using MenuItem::init;
    bool init(Node* normal, Node* selected, Node* disabled, MenuCallback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  public:
    MenuItemSprite() = default;

  protected:
    void replaceImage(Node*& slot, Node* image, int zOrder);
    void updateImagesVisibility();
    Node* normal_ = nullptr;  // children of the item
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// Image files: sprites made from the files (a missing file is logged and the item fails).
class MenuItemImage : public MenuItemSprite {
  public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 MenuCallback callback = {});
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, MenuCallback callback = {});
    bool initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                       const std::string& disabledFile, MenuCallback callback);

  public:
    MenuItemImage() = default;

  protected:
};

// A label (any node) as the button: it grows a little while pressed and greys out while
// disabled.
class MenuItemLabel : public MenuItem {
  public:
    static MenuItemLabel* create(Node* label, MenuCallback callback = {});
    using MenuItem::init;
    bool init(Node* label, MenuCallback callback);
    Node* getLabel() const { return label_; }
    void setLabel(Node* label);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  public:
    MenuItemLabel() = default;

  protected:
    Node* label_ = nullptr;  // child
    float originalScale_ = 1.f;
    Color3B colorBeforeDisabled_;
    Color3B disabledColor_{126, 126, 126};
};

// Shows one of its sub-items; activating moves to the next one, then calls back.
class MenuItemToggle : public MenuItem {
  public:
    // Sub-items ended by nullptr.
    static MenuItemToggle* createWithCallback(MenuCallback callback, MenuItem* item, ...);
    static MenuItemToggle* create(MenuItem* item);
    static MenuItemToggle* create(MenuCallback callback, const std::vector<MenuItem*>& items);
    using MenuItem::init;
    bool init(MenuCallback callback, const std::vector<MenuItem*>& items);
    ~MenuItemToggle() override;

    void addSubItem(MenuItem* item);
    const std::vector<MenuItem*>& getSubItems() const { return subItems_; }
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return selectedIndex_; }
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  public:
    MenuItemToggle() = default;

  protected:
    std::vector<MenuItem*> subItems_;  // retained; the selected one is also the child
    unsigned selectedIndex_ = 0;
    MenuItem* shown_ = nullptr;  // the selected sub-item while it is our child
};

}  // namespace eng
