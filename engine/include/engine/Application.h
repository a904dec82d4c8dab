// Application: the frame loop on top of a backend. Each frame: the backend's events go to
// the director's touch and key entry points (window pixels) or to the lifecycle hooks,
// the clock gives dt, the director runs one step drawing into the renderer, and the frame
// is presented. The loop ends on a quit request, when the director ends, or after a set
// number of frames.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/Backend.h"

namespace eng {

class Renderer;
class Image;

class Application {
  public:
    // The backend must be open; it outlives the application. Sets the director's frame
    // size from the window and the audio engine's sink from the backend.
    explicit Application(Backend& backend);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application running now (the game's lifecycle code reaches it from here).
    static Application* getInstance();

    // Lifecycle hooks the game fills (its AppDelegate): the window lost focus or was
    // minimised; it came back.
    std::function<void()> applicationDidEnterBackground;
    std::function<void()> applicationWillEnterForeground;
    // The graphics context was lost and made again: what lived in it must come back.
    std::function<void()> applicationDidRecreateSurface;
    // The user asked to close the window; return false to keep running. Default: quit.
    std::function<bool()> onQuitRequested;
    // Every input event before it is delivered (bots, tests).
    std::function<void(const InputEvent&)> onInput;
    // Writes every input event delivered from now on to `path` with the frame it is delivered
    // in: the journal replay() plays back (InputJournal), the same on every backend. False and
    // a log line when the file cannot be written.
    bool record(const std::string& path);

    // Delivered at the next step after the backend's own events (the autoplay player).
    void inject(const InputEvent& event) { injected_.push_back(event); }
    // Plays a recorded input journal (InputJournal): each event is delivered in the frame it
    // was recorded in, on any backend. While events are left, the backend's own touches, keys
    // and stick are ignored, so a window replays what was recorded and nothing else; closing,
    // resizing and going away still count.
    void replay(std::vector<std::pair<uint64_t, InputEvent>> journal);
    std::size_t replayLeft() const { return journal_.size() - journalNext_; }

    // One frame; false once the loop should stop.
    bool step();
    // Frames until the loop stops; the number of frames run.
    uint64_t run();

    // 0: no limit.
    void setFrameLimit(uint64_t frames) { frameLimit_ = frames; }
    uint64_t frameLimit() const { return frameLimit_; }
    void quit() { quit_ = true; }
    bool isQuitting() const;

    // While stopped, frames neither advance nor draw (the game in the background); events
    // are still read so that the game can come back.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    uint64_t frames() const { return frames_; }          // loop iterations
    uint64_t steppedFrames() const { return stepped_; }  // director steps
    double simulatedSeconds() const { return simSeconds_; }
    int lastFrameDrawCalls() const;
    // The mean share of the output drawn again a frame (see Renderer::redrawnShare).
    double redrawnShare() const;
    Renderer* renderer() const { return renderer_.get(); }
    Backend& backend() const { return backend_; }

    // The frame as it is in the renderer's output now (after step(): the last frame drawn,
    // before the next one clears it); false without rendering.
    bool captureFrame(Image& out) const;
    // PNG of the frame taken during the next step, just before it is presented.
    void requestScreenshot(const std::string& path);
    bool screenshotPending() const { return !screenshotPath_.empty(); }
    // Whether the last screenshot taken during a step was written.
    bool lastScreenshotWritten() const { return lastScreenshotOk_; }
    // Writes a PNG of the current output now; false (and a log line) when it cannot.
    bool saveScreenshot(const std::string& path) const;

  private:
    void dispatch(const InputEvent& e);
    void syncWindowSize();

    Backend& backend_;
    std::unique_ptr<Renderer> renderer_;
    std::vector<std::pair<uint64_t, InputEvent>> journal_;  // sorted by frame
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> record_{nullptr, std::fclose};
    std::size_t journalNext_ = 0;
    uint64_t frameLimit_ = 0;
    uint64_t frames_ = 0;
    uint64_t stepped_ = 0;
    double simSeconds_ = 0.0;
    bool quit_ = false;
    bool animating_ = true;
    bool backgrounded_ = false;
    std::string screenshotPath_;
    bool lastScreenshotOk_ = false;
    std::vector<InputEvent> events_;
    std::vector<InputEvent> injected_;
    Application* previous_ = nullptr;
};

}  // namespace eng
