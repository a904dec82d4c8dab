// ParallaxNode: places each child at offset + (ratio - 1) x the node's absolute position,
// so a child with ratio r appears to move r times as fast as the node.
#include "engine/ParallaxNode.h"

#include <algorithm>

#include "engine/Log.h"

namespace eng {

ParallaxNode* ParallaxNode::create() {
    return createAutoreleased<ParallaxNode>();
}

void ParallaxNode::addChild(Node* child, int zOrder, const Vec2& ratio, const Vec2& offset) {
    if (!child) {
        ENG_ASSERT(false, "Argument must be non-nil");
        return;
    }
    if (child->getParent()) {
        ENG_ASSERT(false, "child already added. It can't be added again");
        return;
    }
    entries_.push_back({child, ratio, offset});
    Node::addChild(child, zOrder, child->getTag());
    updateChildPositions();
}

void ParallaxNode::addChild(Node* child, int zOrder, int tag) {
    ENG_ASSERT(false, "ParallaxNode: use addChild(child, z, ratio, offset) instead");
    if (!child || child->getParent()) return;
    entries_.push_back({child, Vec2(1.f, 1.f), child->getPosition()});
    Node::addChild(child, zOrder, tag);
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [child](const ParallaxEntry& e) { return e.child == child; }),
                   entries_.end());
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    entries_.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

Vec2 ParallaxNode::absolutePosition() const {
    Vec2 p = position_;
    for (const Node* n = parent_; n; n = n->getParent()) p += n->getPosition();
    return p;
}

void ParallaxNode::updateChildPositions() {
    Vec2 pos = absolutePosition();
    for (const ParallaxEntry& e : entries_)
        e.child->setPosition(
            Vec2(-pos.x + pos.x * e.ratio.x + e.offset.x, -pos.y + pos.y * e.ratio.y + e.offset.y));
}

void ParallaxNode::setPosition(const Vec2& p) {
    Node::setPosition(p);
    // Also without drawing (headless simulation), so the children's places can be read.
    updateChildPositions();
}

void ParallaxNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    updateChildPositions();
    Node::visit(renderer, parentTransform);
}

}  // namespace eng
