// Application: the frame loop shared by the desktop, the headless runs and the tests, so a
// scenario test exercises the same input and timing path a player does.
#include "engine/Application.h"

#include <SDL.h>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/InputJournal.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace eng {

namespace {
// Runs the game one frame at a time. Each step() gathers events from the backend, a replayed
// journal and the injected list, dispatches them to the Director or to the game's hooks, then has
// the Director update and draw before the backend presents the result. The frame counter ties
// recording and replay together, since events are written and delivered by its value. This pointer
// is the current instance; a new one remembers its predecessor and restores it on destruction.
Application* gCurrent = nullptr;
}

Application::Application(Backend& backend) : backend_(backend), previous_(gCurrent) {
    gCurrent = this;
    renderer_ = std::make_unique<Renderer>(backend_.renderer(), backend_.drawSurface());
    AudioEngine::getInstance()->setSink(&backend_.audio());
    // Comes after the renderer is made, because it passes the output size to it.
    syncWindowSize();
}

Application::~Application() {
    // The sink belongs to the backend, which may be closed next.
    if (AudioEngine::getInstance()->sink() == &backend_.audio())
        AudioEngine::getInstance()->setSink(nullptr);
    renderer_.reset();
    if (gCurrent == this) gCurrent = previous_;
}

Application* Application::getInstance() {
    return gCurrent;
}

bool Application::isQuitting() const {
    // A frameLimit_ of 0 means no limit. With a limit of 3, the steps that start at frames 0, 1
    // and 2 run, and the third returns false.
    return quit_ || Director::getInstance()->isEnded() ||
           (frameLimit_ != 0 && frames_ >= frameLimit_);
}

void Application::syncWindowSize() {
    int w = 0, h = 0;
    backend_.windowSize(w, h);
    // An empty size is ignored, so the director and the renderer both keep the last usable one.
    if (w <= 0 || h <= 0) return;
    Director::getInstance()->setFrameSize(float(w), float(h));
    renderer_->setOutputSize(w, h);
}

void Application::dispatch(const InputEvent& e) {
    using T = InputEvent::Type;
    // Events are dispatched before the frame counter moves: the number is the frame a replay
    // delivers them in.
    if (record_)
        std::fprintf(record_.get(), "%llu %s\n", (unsigned long long)frames_,
                     InputJournal::format(e).c_str());
    // The hook sees each event before the director or any other handler acts on it.
    if (onInput) onInput(e);
    Director* d = Director::getInstance();
    switch (e.type) {
        case T::TouchDown:
            d->touchBegan(e.id, e.x, e.y);
            break;
        case T::TouchMove:
            d->touchMoved(e.id, e.x, e.y);
            break;
        case T::TouchUp:
            d->touchEnded(e.id, e.x, e.y);
            break;
        case T::TouchCancel:
            d->touchCancelled(e.id, e.x, e.y);
            break;
        case T::Key:
            d->keyDown(e.key);
            break;
        case T::KeyUp:
            d->keyUp(e.key);
            break;
        case T::Stick:
            d->stickMoved(e.x);
            break;
        case T::Quit:
            // A quit handler that returns false keeps the game running; without a handler the
            // request is granted at once.
            if (!onQuitRequested || onQuitRequested()) quit_ = true;
            break;
        case T::Background:
            // The game's own handler stops the loop (stopAnimation); the hook is the whole
            // response, so a game without one keeps running in the background.
            if (backgrounded_) break;
            backgrounded_ = true;
            if (applicationDidEnterBackground) applicationDidEnterBackground();
            break;
        case T::Foreground:
            // Ignored unless a background event came first, so the two hooks are called in turn
            // even if the platform repeats an event.
            if (!backgrounded_) break;
            backgrounded_ = false;
            if (applicationWillEnterForeground) applicationWillEnterForeground();
            break;
        case T::Resize:
            syncWindowSize();
            break;
        case T::ContextLost:
            if (applicationDidRecreateSurface) applicationDidRecreateSurface();
            break;
    }
}

bool Application::record(const std::string& path) {
    record_.reset(std::fopen(path.c_str(), "w"));
    // On failure record_ stays null, so dispatch() writes nothing and the game can go on
    // unrecorded.
    if (!record_) {
        ENG_LOG("vegetable: cannot write the input record %s", path.c_str());
        return false;
    }
    std::fprintf(record_.get(), "%s\n", InputJournal::kHeader);
    return true;
}

