// Backend: what the frame loop needs from the machine, as one short list every backend fills:
// a window (or an offscreen surface) with the SDL renderer it is drawn with, input events,
// the clock, presenting, the window size and an audio sink. Two backends: the SDL desktop
// (a real window, sound and input devices) and the headless one (no display, no sound
// device, a virtual clock, scripted input, recorded audio) for tests, bots and benchmarks.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AudioEngine.h"
#include "engine/FrameClock.h"
#include "engine/FrameDamage.h"
#include "engine/FramePacer.h"
#include "engine/KeypadDispatcher.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;

namespace eng {

struct BackendConfig {
    int width = 960;  // window pixels
    int height = 640;
    std::string title = "Vegetable";
    bool resizable = true;
    bool vsync = true;
    // False: no SDL renderer at all (pure simulation; Renderer(nullptr)).
    bool render = true;
    // Seconds the clock advances each frame; 0 means real time (the desktop's default).
    double fixedDt = 0.0;
    // Whether the loop is held to the display's rate by the frame clock (the game's clock
    // stays what it is either way). Unset: a window is held, a headless run is not; a paced
    // headless run sleeps as a window without vsync does, and an unpaced window draws the
    // next frame as soon as one is shown, so either can be timed beside the other.
    std::optional<bool> paced;
};

// Input in window pixels (y down), as the director's entry points take it.
struct InputEvent {
    enum class Type {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        Key,  // a key pressed (key-down)
        Quit,
        Background,
        Foreground,
        Resize,
        ContextLost,  // the graphics context went (a phone's surface, a reset device)
        KeyUp,        // a key released
        Stick         // a gamepad's left stick moved sideways: x from -1 (left) to 1 (right)
    };
    Type type = Type::Quit;
    int id = 0;  // the finger (the mouse is finger 0)
    float x = 0.f, y = 0.f;
    KeyCode key = KeyCode::Back;
    int width = 0, height = 0;  // Resize: the new window size in pixels

    static InputEvent touch(Type t, float x, float y, int id = 0) {
        InputEvent e;
        e.type = t;
        e.x = x;
        e.y = y;
        e.id = id;
        return e;
    }
    static InputEvent keyPress(KeyCode k) {
        InputEvent e;
        e.type = Type::Key;
        e.key = k;
        return e;
    }
    static InputEvent keyRelease(KeyCode k) {
        InputEvent e;
        e.type = Type::KeyUp;
        e.key = k;
        return e;
    }
    static InputEvent stick(float x) {
        InputEvent e;
        e.type = Type::Stick;
        e.x = x;
        return e;
    }
    static InputEvent of(Type t) {
        InputEvent e;
        e.type = t;
        return e;
    }
    bool operator==(const InputEvent& o) const {
        return type == o.type && id == o.id && x == o.x && y == o.y && key == o.key &&
               width == o.width && height == o.height;
    }
};

class Backend {
  public:
    virtual ~Backend() = default;

