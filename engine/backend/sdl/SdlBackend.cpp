// SdlBackend: the desktop. One resizable SDL2 window drawn with a batching SDL_Renderer (or,
// without a GPU, by the engine's own rasteriser straight into the window's surface), paced
// to the display by a frame clock, sound through SDL_mixer, and the player's devices
// translated into the phone's vocabulary: the mouse is the finger; arrows (A/D for left and
// right), Enter and Escape (or a game controller's d-pad, A and B) are the remote's keys,
// pressed and released; the controller's left stick is reported sideways; losing focus or
// minimising sends the game to the background.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "backend/sdl/MixerAudioSink.h"
#include "backend/sdl/WindowRenderer.h"
#include "engine/Backend.h"
#include "engine/FrameClock.h"
#include "engine/Log.h"

namespace eng {

namespace {

struct KeyMap {
    SDL_Keycode sym;
    KeyCode key;
};
constexpr KeyMap kKeys[] = {
    {SDLK_ESCAPE, KeyCode::Back},    {SDLK_AC_BACK, KeyCode::Back},
    {SDLK_BACKSPACE, KeyCode::Back}, {SDLK_UP, KeyCode::Up},
    {SDLK_DOWN, KeyCode::Down},      {SDLK_RETURN, KeyCode::Enter},
    {SDLK_KP_ENTER, KeyCode::Enter}, {SDLK_MENU, KeyCode::Menu},
    {SDLK_F1, KeyCode::Menu},        {SDLK_LEFT, KeyCode::Left},
    {SDLK_RIGHT, KeyCode::Right},    {SDLK_APPLICATION, KeyCode::Menu},
    {SDLK_a, KeyCode::Left},         {SDLK_d, KeyCode::Right},
};

struct PadMap {
    SDL_GameControllerButton button;
    KeyCode key;
};
constexpr PadMap kPad[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::Down},
    {SDL_CONTROLLER_BUTTON_A, KeyCode::Enter},
    {SDL_CONTROLLER_BUTTON_B, KeyCode::Back},
    {SDL_CONTROLLER_BUTTON_BACK, KeyCode::Back},
    {SDL_CONTROLLER_BUTTON_START, KeyCode::Menu},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::Right},
};

class SdlBackend : public Backend {
  public:
    ~SdlBackend() override { close(); }

