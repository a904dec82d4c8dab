// FramePacer: one OpenGL frame in flight, through fences looked up from SDL's GL loader.
#include "engine/FramePacer.h"

#include <SDL.h>

namespace eng {

namespace {
constexpr unsigned kSyncGpuCommandsComplete = 0x9117;
constexpr unsigned kSyncFlushCommandsBit = 0x1;
constexpr uint64_t kWaitForever = ~uint64_t(0);
}  // namespace

bool FramePacer::load() {
    // Must come before the lookups, while deleteSync_ is still the function loaded alongside the
    // pending fence.
    release();
    fenceSync_ = nullptr;
    finish_ = nullptr;
    if (!SDL_GL_GetCurrentContext()) return false;
    fenceSync_ =
        reinterpret_cast<Sync (*)(unsigned, unsigned)>(SDL_GL_GetProcAddress("glFenceSync"));
    clientWaitSync_ = reinterpret_cast<unsigned (*)(Sync, unsigned, uint64_t)>(
        SDL_GL_GetProcAddress("glClientWaitSync"));
    deleteSync_ = reinterpret_cast<void (*)(Sync)>(SDL_GL_GetProcAddress("glDeleteSync"));
    finish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    // Fences are used only when all three functions exist; a null fenceSync_ is what sends
    // frameDone() to glFinish instead.
    if (!fenceSync_ || !clientWaitSync_ || !deleteSync_) fenceSync_ = nullptr;
    return active();
}

void FramePacer::frameDone() {
    if (!fenceSync_) {
        if (finish_) finish_();
        return;
    }
    if (previous_) {
        // Waits for the frame before this one, so the CPU gets at most one frame ahead. The flush
        // bit submits the fence if it is still queued; without it an endless wait might never
        // finish.
        clientWaitSync_(previous_, kSyncFlushCommandsBit, kWaitForever);
        deleteSync_(previous_);
    }
    previous_ = fenceSync_(kSyncGpuCommandsComplete, 0);
}

void FramePacer::release() {
    if (previous_ && deleteSync_) deleteSync_(previous_);
    previous_ = nullptr;
}

}  // namespace eng
