// Harness: a whole engine on the headless backend for tests. Each harness starts from a clean
// director, audio engine and settings store, in its own temporary writable folder, with the
// shipped resources (VEG_RESOURCES_DIR) as the resource root. It runs a scene, steps frames
// with a fixed dt, injects touches and keys through the real frame loop and dispatcher, and
// exposes what happened: audio calls, log lines, host-shell requests, the settings store and
// screenshots. Scenario tests and the autoplay runs use the same path as the launcher.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DesktopShell.h"
#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Backend.h"
#include "engine/Image.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Log.h"
#include "engine/Types.h"
#include "harness/TempDir.h"

namespace eng {
class Scene;
class UserDefault;
}  // namespace eng

namespace vt {

struct HarnessOptions {
    int width = 960;  // window pixels; below 800 wide: the 480x320 design, "Texture"
    int height = 640;
    bool render = true;  // false: no renderer at all (pure simulation)
    // Which renderer draws; Default is the headless backend's own choice (software unless
    // VEGETABLE_HEADLESS_RENDERER says opengl).
    eng::HeadlessBackend::Renderer renderer = eng::HeadlessBackend::Renderer::Default;
    double dt = 1.0 / 60.0;
    // Design size and search path as the game chooses them for the width; false leaves the
    // design equal to the window size and no search path.
    bool gameDesign = true;
    std::string resources;  // "" : VEG_RESOURCES_DIR
    // The writable folder. "": a fresh temporary one, removed with the harness; otherwise
    // this folder, kept, so a later harness starts the game again on the same data.
    std::string dataDir;
    bool quietLog = true;  // keep stderr clean; lines are still captured
};

class Harness {
  public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // --- the run ------------------------------------------------------------------------
    // Runs `scene` (replacing any running one) and steps one frame so it is on the stage.
    void run(eng::Scene* scene);
    void step(int frames = 1);
    // Frames until `seconds` of virtual time have passed (rounded up to whole frames).
    void stepSeconds(double seconds);
    // Steps until `done` is true or `maxFrames` passed; whether it became true.
    template <class Pred>
    bool stepUntil(Pred done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    // Steps a frame every millisecond of real time until `done` or `wallTimeoutMs` passed:
    // for what the virtual clock cannot hurry (answers from a loopback server).
    bool waitFor(const std::function<bool()>& done, int wallTimeoutMs = 60000);
    uint64_t frames() const { return app_->frames(); }
    double now() const { return backend_.now(); }

    // --- input (each call delivers in one frame, stepped here) ---------------------------
    // Design points (y up), as the game places nodes.
    void touchDown(const eng::Vec2& designPoint, int id = 0);
    void touchMove(const eng::Vec2& designPoint, int id = 0);
    void touchUp(const eng::Vec2& designPoint, int id = 0);
    void touchCancel(const eng::Vec2& designPoint, int id = 0);
    void tap(const eng::Vec2& designPoint, int id = 0);
    // Down at `from`, `steps` moves to `to`, up: one frame each.
    void drag(const eng::Vec2& from, const eng::Vec2& to, int steps = 10, int id = 0);
    // Window pixels (y down), as the backend reports them.
    void touchPixels(eng::InputEvent::Type type, float x, float y, int id = 0);
    // A key pressed and released in one frame.
    void key(eng::KeyCode key);
    // A key pressed or released; the gamepad's stick pushed sideways (-1 to 1).
    void keyDown(eng::KeyCode key);
    void keyUp(eng::KeyCode key);
    void stick(float x);
    void background();
    void foreground();
    eng::Vec2 toWindow(const eng::Vec2& designPoint) const;

    // --- what happened ------------------------------------------------------------------
    const std::vector<eng::AudioCall>& audio() const { return eng::AudioEngine::recorded(); }
    int audioCount(const std::string& name, const std::string& file = "") const {
        return eng::AudioEngine::countRecorded(name, file);
    }
    eng::LogCapture& log() { return *log_; }
    DesktopShell& shell() { return *shell_; }
    eng::UserDefault* store() const;
    // HTTP requests the game sent, from the moment watchHttp() was called.
    struct HttpSeen {
        std::string url;
        bool post = false;
        std::string body;
        std::string tag;
    };
    void watchHttp();
    const std::vector<HttpSeen>& httpRequests() const { return http_; }
    const std::string& dir() const { return dir_; }  // the writable folder, ending in '/'
    // A first start of the game in this harness's folder: the process-wide profile and
    // database objects are let go, the shipped database is installed and the first-run
    // profile written. False when either step failed.
    bool freshProfile();

    // The current frame (after a step: the last one drawn); empty without rendering.
    eng::Image frame() const;
    // A PNG of the current frame; false without rendering.
    bool screenshot(const std::string& path) const;

    eng::HeadlessBackend& backend() { return backend_; }
    eng::Application& app() { return *app_; }
    const HarnessOptions& options() const { return options_; }

  private:
    HarnessOptions options_;
    std::string dir_;
    std::unique_ptr<eng::LogCapture> log_;
    eng::HeadlessBackend backend_;
    std::unique_ptr<eng::Application> app_;
    std::unique_ptr<DesktopShell> shell_;
    std::vector<HttpSeen> http_;
};

// Distinct colours in a coarse sample of a picture: a drawn screen has many, an empty or
// failed one a handful.
std::size_t colourCount(const eng::Image& image);

}  // namespace vt