    bool open(const BackendConfig& config) override {
        close();
        config_ = config;
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
            ENG_LOG("sdl: cannot start the video system: %s", SDL_GetError());
            return false;
        }
        videoUp_ = true;
        Uint32 flags = SDL_WINDOW_SHOWN | (config.resizable ? SDL_WINDOW_RESIZABLE : 0);
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
        if (!window_) {
            ENG_LOG("sdl: cannot open a %dx%d window: %s", config.width, config.height,
                    SDL_GetError());
            close();
            return false;
        }
        if (config.render) {
            // SDL's own SDL_RENDER_DRIVER, when set, is the player's choice: SDL reads it.
            const bool software =
                !SDL_getenv("SDL_RENDER_DRIVER") &&
                chooseWindowRenderer(SDL_getenv("VEGETABLE_WINDOW_RENDERER"), hasGpuRenderNode()) ==
                    WindowRenderer::Software;
            if (software) {
                // A plain window surface: SDL would otherwise put an OpenGL context behind
                // it, which is the start-up cost this avoids.
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
                renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
                if (renderer_) ENG_LOG("sdl: no GPU here; the window is drawn in software");
            } else {
                Uint32 rflags =
                    SDL_RENDERER_ACCELERATED | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
                renderer_ = SDL_CreateRenderer(window_, -1, rflags);
            }
            if (!renderer_) {
                ENG_LOG("sdl: no accelerated renderer (%s); drawing in software", SDL_GetError());
                renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            }
            if (!renderer_) {
                ENG_LOG("sdl: cannot make a renderer: %s", SDL_GetError());
                close();
                return false;
            }
            SDL_RendererInfo info;
            const bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
            // SDL's software renderer draws into the window's surface, and so can the
            // engine's rasteriser, which draws the same picture at a fraction of the cost;
            // the renderer then only draws what the rasteriser leaves to it.
            ownPixels_ = known && (info.flags & SDL_RENDERER_SOFTWARE);
            // The software renderer claims vsync and never waits; only a present that waits
            // could pace the loop, and the clock times the first ones to see.
            const bool claimed = known && !ownPixels_ && (info.flags & SDL_RENDERER_PRESENTVSYNC);
            clock_ = FrameClock(displayRefresh(), claimed);
            clock_.setHeld(config_.paced.value_or(true));
        }
        // The device opens on a worker; the first frame does not wait for it.
        mixer_.openAsync(&silent_);
        last_ = SDL_GetPerformanceCounter();
        return true;
    }

    void close() override {
        for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
        pads_.clear();
        mixer_.close();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        ownPixels_ = false;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        videoUp_ = false;
    }

    const char* name() const override { return "sdl"; }
    SDL_Renderer* renderer() const override { return renderer_; }
    // The window's surface as it is now: SDL makes it anew after a resize.
    SDL_Surface* drawSurface() const override {
        return ownPixels_ && window_ ? SDL_GetWindowSurface(window_) : nullptr;
    }

    // Appends to `out` without clearing it. The mixer is pumped first, here on the game thread, so
    // a sound device that has finished opening is taken over before this frame's input is handled.
    void pollEvents(std::vector<InputEvent>& out) override {
        mixer_.pump();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) translate(ev, out);
    }

    // Each call moves last_ forward, so it must be called once a frame; a second call would return
    // only the sliver of time since the first. A fixedDt above zero replaces the measured time and
    // is not capped. Otherwise a 0.1 s frame returns 0.1, and a 3 s stall returns 0.25.
    double frameDelta() override {
        Uint64 now = SDL_GetPerformanceCounter();
        double real = double(now - last_) / double(SDL_GetPerformanceFrequency());
        last_ = now;
        if (config_.fixedDt > 0.0) return config_.fixedDt;
        // After a stall (a dragged window, a debugger) the game resumes instead of leaping.
        return std::min(real, 0.25);
    }

    void present(const FrameDamage& changed) override {
        if (ownPixels_) {
            // What SDL still holds goes into the surface first, then what changed of the
            // surface to the screen (all of it when the screen lost what it showed).
            SDL_RenderFlush(renderer_);
            if (changed.whole || exposed_) {
                SDL_UpdateWindowSurface(window_);
            } else if (!changed.rects.empty()) {
                static_assert(sizeof(PixelRect) == sizeof(SDL_Rect));
                SDL_UpdateWindowSurfaceRects(
                    window_, reinterpret_cast<const SDL_Rect*>(changed.rects.data()),
                    int(changed.rects.size()));
            }
            exposed_ = false;
        } else if (renderer_) {
            SDL_RenderPresent(renderer_);
        }
        // Without a present that waits, the loop would spin: the clock holds the refresh rate.
        clock_.holdAfterPresent();
    }

    PresentFigures presentFigures() const override { return clock_.figures(); }

    // The configured size is the answer while there is no window. With a renderer the result is in
    // output pixels, otherwise in window coordinates.
    void windowSize(int& width, int& height) const override {
        width = config_.width;
        height = config_.height;
        if (renderer_)
            SDL_GetRendererOutputSize(renderer_, &width, &height);
        else if (window_)
            SDL_GetWindowSize(window_, &width, &height);
    }

    // The mixer sink forwards to the silent one once it knows there is no device.
    AudioSink& audio() override { return mixer_; }

    void idleWait() override {
        // Stopped (away in the background), no frame comes; a part of the window uncovered
        // meanwhile still gets the last one, which the surface holds.
        if (exposed_ && ownPixels_ && window_ && SDL_UpdateWindowSurface(window_) == 0)
            exposed_ = false;
        SDL_WaitEventTimeout(nullptr, 100);
    }

  private:
    void translate(const SDL_Event& ev, std::vector<InputEvent>& out) {
        using T = InputEvent::Type;
        switch (ev.type) {
            case SDL_QUIT:
                out.push_back(InputEvent::of(T::Quit));
                break;
            // A phone's activity going away and coming back (SDL's Android activity).
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                if (!background_) out.push_back(InputEvent::of(T::Background));
                background_ = true;
                break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                if (background_) out.push_back(InputEvent::of(T::Foreground));
                background_ = false;
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                out.push_back(InputEvent::of(T::ContextLost));
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        if (mouseDown_) {
                            out.push_back(InputEvent::touch(T::TouchCancel, mouseX_, mouseY_));
                            mouseDown_ = false;
                        }
                        if (!background_) out.push_back(InputEvent::of(T::Background));
                        background_ = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (background_) out.push_back(InputEvent::of(T::Foreground));
                        background_ = false;
                        break;
                    case SDL_WINDOWEVENT_DISPLAY_CHANGED: {
                        // Another display may refresh at another rate, and the surface may
                        // be made anew for it.
                        clock_.setRefreshRate(displayRefresh());
                        InputEvent e = InputEvent::of(T::Resize);
                        windowSize(e.width, e.height);
                        out.push_back(e);
                        break;
                    }
                    case SDL_WINDOWEVENT_EXPOSED:
                        exposed_ = true;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        InputEvent e = InputEvent::of(T::Resize);
                        windowSize(e.width, e.height);
                        out.push_back(e);
                        break;
                    }
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                    mouseDown_ = true;
                    mouseX_ = toPixelX(ev.button.x);
                    mouseY_ = toPixelY(ev.button.y);
                    out.push_back(InputEvent::touch(T::TouchDown, mouseX_, mouseY_));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_) {
                    mouseX_ = toPixelX(ev.motion.x);
                    mouseY_ = toPixelY(ev.motion.y);
                    out.push_back(InputEvent::touch(T::TouchMove, mouseX_, mouseY_));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    mouseX_ = toPixelX(ev.button.x);
                    mouseY_ = toPixelY(ev.button.y);
                    out.push_back(InputEvent::touch(T::TouchUp, mouseX_, mouseY_));
                }
                break;
            case SDL_KEYDOWN:
                if (ev.key.repeat) break;
                if (ev.key.keysym.sym == SDLK_F11) {
                    toggleFullscreen();
                    break;
                }
                for (const auto& k : kKeys)
                    if (k.sym == ev.key.keysym.sym) out.push_back(InputEvent::keyPress(k.key));
                break;
            case SDL_KEYUP:
                for (const auto& k : kKeys)
                    if (k.sym == ev.key.keysym.sym) out.push_back(InputEvent::keyRelease(k.key));
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which)) {
                    SDL_JoystickID jid = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                    pads_[jid] = pad;
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it = pads_.find(ev.cdevice.which);
                if (it != pads_.end()) {
                    SDL_GameControllerClose(it->second);
                    pads_.erase(it);
                }
                if (stickX_ != 0.f) {  // a pad pulled out mid-push lets go of the board
                    stickX_ = 0.f;
                    out.push_back(InputEvent::stick(0.f));
                }
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
                for (const auto& p : kPad)
                    if (p.button == ev.cbutton.button) out.push_back(InputEvent::keyPress(p.key));
                break;
            case SDL_CONTROLLERBUTTONUP:
                for (const auto& p : kPad)
                    if (p.button == ev.cbutton.button) out.push_back(InputEvent::keyRelease(p.key));
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                    // In hundredths, so that a resting stick's jitter is not a stream of events.
                    const float x = std::clamp(float(ev.caxis.value) / 32767.f, -1.f, 1.f);
                    const float step = std::round(x * 100.f) / 100.f;
                    if (step != stickX_) {
                        stickX_ = step;
                        out.push_back(InputEvent::stick(step));
                    }
                }
                break;
            default:
                break;
        }
    }

    // Mouse positions come in window coordinates; the game wants output pixels (they differ
    // on high-density screens).
    float toPixelX(int x) const {
        // With a window 1280 wide and an output of 2560 pixels, x = 100 becomes 200. A width of
        // zero returns x unscaled, which avoids dividing by zero.
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        windowSize(pw, ph);
        return ww > 0 ? float(x) * float(pw) / float(ww) : float(x);
    }
    float toPixelY(int y) const {
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        windowSize(pw, ph);
        return wh > 0 ? float(y) * float(ph) / float(wh) : float(y);
    }

    // The refresh rate of the window's display; 0 when SDL cannot tell.
    int displayRefresh() const {
        SDL_DisplayMode mode;
        const int index = window_ ? SDL_GetWindowDisplayIndex(window_) : -1;
        if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0) return mode.refresh_rate;
        return 0;
    }

    // F11. SDL's desktop fullscreen is granted by the window manager; with none (a bare X
    // server: no frame round the window) the window keeps its size while SDL reports the
    // display's, and leaving it SDL keeps the display's size, so the picture is laid out for
    // a window that is not there. There the window itself is moved over the whole display.
    // Leaving, the window gets back the size it had (a window manager has done so already).
    void toggleFullscreen() {
        if (fullscreen_ != Fullscreen::Off) {
            if (fullscreen_ == Fullscreen::Granted) SDL_SetWindowFullscreen(window_, 0);
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            if (fullscreen_ == Fullscreen::Filled)
                SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
            fullscreen_ = Fullscreen::Off;
            return;
        }
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        int top = 0, left = 0, bottom = 0, right = 0;
        const bool framed = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 ||
                            top + left + bottom + right > 0;
        SDL_Rect display{};
        if (!framed && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) == 0) {
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
            fullscreen_ = Fullscreen::Filled;
        } else if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
            fullscreen_ = Fullscreen::Granted;
        }
    }

    BackendConfig config_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    enum class Fullscreen { Off, Granted, Filled } fullscreen_ = Fullscreen::Off;
    SDL_Rect windowed_{};  // where the window was before F11
    bool videoUp_ = false;
    bool ownPixels_ = false;  // the engine's rasteriser draws into the window's surface
    FrameClock clock_{0, false};
    bool exposed_ = true;  // the window shows nothing of the surface yet
    bool background_ = false;
    bool mouseDown_ = false;
    float mouseX_ = 0.f, mouseY_ = 0.f;
    float stickX_ = 0.f;
    Uint64 last_ = 0;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    MixerAudioSink mixer_;
    RecordingAudioSink silent_;
};

}  // namespace

// The backend comes back unopened: there is no window until open() succeeds.
std::unique_ptr<Backend> createSdlBackend() {
    return std::make_unique<SdlBackend>();
}

}  // namespace eng
