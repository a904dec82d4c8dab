// Launcher: one run of the game from a parsed command line. The same code path serves the
// player's window, headless bots and benchmarks; only the backend differs.
#include "Launcher.h"

#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>
#include <thread>

#include "AppDelegate.h"
#include "DBTool.h"
#include "DesktopShell.h"
#include "GameHooks.h"
#include "GameStats.h"
#include "StartTargets.h"
#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/InputJournal.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

namespace {

// Start-up benchmarks run the launcher as a new process and time it to its first frame: with
// VEGETABLE_FIRST_FRAME_FD naming an inherited pipe, one byte goes down it once the first
// frame is presented. A browser's page is told through its Module.onFirstFrame.
void signalFirstFrame() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.onFirstFrame) Module.onFirstFrame();
    });
#endif
    const char* fdText = std::getenv("VEGETABLE_FIRST_FRAME_FD");
    if (!fdText) return;
    char* end = nullptr;
    long fd = std::strtol(fdText, &end, 10);
    unsetenv("VEGETABLE_FIRST_FRAME_FD");
    if (end == fdText || *end != '\0' || fd < 3 || fd > 1024) return;
    const char byte = '1';
    if (::write(int(fd), &byte, 1) != 1) ENG_LOG("vegetable: the first-frame pipe is closed");
    ::close(int(fd));
}

// Frees what the run built while the renderer still exists, so no texture outlives it.
void tearDownEngine() {
    eng::Director::destroyInstance();
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    eng::AudioEngine::end();
    eng::UserDefault::destroyInstance();
}

// The reason the game cannot start, on a plain screen of its own.
void showFailure(const std::string& failure) {
    auto* director = eng::Director::getInstance();
    const eng::Size win = director->getWinSize();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create(eng::Color4B{40, 16, 16, 255}, win.width, win.height));
    eng::Label* text =
        eng::Label::create("Vegetable cannot start.\n\n" + failure, "Arial", win.height / 22.f,
                           eng::Size(0.9f * win.width, 0.f), eng::TextHAlignment::Left);
    if (text) {
        text->setPosition(eng::Vec2(0.5f * win.width, 0.5f * win.height));
        scene->addChild(text);
    }
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
}

// Remembers the last warning line while it lives, passing every line on to the sink that was
// set before: a screen that cannot be built names the file that failed. Lines about the
// configuration request are not about files (its answer may come in the very frame a screen
// fails), nor are lines of other threads (the libraries opened on workers).
class LastWarning {
  public:
    LastWarning() {
        previous_ = std::make_shared<eng::Log::Sink>();
        auto previous = previous_;
        auto* last = &last_;
        const std::thread::id game = std::this_thread::get_id();
        *previous_ = eng::Log::setSink([previous, last, game](const eng::LogLine& line) {
            if (*previous) (*previous)(line);
            if (line.level == eng::LogLevel::Info || std::this_thread::get_id() != game) return;
            for (const char* network : {"HttpClient:", "getConfCallBack:"})
                if (line.text.rfind(network, 0) == 0) return;
            *last = line.text;
        });
    }
    ~LastWarning() { eng::Log::setSink(*previous_); }
    LastWarning(const LastWarning&) = delete;
    LastWarning& operator=(const LastWarning&) = delete;
    const std::string& text() const { return last_; }

  private:
    std::shared_ptr<eng::Log::Sink> previous_;
    std::string last_;
};

// The font library is opened on a worker once the first frame is up, so the first label
// laid out later (the logo leads to the menu) finds it open instead of waiting for the
// loader, and the first frame shares the machine with nothing it does not need; a first
// screen with text opens it itself. Joined when the run ends. Builds that link it have
// nothing to open. (Pictures need no library: the game's PNG files are read by the engine's
// own reader.)
class LibraryOpener {
  public:
    LibraryOpener() {
        if (VEG_LINKED_LIBRARIES) return;
        try {
            worker_ = std::thread([] {
                // Behind the game thread on a machine of few cores; a tenth of a core even
                // when it is busy, so a label that waits for the library does not wait long.
                // (Linux gives a thread its own nice value: the game thread keeps its own.)
                setpriority(PRIO_PROCESS, 0, 10);
                eng::Label::openFontLibrary();
                SDL_TLSCleanup();  // SDL's state for a thread it did not start
            });
        } catch (const std::system_error&) {
            // No thread: each library is opened when it is first used.
        }
    }
    ~LibraryOpener() {
        if (worker_.joinable()) worker_.join();
    }
    LibraryOpener(const LibraryOpener&) = delete;
    LibraryOpener& operator=(const LibraryOpener&) = delete;

