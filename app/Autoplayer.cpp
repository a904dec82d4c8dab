// SweepAutoplayer: a finger that sweeps the board's strip (0.22 to 0.78 of the width, near
// the bottom) so that long unattended runs exercise the drag path all the time.
#include "Autoplayer.h"

#include <cmath>

void SweepAutoplayer::frame(uint64_t frame, int width, int height,
                            std::vector<eng::InputEvent>& out) {
    using T = eng::InputEvent::Type;
    const float cx = 0.5f * float(width), cy = 0.5f * float(height);
    const float boardY = 0.9f * float(height);  // window pixels, y down
    if (frame == kTapFrame) {
        out.push_back(eng::InputEvent::touch(T::TouchDown, cx, cy));
        out.push_back(eng::InputEvent::touch(T::TouchUp, cx, cy));
        return;
    }
    if (frame < kGrabFrame) return;
    uint64_t t = (frame - kGrabFrame) % kRegrabFrames;
    double phase = std::sin(double(frame - kGrabFrame) * 2.0 * M_PI / kSweepFrames);
    float x = float(width) * (0.5f + 0.28f * float(phase));
    if (t == 0) {
        out.push_back(eng::InputEvent::touch(T::TouchDown, x, boardY));
    } else if (t == kRegrabFrames - 1) {
        out.push_back(eng::InputEvent::touch(T::TouchUp, x, boardY));
    } else {
        out.push_back(eng::InputEvent::touch(T::TouchMove, x, boardY));
    }
}
