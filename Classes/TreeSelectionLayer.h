// TreeSelectionLayer: what the challenge stage selection and the mission world selection
// share: four trees over a sky with drifting clouds, one per stage or world, each with a
// touchable name plate, a lock while it is closed, and a back button in the corner. The two
// screens differ only in what a tree means and what touching it does. The back button sits
// in the trees' own menu, so that the arrow keys and a gamepad move between all five
// buttons of the screen and Back presses it.
#pragma once

#include <array>
#include <string>

#include "Selector.h"
#include "engine/Layer.h"
#include "engine/Types.h"

namespace eng {
class MenuItem;
class Sprite;
class SpriteBatchNode;
}  // namespace eng

class missionSelMenu;
class ParallaxNodeExtras;

class TreeSelectionLayer : public eng::Layer {
  public:
    static constexpr int kTreeCount = 4;
    static constexpr int kBackTag = 100;
    static constexpr const char* kTreeAtlas = "selv.plist";
    static constexpr const char* kBackground = "selv_bg.pvr.ccz";
    // Tint of a closed tree.
    static constexpr eng::Color3B kClosedTint{166, 166, 166};

    // One tree as built; the sprites are children of the layer's tree (not owned here).
    struct Tree {
        int tag = 0;
        eng::Sprite* trunk = nullptr;
        eng::Sprite* crown = nullptr;
        eng::Sprite* plate = nullptr;  // the item's picture
        eng::Sprite* glow = nullptr;   // behind the plate
        eng::Sprite* name = nullptr;
        eng::MenuItem* item = nullptr;
        eng::Sprite* lock = nullptr;  // only on trees 2 to 4
        eng::Sprite* bonus = nullptr;  // the BONUS word and its stars, over the plate
        eng::Sprite* badge = nullptr;
    };

    const Tree& tree(int index) const { return trees_[static_cast<size_t>(index)]; }
    missionSelMenu* getTreeMenu() const { return treeMenu_; }
    eng::MenuItem* getBackItem() const { return backItem_; }
    ParallaxNodeExtras* getClouds() const { return clouds_; }
    const std::array<eng::Sprite*, 3>& getCloudSprites() const { return cloudSprites_; }

    // The lock's resting place on its crown (tree index 1 to 3; the first has none).
    static eng::Vec2 lockPlace(int index, const eng::Sprite* crown);

    // Moves the clouds on: the node drifts right, a cloud past the right edge starts again
    // two screens to the left.
    void update(float dt) override;

  protected:
    TreeSelectionLayer() = default;

    // The background, the back button (calling `back`) and the clouds; false when the
    // layer cannot be made.
    bool initSelection(eng::MenuCallback back);
    void addcould();
    // The four trees, each plate calling `choose` with its item (tag = tags[i]); the stage
    // selection's trees 2 to 4 carry bonus badges.
    void addTrees(const std::array<int, kTreeCount>& tags, eng::MenuCallback choose, bool badges);
    // Shows or hides the lock of tree `index` and greys or clears its crown, plate and item.
    void setTreeClosed(int index, bool closed);

    // The modal messages of the two screens: one button under a text (in `colour` when
    // given), or a question with yes at the right and no at the left.
    static eng::Layer* messageAlert(eng::MenuCallback press, const char* button,
                                    const std::string& text, const eng::Color3B* colour = nullptr);
    static eng::Layer* questionAlert(eng::MenuCallback yes, eng::MenuCallback no,
                                     const std::string& text);

    // The tree batch node (atlas "selv.png").
    eng::SpriteBatchNode* treeBatch_ = nullptr;

  private:
    std::array<Tree, kTreeCount> trees_{};
    missionSelMenu* treeMenu_ = nullptr;
    eng::MenuItem* backItem_ = nullptr;
    ParallaxNodeExtras* clouds_ = nullptr;
    std::array<eng::Sprite*, 3> cloudSprites_{};
};
