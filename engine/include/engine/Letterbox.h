// Letterbox: where the design area lies in a window of another shape. The design is scaled
// by one factor in both directions, as large as fits, and centred; the rest of the window
// is bars. The drawing and the touches go through the same placing, so a touch lands on
// what is drawn under it. The offsets are whole pixels, so pictures keep their pixel grid.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/Types.h"

namespace eng {

struct Letterbox {
    float x = 0.f, y = 0.f;  // the design area's top-left corner in window pixels (y down)
    float scale = 1.f;       // window pixels per design point
    float width = 0.f, height = 0.f;  // the design area in window pixels

    static Letterbox fit(const Size& design, float windowWidth, float windowHeight) {
        Letterbox l;
        if (design.width <= 0.f || design.height <= 0.f || windowWidth <= 0.f ||
            windowHeight <= 0.f)
            return l;
        l.scale = std::min(windowWidth / design.width, windowHeight / design.height);
        l.width = design.width * l.scale;
        l.height = design.height * l.scale;
        l.x = std::floor((windowWidth - l.width) / 2.f + 0.5f);
        l.y = std::floor((windowHeight - l.height) / 2.f + 0.5f);
        return l;
    }
    // Window pixel (y down) -> design point (y up), and back.
    Vec2 toDesign(const Vec2& pixel, const Size& design) const {
        return {(pixel.x - x) / scale, design.height - (pixel.y - y) / scale};
    }
    Vec2 toPixel(const Vec2& point, const Size& design) const {
        return {x + point.x * scale, y + (design.height - point.y) * scale};
    }
    // Whether there are bars: the design area leaves some of the window uncovered.
    bool hasBars(float windowWidth, float windowHeight) const {
        return width + 0.5f < windowWidth || height + 0.5f < windowHeight;
    }
};

}  // namespace eng
