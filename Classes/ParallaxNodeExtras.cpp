// ParallaxNodeExtras: shifting one parallax child (see header).
#include "ParallaxNodeExtras.h"

ParallaxNodeExtras* ParallaxNodeExtras::node() {
    return eng::createAutoreleased<ParallaxNodeExtras>();
}

void ParallaxNodeExtras::incrementOffset(const eng::Vec2& offset, eng::Node* child) {
    if (!child) return;
    for (eng::ParallaxEntry& entry : getParallaxArray()) {
        if (entry.child == child) {
            entry.offset += offset;
            // Take the new place now, not only at the next draw, so game logic that reads
            // the child's position this frame sees it.
            updateChildPositions();
            return;
        }
    }
}