    // False (and a log line) when the window or surface cannot be made.
    virtual bool open(const BackendConfig& config) = 0;
    virtual void close() = 0;
    virtual const char* name() const = 0;
    // What the frame is drawn with; null without rendering.
    virtual SDL_Renderer* renderer() const = 0;
    // The ARGB8888 surface renderer() draws into when it is SDL's software renderer and the
    // engine may draw into the surface itself (see Renderer); null otherwise.
    virtual SDL_Surface* drawSurface() const { return nullptr; }
    // Appends the events that arrived since the last poll.
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    // Seconds since the previous call (the first call: one frame's worth).
    virtual double frameDelta() = 0;
    // Shows the frame; `changed`: what it changed since the last one (a window hands the
    // display only that).
    virtual void present(const FrameDamage& changed) = 0;
    virtual void windowSize(int& width, int& height) const = 0;
    virtual AudioSink& audio() = 0;
    // The backend would rather not be stepped now (minimised window): the loop sleeps.
    virtual void idleWait() {}
    virtual PresentFigures presentFigures() const { return {}; }
};

// The desktop: an SDL2 window (resizable, F11 toggles fullscreen), SDL_Renderer with
// batching, SDL_mixer sound, mouse, keyboard and game controllers.
std::unique_ptr<Backend> createSdlBackend();

// Headless: SDL's "offscreen" video driver with its OpenGL renderer (EGL, llvmpipe) when it
// can be made, else SDL's software renderer on a surface; no renderer with render = false.
// The clock is virtual: each frameDelta() returns the fixed step (1/60 s by default).
class HeadlessBackend : public Backend {
  public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    bool open(const BackendConfig& config) override;
    void close() override;
    const char* name() const override { return "headless"; }
    SDL_Renderer* renderer() const override { return renderer_; }
    SDL_Surface* drawSurface() const override { return ownPixels_ ? surface_ : nullptr; }
    void pollEvents(std::vector<InputEvent>& out) override;
    double frameDelta() override;
    void present(const FrameDamage& changed) override;
    void windowSize(int& width, int& height) const override;
    RecordingAudioSink& audio() override { return audio_; }
    // A paced run's presents; empty otherwise.
    PresentFigures presentFigures() const override {
        return pace_ ? pace_->figures() : PresentFigures{};
    }

    // "opengl", "software", "sdl-software" or "none".
    const std::string& rendererKind() const { return rendererKind_; }
    // Which renderer draws offscreen. Software is the default: on a two-core machine it draws
    // a busy play frame in less than half the time of OpenGL on llvmpipe, with a third of the
    // memory, and on many cores llvmpipe only catches up by keeping ten of them busy. Software
    // is SDL's software renderer on a surface that the engine's own rasteriser draws the
    // quads into; SdlSoftware leaves all of the drawing to SDL (slower; for comparison).
    // VEGETABLE_HEADLESS_RENDERER=opengl (or software, sdl-software) chooses for a run; an
    // explicit choice here wins over it.
    enum class Renderer { Default, Software, OpenGL, SdlSoftware };
    void setRenderer(Renderer r) { renderer_choice_ = r; }
    // The choice that open() will make.
    Renderer chosenRenderer() const;

    // --- the virtual clock ----------------------------------------------------------------
    void setFixedDt(double seconds);
    double fixedDt() const { return dt_; }
    // Frames polled so far (the frame the next event lands in) and virtual seconds passed.
    uint64_t frame() const { return frame_; }
    double now() const { return now_; }

    // --- scripted input -------------------------------------------------------------------
    // `event` is delivered by the poll of frame `frame` (frames count from 0; a frame already
    // past delivers at the next poll). Events of one frame keep the order they were added.
    void schedule(uint64_t frame, const InputEvent& event);
    // At the next poll.
    void inject(const InputEvent& event);
    std::size_t pendingEvents() const { return script_.size(); }

    // Queue the events of a recorded journal at their frames (relative to frame 0); false as
    // InputJournal::read, and then nothing of it is queued.
    bool loadReplay(const std::string& path);

  private:
    struct Scripted {
        uint64_t frame;
        uint64_t order;
        InputEvent event;
    };
    bool makeRenderer(const BackendConfig& config);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the software renderer's target
    bool ownPixels_ = false;          // the engine draws into surface_ itself
    SDL_Renderer* renderer_ = nullptr;
    std::string rendererKind_ = "none";
    FramePacer gl_;  // one frame in flight when drawing with OpenGL
    std::optional<FrameClock> pace_;  // config.paced: the window's clock, never vsynced
    Renderer renderer_choice_ = Renderer::Default;
    bool sdlVideo_ = false;
    int width_ = 960, height_ = 640;
    double dt_ = 1.0 / 60.0;
    double now_ = 0.0;
    uint64_t frame_ = 0;
    uint64_t order_ = 0;
    std::deque<Scripted> script_;  // sorted by frame, then order
    RecordingAudioSink audio_;
};

}  // namespace eng
