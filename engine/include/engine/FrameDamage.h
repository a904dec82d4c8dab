// FrameDamage: what one frame changed on the output, so that a window hands the display only
// those pixels (the renderer redraws only what changed; see Renderer).
#pragma once

#include <vector>

namespace eng {

// Output pixels, y down; the layout of SDL_Rect.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct FrameDamage {
    bool whole = true;             // every pixel may have changed
    std::vector<PixelRect> rects;  // otherwise: only these (none: the frame is the last one)
};

}  // namespace eng
