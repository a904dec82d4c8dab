// Director: runs the frames. Owns the main scheduler (which ticks the main action manager),
// the touch and key dispatchers and the one running scene. Each frame (mainLoopStep): a
// requested scene change takes effect, the scheduler ticks, work queued for the game thread
// runs, the scene is drawn into the renderer (when there is one), and the autorelease pool
// drains.
//
// Coordinates: the design resolution is scaled onto the frame (window) keeping its shape
// and centred, with bars where the shapes differ (Letterbox); the game only ever sees
// design points (getWinSize()).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/KeypadDispatcher.h"
#include "engine/Letterbox.h"
#include "engine/Ref.h"
#include "engine/TouchDispatcher.h"
#include "engine/Types.h"

namespace eng {

class ActionManager;
class Renderer;
class Scene;
class Scheduler;

class Director {
  public:
    static Director* getInstance();
    // The director if one exists, without making one (destructors at shutdown).
    static Director* instanceIfAny();
    // Ends the running scene and frees the director (tests start from a clean one).
    static void destroyInstance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // --- coordinates ------------------------------------------------------------------------
    void setDesignResolutionSize(float width, float height);
    // The design size: what the game calls W x H.
    Size getWinSize() const { return design_; }
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return {}; }
    // Window size in pixels.
    void setFrameSize(float widthPixels, float heightPixels);
    Size getFrameSize() const { return frame_; }
    // Where the design area lies in the window.
    Letterbox getLetterbox() const;
    // Window pixel (y down) -> design point (y up), and back.
    Vec2 convertToGL(const Vec2& windowPixel) const;
    Vec2 convertToUI(const Vec2& designPoint) const;
    // Design points per window pixel (x, y).
    Vec2 getScaleFactor() const;

    // --- scenes -----------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    // Takes effect at the start of the next frame. The replaced scene leaves the stage, is
    // cleaned up and released (with all its children, unless something else keeps them).
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    Scene* getNextScene() const { return next_; }
    bool isInTransition() const;

    // Paused: the scheduler stands still (no updates, no actions); drawing goes on.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Ends the running scene; the backend's loop stops when it sees isEnded().
    void end();
    bool isEnded() const { return ended_; }

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setClearColor(const Color4B& c) { clearColor_ = c; }
    const Color4B& getClearColor() const { return clearColor_; }

    // --- the frame --------------------------------------------------------------------------
    void mainLoopStep(float dt, Renderer* renderer);
    uint64_t getTotalFrames() const { return frames_; }
    double getTotalTime() const { return totalTime_; }  // simulated seconds
    float getDeltaTime() const { return lastDt_; }
    // Thread-safe: `work` runs on the game thread during the next frame.
    void performInMainThread(std::function<void()> work);

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    TouchDispatcher* getTouchDispatcher() { return &touchDispatcher_; }
    KeypadDispatcher* getKeypadDispatcher() { return &keypadDispatcher_; }

    // --- input from the backends (window pixels, y down) ----------------------------------
    void touchBegan(int id, float windowPixelX, float windowPixelY);
    void touchMoved(int id, float windowPixelX, float windowPixelY);
    void touchEnded(int id, float windowPixelX, float windowPixelY);
    void touchCancelled(int id, float windowPixelX, float windowPixelY);
    void keyDown(KeyCode key);
    // Releases and the stick go to the screens' keypad handlers alone (menus act on presses),
    // even during a transition, so that nothing stays held.
    void keyUp(KeyCode key);
    void stickMoved(float x);

  private:
    Director();
    ~Director();
    void setNextScene();
    void runQueuedWork();

    Size design_{480, 320};
    Size frame_{480, 320};
    Scene* running_ = nullptr;                // retained
    Scene* next_ = nullptr;                   // retained
    Scheduler* scheduler_ = nullptr;          // retained
    ActionManager* actionManager_ = nullptr;  // retained
    TouchDispatcher touchDispatcher_;
    KeypadDispatcher keypadDispatcher_;
    bool paused_ = false;
    bool ended_ = false;
    double animationInterval_ = 1.0 / 60.0;
    Color4B clearColor_{0, 0, 0, 255};
    uint64_t frames_ = 0;
    double totalTime_ = 0.0;
    float lastDt_ = 0.f;
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> running_queue_;
};

}  // namespace eng
