// FramePacer: keeps at most one OpenGL frame in flight. Presenting to an offscreen surface
// (SDL's offscreen driver, llvmpipe) never waits for the picture, so frames would queue in
// the driver without end: memory grows by the gigabyte and a frame count measures frames
// handed over, not drawn. After each present, frameDone() waits for the frame before the
// last, so one frame draws while the next is built. Without fence support it finishes every
// frame instead. Use it only while the renderer's GL context is current.
#pragma once

#include <cstdint>

namespace eng {

class FramePacer {
  public:
    FramePacer() = default;
    ~FramePacer() = default;
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // Looks up the GL entry points of the current context; false when there are none (not
    // an OpenGL renderer): frameDone() then does nothing.
    bool load();
    // After a present: waits for the previous frame to be drawn.
    void frameDone();
    // Drops the fence still pending; call while the context is still current.
    void release();
    bool active() const { return fenceSync_ || finish_; }

  private:
    using Sync = struct __GLsync*;
    Sync (*fenceSync_)(unsigned, unsigned) = nullptr;
    unsigned (*clientWaitSync_)(Sync, unsigned, uint64_t) = nullptr;
    void (*deleteSync_)(Sync) = nullptr;
    void (*finish_)() = nullptr;
    Sync previous_ = nullptr;
};

}  // namespace eng