void Application::replay(std::vector<std::pair<uint64_t, InputEvent>> journal) {
    // The sort must be stable: a touch down and its release in the same frame have equal keys and
    // have to keep their order.
    std::stable_sort(journal.begin(), journal.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    journal_ = std::move(journal);
    journalNext_ = 0;
}

bool Application::step() {
    if (isQuitting()) return false;
    events_.clear();
    backend_.pollEvents(events_);
    if (journalNext_ < journal_.size()) {
        using T = InputEvent::Type;
        // While journal entries remain, live touches, keys and stick moves are dropped so they
        // cannot mix with the replay. Quit, resize and the other window events still get through.
        std::erase_if(events_, [](const InputEvent& e) {
            return e.type == T::TouchDown || e.type == T::TouchMove || e.type == T::TouchUp ||
                   e.type == T::TouchCancel || e.type == T::Key || e.type == T::KeyUp ||
                   e.type == T::Stick;
        });
        // An entry recorded at frame 5 is delivered when frames_ is 5. The <= also delivers
        // entries for frames already past, which would otherwise block the rest of the journal.
        while (journalNext_ < journal_.size() && journal_[journalNext_].first <= frames_)
            events_.push_back(journal_[journalNext_++].second);
    }
    // Added after the filter, so injected input works during a replay too. The list is emptied
    // before dispatching, which leaves an event injected by a handler queued for the next step.
    events_.insert(events_.end(), injected_.begin(), injected_.end());
    injected_.clear();
    for (const InputEvent& e : events_) dispatch(e);
    double dt = backend_.frameDelta();
    ++frames_;
    // With animation stopped, events are still dispatched and frames_ still counts towards the
    // limit, but the director is not stepped and simSeconds_ stands still.
    if (!animating_) {
        backend_.idleWait();
        return !isQuitting();
    }
    Director* d = Director::getInstance();
    // A window's surface is made anew on a resize or a new display; draw into the current one.
    renderer_->setOwnTarget(backend_.drawSurface());
    Size design = d->getWinSize();
    if (!(renderer_->getDesignSize() == design)) renderer_->setDesignSize(design);
    // Without an SDL renderer the director gets null: it updates the game but draws nothing.
    d->mainLoopStep(float(dt), backend_.renderer() ? renderer_.get() : nullptr);
    ++stepped_;
    simSeconds_ += dt;
    // Taken after drawing but before presenting, since SDL does not keep the back buffer's
    // contents valid after a present. The path is cleared so that one request gives one file.
    if (!screenshotPath_.empty()) {
        lastScreenshotOk_ = saveScreenshot(screenshotPath_);
        screenshotPath_.clear();
    }
    backend_.present(renderer_->lastDamage());
    return !isQuitting();
}

uint64_t Application::run() {
    // Subtracting the starting count makes the result cover this call alone, even if steps were
    // made before it.
    uint64_t start = frames_;
    while (step()) {
    }
    return frames_ - start;
}

int Application::lastFrameDrawCalls() const {
    return renderer_->lastFrameDrawCalls();
}

double Application::redrawnShare() const {
    return renderer_->redrawnShare();
}

bool Application::captureFrame(Image& out) const {
    SDL_Renderer* sdl = backend_.renderer();
    if (!sdl) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    std::vector<uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
    // Read the whole output, whatever clip or target the last frame left set.
    SDL_Texture* target = SDL_GetRenderTarget(sdl);
    SDL_SetRenderTarget(sdl, nullptr);
    SDL_Rect clip;
    SDL_RenderGetClipRect(sdl, &clip);
    bool clipped = SDL_RenderIsClipEnabled(sdl);
    SDL_RenderSetClipRect(sdl, nullptr);
    int rc = SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4);
    // The clip was read with the default target set, so it is put back before the target is
    // switched. Both are restored before rc is checked, so a failed read leaves the renderer as it
    // was.
    if (clipped) SDL_RenderSetClipRect(sdl, &clip);
    SDL_SetRenderTarget(sdl, target);
    if (rc != 0) {
        ENG_LOG("screenshot: cannot read the frame: %s", SDL_GetError());
        return false;
    }
    // Nothing on screen is see-through: the window shows the cleared colour behind.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    out.initWithPixels(w, h, std::move(rgba));
    return true;
}

void Application::requestScreenshot(const std::string& path) {
    // Only stores the path; the file is written by the next step() that draws. A second request
    // before then replaces the first.
    screenshotPath_ = path;
}

bool Application::saveScreenshot(const std::string& path) const {
    Image image;
    if (!captureFrame(image)) {
        ENG_LOG("screenshot: no rendered frame to write to %s", path.c_str());
        return false;
    }
    return image.saveToFile(path, ImageFormat::PNG);
}

}  // namespace eng
