// Autoplayer: the built-in player of --autoplay. Each frame it may add input events in
// window pixels; they go through the same frame loop and touch dispatcher as a player's.
// The default player knows nothing of the game: it taps once to start, then keeps a finger
// on the board's strip and sweeps it from side to side. The game may register a smarter one
// (see GameHooks).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Backend.h"

class Autoplayer {
  public:
    virtual ~Autoplayer() = default;
    // Frame `frame` (from 0) of a window `width` x `height` pixels.
    virtual void frame(uint64_t frame, int width, int height,
                       std::vector<eng::InputEvent>& out) = 0;
};

class SweepAutoplayer : public Autoplayer {
  public:
    static constexpr uint64_t kTapFrame = 30;        // half a second in: the first touch
    static constexpr uint64_t kGrabFrame = 60;       // then the finger lands on the board
    static constexpr double kSweepFrames = 150.0;    // one side-to-side sweep
    static constexpr uint64_t kRegrabFrames = 1200;  // the finger lifts and lands again

    void frame(uint64_t frame, int width, int height, std::vector<eng::InputEvent>& out) override;
};
