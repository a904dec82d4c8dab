// Time for tests that drive the director by hand, without a backend: whole frames through the
// director's real frame step, as a running game takes them.
#pragma once

namespace vt {

// Runs `seconds` of frames of `dt` each (the last one shortened to land on the time).
void stepDirector(float seconds, float dt = 1.f / 60.f);

}  // namespace vt
