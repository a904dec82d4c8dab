// Harness: sets the engine's process-wide services up for one test and tears them down again,
// so that tests in one program never see each other's scenes, sounds, settings or files.
#include "Harness.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

#include "AppDelegate.h"
#include "DBTool.h"
#include "Navigator.h"
#include "ShopPages.h"
#include "UserData.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"
#include "engine/JavaBridge.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "infiniteScene.h"

#ifndef VEG_RESOURCES_DIR
#define VEG_RESOURCES_DIR ""
#endif

namespace vt {

namespace {

// Everything process-wide that a test may have touched.
void resetEngine() {
    // The director goes first and the pool drains last, so that whatever the teardown leaves to
    // autorelease is let go as well.
    eng::Director::destroyInstance();
    eng::HttpClient::destroyInstance();
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    eng::AudioEngine::end();
    eng::UserDefault::destroyInstance();
    eng::JavaBridge::clearHost();
    eng::AutoreleasePool::instance().drain();
}

}  // namespace

// The steps depend on their order: the last test's services are dropped before new paths are set,
// and the paths are set before the application and shell that work on them are built.
Harness::Harness(HarnessOptions options) : options_(std::move(options)) {
    // Capture starts ahead of the reset, so that lines logged while old services go down land in
    // it too.
    log_ = std::make_unique<eng::LogCapture>();
    if (options_.quietLog) eng::Log::setQuiet(true);
    resetEngine();
    dir_ = options_.dataDir.empty() ? makeTempDir() : options_.dataDir;
    // Later paths are made by plain joining, as in dir_ + "Pictures", so the slash has to be
    // there. An empty name stays empty, since adding a slash would turn it into the root folder.
    if (!dir_.empty() && dir_.back() != '/') dir_ += '/';

    auto* files = eng::FileUtils::getInstance();
    files->setResourceRoot(options_.resources.empty() ? VEG_RESOURCES_DIR : options_.resources);
    files->setSearchPath("");
    files->setWritablePath(dir_);
    eng::UserDefault::openAt(dir_ + "UserDefault.sqlite");

    eng::BackendConfig config;
    config.width = options_.width;
    config.height = options_.height;
    config.render = options_.render;
    config.fixedDt = options_.dt;
    backend_.setRenderer(options_.renderer);
    if (!backend_.open(config)) {
        // Drawing is what failed; the simulation still runs.
        config.render = false;
        backend_.open(config);
    }
    // The application works on backend_, so the destructor drops it before closing the backend.
    app_ = std::make_unique<eng::Application>(backend_);
    // As the launcher's start-up does: the hub's pages, and the game its start button begins.
    registerShopPages();
    Navigator::addScreen(Navigator::kChallenge, makeChallengeScene);

    auto* director = eng::Director::getInstance();
    if (options_.gameDesign) {
        const auto design = AppDelegate::designFor(float(options_.width), float(options_.height));
        director->setDesignResolutionSize(design.width, design.height);
        // Replaces the empty search path set above, now that the window size has decided which art
        // folder fits.
        files->setSearchPath(design.searchPath);
        // As the launch sequence does: a window grown past the small design gets the large
        // art at the next screen.
        Navigator::setBeforeMove(&AppDelegate::useLargeArtIfGrown);
    } else {
        // One design point is then one window pixel: a 960 by 640 window gets a 960 by 640 design.
        director->setDesignResolutionSize(float(options_.width), float(options_.height));
    }

    DesktopShell::Options shellOptions;
    shellOptions.interactive = false;
    // Pictures land inside the writable folder, so they are removed along with a temporary one.
    shellOptions.picturesDir = dir_ + "Pictures";
    shell_ = std::make_unique<DesktopShell>(shellOptions);
}

// Takes things down roughly in reverse of the constructor: the shell, the engine's services, the
// application, the backend, and then the folder they wrote to.
Harness::~Harness() {
    shell_.reset();
    // Scenes and textures go while the renderer they were drawn with still exists.
    resetEngine();
    app_.reset();
    backend_.close();
    eng::FileUtils::getInstance()->setWritablePath("");
    // Only a folder made by this harness is removed; one named in dataDir stays for a later
    // harness to open.
    if (options_.dataDir.empty()) removeTree(dir_);
    if (options_.quietLog) eng::Log::setQuiet(false);
    log_.reset();
}

// The director needs a different call for its first scene than for a change of scene; the step
// afterwards runs the frame that brings the scene on.
void Harness::run(eng::Scene* scene) {
    auto* director = eng::Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    step();
}

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) app_->step();
}

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of zero, and one that comes true during the last sleep still counts. Virtual time moves on by a
// frame each round, so timers in the game run while the test waits.
bool Harness::waitFor(const std::function<bool()>& done, int wallTimeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wallTimeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void Harness::stepSeconds(double seconds) {
    // With a dt of 1/60, 0.51 seconds is 30.6 frames and becomes 31. Half a second is 30 frames,
    // and subtracting 1e-9 keeps a rounding error just above 30 from adding a 31st.
    int n = int(std::ceil(seconds / backend_.fixedDt() - 1e-9));
    step(n);
}

eng::Vec2 Harness::toWindow(const eng::Vec2& designPoint) const {
    return eng::Director::getInstance()->convertToUI(designPoint);
}

// The event is queued first and the step then delivers it, so when this returns the game has
// already handled it. The other touch methods all end up here.
void Harness::touchPixels(eng::InputEvent::Type type, float x, float y, int id) {
    backend_.inject(eng::InputEvent::touch(type, x, y, id));
    step();
}

void Harness::touchDown(const eng::Vec2& p, int id) {
    eng::Vec2 w = toWindow(p);
    touchPixels(eng::InputEvent::Type::TouchDown, w.x, w.y, id);
}

void Harness::touchMove(const eng::Vec2& p, int id) {
    eng::Vec2 w = toWindow(p);
    touchPixels(eng::InputEvent::Type::TouchMove, w.x, w.y, id);
}

void Harness::touchUp(const eng::Vec2& p, int id) {
    eng::Vec2 w = toWindow(p);
    touchPixels(eng::InputEvent::Type::TouchUp, w.x, w.y, id);
}

void Harness::touchCancel(const eng::Vec2& p, int id) {
    eng::Vec2 w = toWindow(p);
    touchPixels(eng::InputEvent::Type::TouchCancel, w.x, w.y, id);
}

// Takes two frames, one for the down and one for the up, so the game sees the touch held across a
// frame boundary.
void Harness::tap(const eng::Vec2& p, int id) {
    touchDown(p, id);
    touchUp(p, id);
}

void Harness::drag(const eng::Vec2& from, const eng::Vec2& to, int steps, int id) {
    touchDown(from, id);
    // At least one move is sent, so the touch reaches `to` before it is lifted there.
    steps = std::max(1, steps);
    // From (0,0) to (100,0) in 10 steps the moves land on x = 10, 20 and so on up to 100; with the
    // down and the up that makes 12 frames.
    for (int i = 1; i <= steps; ++i) touchMove(from + (to - from) * (float(i) / float(steps)), id);
    touchUp(to, id);
}

// Both events are queued before the single step. Use keyDown and keyUp when the key has to stay
// down for some frames.
void Harness::key(eng::KeyCode k) {
    backend_.inject(eng::InputEvent::keyPress(k));
    backend_.inject(eng::InputEvent::keyRelease(k));
    step();
}

void Harness::keyDown(eng::KeyCode k) {
    backend_.inject(eng::InputEvent::keyPress(k));
    step();
}

void Harness::keyUp(eng::KeyCode k) {
    backend_.inject(eng::InputEvent::keyRelease(k));
    step();
}

// Nothing here brings the stick back to the centre; a test does that with stick(0).
void Harness::stick(float x) {
    backend_.inject(eng::InputEvent::stick(x));
    step();
}

void Harness::background() {
    backend_.inject(eng::InputEvent::of(eng::InputEvent::Type::Background));
    step();
}

void Harness::foreground() {
    backend_.inject(eng::InputEvent::of(eng::InputEvent::Type::Foreground));
    step();
}

eng::UserDefault* Harness::store() const {
    return eng::UserDefault::getInstance();
}

// The shared objects are released before the file is copied, so that the next use starts from the
// new database and not from what they held of the old one. The defaults are written only when the
// copy succeeded.
bool Harness::freshProfile() {
    UserData::releaseShare();
    DBTool::shareddatarelease();
    return UserData::copyData(DBTool::kFileName) && UserData::writeDefaults();
}

void Harness::watchHttp() {
    // The observer keeps a pointer to this harness and appends to http_. The destructor's reset
    // destroys the client while http_ still exists, so the observer does not outlive what it
    // writes to.
    eng::HttpClient::getInstance()->setSendObserver([this](const eng::HttpRequest& r) {
        http_.push_back({r.getUrl(), r.getRequestType() == eng::HttpRequest::Type::POST,
                         r.getRequestData(), r.getTag()});
    });
}

eng::Image Harness::frame() const {
    eng::Image image;
    app_->captureFrame(image);
    return image;
}

bool Harness::screenshot(const std::string& path) const {
    return app_->saveScreenshot(path);
}

// Looks at every seventh pixel both ways, so a 960 by 640 frame gives 138 by 92 samples. An image
// without pixels gives 0.
std::size_t colourCount(const eng::Image& image) {
    std::set<uint32_t> seen;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) {
            const uint8_t* p = image.pixelAt(x, y);
            // Keeps the top five bits of each channel, so near shades count as one: reds of 200
            // and 207 both become 25, while 208 becomes 26.
            seen.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    return seen.size();
}

}  // namespace vt
