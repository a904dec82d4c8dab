// HeadlessBackend: the machine-free backend. Draws offscreen with the same renderer code as
// the desktop (so screenshots show what a player would see), advances a virtual clock by a
// fixed step and delivers scripted input at exact frames (a recorded journal among it). A
// paced run also holds the loop to 60 frames a second in real time, by the window's clock.
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Backend.h"
#include "engine/InputJournal.h"
#include "engine/Log.h"

namespace eng {

namespace {

// The offscreen video system is started once and kept for the life of the process: starting
// it loads the GL driver and its EGL display, which costs a tenth of a second per harness,
// and the driver keeps allocations that look leaked once it is unloaded.
bool offscreenVideo() {
    // The static runs its initialiser once, so a failed start is remembered too: later calls
    // return false without trying again.
    static const bool up = [] {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        // SDL unloads the GL library with the last GL window; holding one reference keeps
        // it (and its EGL display) for the next harness.
        if (ok) SDL_GL_LoadLibrary(nullptr);
        // The hint is meant for the start above only; left set, it would steer a later video start
        // elsewhere in the process.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        return ok;
    }();
    return up;
}

}  // namespace

HeadlessBackend::HeadlessBackend() = default;

HeadlessBackend::~HeadlessBackend() {
    close();
}

bool HeadlessBackend::open(const BackendConfig& config) {
    close();
    width_ = std::max(1, config.width);
    height_ = std::max(1, config.height);
    if (config.fixedDt > 0.0) dt_ = config.fixedDt;
    now_ = 0.0;
    frame_ = 0;
    pace_.reset();
    if (config.paced.value_or(false)) pace_.emplace(60, false);
    // No sound device is ever opened; tell SDL too, in case another module initialises
    // its audio.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!config.render) {
        rendererKind_ = "none";
        return true;
    }
    return makeRenderer(config);
}

// An explicit choice wins over the environment variable, and that over the software default. The
// result is never Default, so callers need not handle it.
HeadlessBackend::Renderer HeadlessBackend::chosenRenderer() const {
    if (renderer_choice_ != Renderer::Default) return renderer_choice_;
    if (const char* v = std::getenv("VEGETABLE_HEADLESS_RENDERER")) {
        if (std::strcmp(v, "opengl") == 0) return Renderer::OpenGL;
        if (std::strcmp(v, "sdl-software") == 0) return Renderer::SdlSoftware;
        if (std::strcmp(v, "software") != 0)
            ENG_LOG(
                "headless: VEGETABLE_HEADLESS_RENDERER=%s is none of opengl, software and "
                "sdl-software; drawing in software",
                v);
    }
    return Renderer::Software;
}

// Tries OpenGL when chosen, and falls through to a renderer on a memory surface when any step of
// that fails. Returns false only if the software renderer cannot be made either.
bool HeadlessBackend::makeRenderer(const BackendConfig& config) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (chosenRenderer() == Renderer::OpenGL) {
        // The offscreen driver draws with OpenGL through EGL (llvmpipe without a GPU).
        if (offscreenVideo()) {
            // Set before the window exists and kept on a fallback to software: the video system is
            // running either way, so pollEvents must go on draining its queue.
            sdlVideo_ = true;
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
            window_ = SDL_CreateWindow(config.title.c_str(), 0, 0, width_, height_,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
            SDL_RendererInfo info;
            // The driver hint is only a request, so the name is checked to turn down a software
            // renderer handed out in its place.
            if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                std::string(info.name) != "software") {
                rendererKind_ = "opengl";
                gl_.load();
                return true;
            }
            // Both pointers must be null again before the fallback: the check after it takes a
            // non-null renderer_ as success.
            if (renderer_) SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            if (window_) SDL_DestroyWindow(window_);
            window_ = nullptr;
            ENG_LOG("headless: no OpenGL offscreen renderer (%s); drawing in software",
                    SDL_GetError());
        } else {
            ENG_LOG("headless: no offscreen video (%s); drawing in software", SDL_GetError());
        }
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // Catches a failed surface as well, since renderer_ then stays null.
    if (!renderer_) {
        ENG_LOG("headless: cannot make a software renderer: %s", SDL_GetError());
        close();
        return false;
    }
    ownPixels_ = chosenRenderer() != Renderer::SdlSoftware;
    rendererKind_ = ownPixels_ ? "software" : "sdl-software";
    return true;
}

void HeadlessBackend::close() {
    // The fence belongs to the renderer's context, which is still current here.
    gl_.release();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    ownPixels_ = false;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    sdlVideo_ = false;
    rendererKind_ = "none";
}

void HeadlessBackend::pollEvents(std::vector<InputEvent>& out) {
    // The offscreen driver posts window events nobody reads; keep SDL's queue empty.
    if (sdlVideo_) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    while (!script_.empty() && script_.front().frame <= frame_) {
        InputEvent e = script_.front().event;
        script_.pop_front();
        if (e.type == InputEvent::Type::Resize && e.width > 0 && e.height > 0) {
            if (surface_) {
                ENG_LOG("headless: the software surface keeps its size %dx%d", width_, height_);
                continue;
            }
            width_ = e.width;
            height_ = e.height;
            if (window_) SDL_SetWindowSize(window_, width_, height_);
        }
        out.push_back(e);
    }
    ++frame_;
}

// Moves the virtual clock as well as reporting the step, so call it once a frame. No real time is
// read: with a step of 0.02, 50 calls make one second however long they take.
double HeadlessBackend::frameDelta() {
    now_ += dt_;
    return dt_;
}

void HeadlessBackend::present(const FrameDamage&) {
    if (renderer_) {
        SDL_RenderPresent(renderer_);
        gl_.frameDone();
    }
    if (pace_) pace_->holdAfterPresent();
}

void HeadlessBackend::windowSize(int& width, int& height) const {
    width = width_;
    height = height_;
}

void HeadlessBackend::setFixedDt(double seconds) {
    if (seconds > 0.0) dt_ = seconds;
}

// Keeps script_ sorted by frame, then by order of scheduling, because pollEvents looks only at the
// front. Scheduling frames 10, 5, 10 gives 5, first 10, second 10.
void HeadlessBackend::schedule(uint64_t frame, const InputEvent& event) {
    Scripted s{frame, order_++, event};
    auto at = std::upper_bound(
        script_.begin(), script_.end(), s, [](const Scripted& a, const Scripted& b) {
            return a.frame < b.frame || (a.frame == b.frame && a.order < b.order);
        });
    script_.insert(at, s);
}

// Since pollEvents has already advanced frame_, an event injected after the poll of frame 7 is set
// for frame 8 and arrives with the next poll.
void HeadlessBackend::inject(const InputEvent& event) {
    schedule(frame_, event);
}

bool HeadlessBackend::loadReplay(const std::string& path) {
    std::vector<std::pair<uint64_t, InputEvent>> events;
    if (!InputJournal::read(path, events)) return false;
    for (const auto& [frame, e] : events) schedule(frame, e);
    return true;
}

}  // namespace eng
