// ParallaxNodeExtras: a parallax node whose children can be shifted one by one, so a
// background can drift a single cloud without moving the rest.
#pragma once

#include "engine/ParallaxNode.h"

class ParallaxNodeExtras : public eng::ParallaxNode {
  public:
    // A new, auto-released, empty node.
    static ParallaxNodeExtras* node();
    bool init() override { return eng::ParallaxNode::init(); }

    // Adds `offset` to the parallax offset of `child` (its first entry); a node that is not
    // a parallax child changes nothing.
    void incrementOffset(const eng::Vec2& offset, eng::Node* child);
};
