// Geometry helpers that are not worth inlining.
#include "engine/Types.h"

#include <algorithm>

namespace eng {

// Returns the axis-aligned box around the four transformed corners, so a rotated rectangle gets a
// larger one: a 2 x 2 square turned by 45 degrees gives about 2.83 x 2.83.
Rect rectApplyTransform(const Rect& r, const AffineTransform& t) {
    const Vec2 p[4] = {t.apply({r.getMinX(), r.getMinY()}), t.apply({r.getMaxX(), r.getMinY()}),
                       t.apply({r.getMinX(), r.getMaxY()}), t.apply({r.getMaxX(), r.getMaxY()})};
    // Starting from a corner instead of zero keeps the origin out of the box.
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace eng
