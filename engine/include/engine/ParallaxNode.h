// ParallaxNode: children that move by a fraction (their ratio) of the parallax node's
// movement, each placed at its own offset. The entries are open to subclasses so one
// child's offset can be shifted on its own (drifting clouds).
#pragma once

#include <vector>

#include "engine/Node.h"

namespace eng {

struct ParallaxEntry {
    Node* child;  // also a child of the node
    Vec2 ratio;
    Vec2 offset;
};

class ParallaxNode : public Node {
  public:
    static ParallaxNode* create();

    void addChild(Node* child, int zOrder, const Vec2& ratio, const Vec2& offset);
    // Without a ratio: logged; the child moves with the node (ratio 1) from where it is.
    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    // Also places the children, so their positions are right without drawing.
    void setPosition(const Vec2& p) override;
    using Node::setPosition;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    std::vector<ParallaxEntry>& getParallaxArray() { return entries_; }
    const std::vector<ParallaxEntry>& getParallaxArray() const { return entries_; }
    // Places the children for the node's current position (visit() does it every frame).
    void updateChildPositions();

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

  public:
    ParallaxNode() = default;

  protected:
    Vec2 absolutePosition() const;
    std::vector<ParallaxEntry> entries_;
};

}  // namespace eng