  private:
    std::thread worker_;
};

}  // namespace

int runLauncher(LaunchOptions o, std::ostream& out) {
    // Lives to the end of the run: made once the first frame is presented.
    std::optional<LibraryOpener> opener;
    // A player's terminal shows what went wrong; what the game is doing is for --verbose.
    const char* verboseEnv = std::getenv("VEGETABLE_VERBOSE");
    const bool verbose = o.verbose || (verboseEnv && std::string(verboseEnv) == "1");
    eng::Log::setStderrLevel(verbose ? eng::LogLevel::Info : eng::LogLevel::Warning);
    const auto wallStart = std::chrono::steady_clock::now();
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    if (o.resources.empty()) o.resources = defaultResourcesDir();

    auto* files = eng::FileUtils::getInstance();
    files->setResourceRoot(o.resources);
    files->setWritablePath(o.dataDir);
    // The saved data's check runs while the backend opens; the game waits for its answer
    // before it reads anything (AppDelegate, the database step).
    const DBTool::CheckAhead databaseCheck;

    // One seed drives every draw (the particles' and the built-in player's streams split from
    // it), so a seeded run repeats exactly.
    eng::Random::instance().seed(o.seed ? *o.seed : eng::Random::unpredictableSeed());

    // A run that never draws reads only the sizes of its pictures (the teardown's fresh cache
    // decodes again).
    eng::TextureCache::getInstance()->setDecodePixels(!o.noRender);
    const std::string start = o.start;
    AppDelegate::setFirstSceneFactory([start] { return StartTargets::make(start); },
                                      StartTargets::firstPictures(start));
    // The first screen's pictures are decoded while the backend opens and the game starts.
    AppDelegate::decodeFirstPictures(float(o.windowWidth), float(o.windowHeight));

    std::unique_ptr<eng::Backend> backend;
    if (o.headless)
        backend = std::make_unique<eng::HeadlessBackend>();
    else
        backend = eng::createSdlBackend();
    eng::BackendConfig config;
    config.width = o.windowWidth;
    config.height = o.windowHeight;
    config.render = !o.noRender;
    config.fixedDt = o.fixedDt;
    config.paced = o.paced;
    if (!backend->open(config)) {
        ENG_LOG("vegetable: cannot open the %s backend", o.headless ? "headless" : "window");
        return 1;
    }
    std::vector<std::pair<uint64_t, eng::InputEvent>> journal;
    if (!o.replayInput.empty() && !eng::InputJournal::read(o.replayInput, journal)) {
        backend->close();
        return 2;  // a bad value of an option, as the command line's own refusals
    }

    int code = 0;
    {
        eng::Application app(*backend);
        if (!o.recordInput.empty() && !app.record(o.recordInput)) return 1;
        DesktopShell::Options shellOptions;
        shellOptions.interactive = !o.headless;
        DesktopShell shell(shellOptions);

        GameHooks hooks;
        installGameHooks(hooks);

        AppDelegate delegate;
        // Said where the player looks: on stderr, and in a window on the screen (drawn with
        // the system font, since the game's own art is what is missing) until the window is
        // closed, instead of a black screen. False: a headless run ends here.
        auto fail = [&](const std::string& failure) {
            std::cerr << "vegetable: " << failure << std::endl;
            code = 1;
            if (o.headless) return false;
            showFailure(failure);
            o.autoplay = false;
            return true;
        };
        if (!delegate.applicationDidFinishLaunching() &&
            !fail("the first screen (--start " + o.start + ") could not be made")) {
            tearDownEngine();
            return 1;
        }
        // The art every game needs is checked once the first frame is up: the check loads
        // the play atlases, which would otherwise hold the first frame back by a tenth of a
        // second. The engine demo needs none of it.
        bool checkArt = code == 0 && start.rfind("demo", 0) != 0;
        bool checkScreens = checkArt;
        const LastWarning lastWarning;
        // The game pauses itself; the loop also stops drawing while the window is away.
        app.applicationDidEnterBackground = [&app, &delegate] {
            delegate.applicationDidEnterBackground();
            app.stopAnimation();
        };
        app.applicationDidRecreateSurface = [&delegate] {
            delegate.applicationDidRecreateSurface();
        };
        // Closing the window ends the game at once; what it holds in memory is kept first.
        app.onQuitRequested = [&delegate] {
            delegate.applicationWillTerminate();
            return true;
        };
        app.applicationWillEnterForeground = [&app, &delegate] {
            app.startAnimation();
            delegate.applicationWillEnterForeground();
        };
        app.setFrameLimit(o.frames);
        if (!o.replayInput.empty()) app.replay(std::move(journal));

        GameHooks::AutoplayStep player;
        if (o.autoplay && hooks.makeAutoplayer) player = hooks.makeAutoplayer();
        std::vector<eng::InputEvent> autoEvents;
        clearScenesVisited();
        int lastSoakMinute = 0;
        while (true) {
            if (player) {
                autoEvents.clear();
                player(autoEvents);
                for (const auto& e : autoEvents) app.inject(e);
            }
            if (!o.screenshot.empty() && o.frames != 0 && app.frames() + 1 == o.frames)
                app.requestScreenshot(o.screenshot);
            const bool more = app.step();
            if (app.frames() == 1) {
                signalFirstFrame();
                opener.emplace();
            }
            if (checkArt) {
                checkArt = false;
                if (std::string missing = AppDelegate::missingResources(); !missing.empty()) {
                    if (!fail("the game cannot be built from " + o.resources + ": missing " +
                              missing))
                        break;
                    player = nullptr;
                }
            }
            if (!more) break;
            // A screen whose layer could not be built (a picture or atlas it needs is missing
            // or damaged) is an empty scene: say so rather than show a blank screen.
            if (checkScreens && runningLayerName() == "Scene") {
                checkScreens = false;
                const std::vector<std::string>& seen = scenesVisited();
                const std::string after = seen.empty() ? "the start" : seen.back();
                if (!fail("the screen after " + after +
                          " cannot be built: a picture, atlas or data file it needs is missing "
                          "or damaged (last problem: " +
                          lastWarning.text() + ")"))
                    break;
                player = nullptr;
            }
            noteSceneShown();
            // A long --autoplay --stats run reports what it holds once a simulated minute, so
            // growth across scene changes shows while it runs.
            if (o.autoplay && o.stats) {
                const int minute = static_cast<int>(app.simulatedSeconds() / 60.0);
                if (minute > lastSoakMinute) {
                    lastSoakMinute = minute;
                    std::fprintf(stderr, "%s\n", soakLine(minute).c_str());
                }
            }
        }
        if (!o.screenshot.empty()) {
            bool written = app.lastScreenshotWritten();
            // Ended early (quit, the game ended): the last frame is still in the output.
            if (!written) written = app.saveScreenshot(o.screenshot);
            if (!written) {
                ENG_LOG("vegetable: the screenshot %s was not written", o.screenshot.c_str());
                code = 1;
            }
        }
        if (o.stats) {
            RunFigures run;
            run.frames = app.frames();
            run.simSeconds = app.simulatedSeconds();
            run.wallSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            run.drawCalls = app.lastFrameDrawCalls();
            run.redrawnShare = app.redrawnShare();
            run.peakRssKb = peakRssKb();
            run.cpuSeconds = cpuSeconds();
            const eng::PresentFigures shown = backend->presentFigures();
            run.presents = shown.presents;
            run.presentedFps = shown.perSecond;
            run.refreshHz = shown.refreshHz;
            run.vsync = shown.vsync;
            run.paceLateMedianMs = shown.lateMedianMs;
            run.paceLateP99Ms = shown.lateP99Ms;
            out << withScenesVisited(statsJson(run, currentGameStats())) << std::endl;
        }
        tearDownEngine();
    }
    backend->close();
    return code;
}

int launcherMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    ParsedCommandLine parsed = parseCommandLine(argc, argv);
    switch (parsed.action) {
        case ParsedCommandLine::Action::Help:
            out << usageText();
            return 0;
        case ParsedCommandLine::Action::Version:
            out << versionText();
            return 0;
        case ParsedCommandLine::Action::Error:
            err << "vegetable: " << parsed.error << "\n";
            return 2;
        case ParsedCommandLine::Action::Run:
            break;
    }
    return runLauncher(parsed.options, out);
}
