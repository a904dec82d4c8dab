// The frame loop: scripted input reaches the game's handlers through the real dispatcher,
// lifecycle events reach the hooks once, the loop stops when told.
#include <gtest/gtest.h>

#include "DemoScene.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/InputJournal.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "harness/Harness.h"

namespace {

using T = eng::InputEvent::Type;

// Records what the dispatcher hands it.
class RecordingLayer : public eng::Layer {
  public:
    static RecordingLayer* create() { return eng::createAutoreleased<RecordingLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        // Both inputs are switched on, since the tests expect touches and keys to land in the same
        // list.
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    // Answers true for every touch, so a gesture is followed through to its move, end or cancel.
    bool onTouchBegan(eng::Touch* t) override {
        seen.push_back("began " + where(t));
        return true;
    }
    void onTouchMoved(eng::Touch* t) override { seen.push_back("moved " + where(t)); }
    void onTouchEnded(eng::Touch* t) override { seen.push_back("ended " + where(t)); }
    void onTouchCancelled(eng::Touch* t) override { seen.push_back("cancelled " + where(t)); }
    void keyBackClicked() override { seen.push_back("back"); }
    void keyPressed(eng::KeyCode k) override { seen.push_back("key " + std::to_string(int(k))); }
    // Touches and keys share this list, so comparing it whole checks the order between the two
    // kinds as well as the contents.
    std::vector<std::string> seen;

  private:
    // One decimal place lets positions be compared as text: touch 4 at (200, 50) becomes "4
    // 200.0,50.0".
    static std::string where(eng::Touch* t) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d %.1f,%.1f", t->getID(), t->getLocation().x,
                      t->getLocation().y);
        return buf;
    }
};

// Starts a scene holding one recorder and hands back a plain pointer to it. The caller reads the
// pointer but does not own it, so nothing here or in the tests deletes it.
RecordingLayer* runRecorder(vt::Harness& h) {
    eng::Scene* scene = eng::Scene::create();
    RecordingLayer* layer = RecordingLayer::create();
    scene->addChild(layer);
    h.run(scene);
    return layer;
}

TEST(Application, ScriptedTouchesReachTheHandlerInDesignPoints) {
    vt::HarnessOptions o;
    // Below 800 wide: the 480x320 design, scaled by 4/3 to 640 x 426.7 and centred, so the
    // design area starts 27 pixels down.
    o.width = 640;
    o.height = 480;
    o.render = false;
    vt::Harness h(o);
    ASSERT_EQ(eng::Director::getInstance()->getWinSize(), eng::Size(480, 320));
    RecordingLayer* layer = runRecorder(h);
    const float top = 27.f, scale = 4.f / 3.f;
    h.touchPixels(T::TouchDown, 0, top + 320 * scale);    // the design's bottom-left corner
    h.touchPixels(T::TouchMove, 320, top + 160 * scale);  // the middle
    h.touchPixels(T::TouchUp, 640, top);                  // top-right
    h.drag({100, 50}, {300, 50}, 2, 4);
    h.touchDown({10, 10}, 5);
    h.touchCancel({10, 10}, 5);
    h.key(eng::KeyCode::Back);
    h.key(eng::KeyCode::Down);
    const std::vector<std::string> expected = {
        "began 0 0.0,0.0",
        "moved 0 240.0,160.0",
        "ended 0 480.0,320.0",
        "began 4 100.0,50.0",
        "moved 4 200.0,50.0",
        "moved 4 300.0,50.0",
        "ended 4 300.0,50.0",
        "began 5 10.0,10.0",
        "cancelled 5 10.0,10.0",
        "back",
        "key 3",
    };
    EXPECT_EQ(layer->seen, expected);
}

TEST(Application, EventsScheduledAheadLandOnTheirFrame) {
    vt::HarnessOptions o;
    o.render = false;
    vt::Harness h(o);
    RecordingLayer* layer = runRecorder(h);
    // Read after runRecorder, so frames used to start the scene are already counted and cannot
    // shift the target.
    const uint64_t at = h.backend().frame() + 10;
    h.backend().schedule(at, eng::InputEvent::touch(T::TouchDown, 480, 320));
    h.step(10);  // the polls numbered frame() to frame() + 9
    EXPECT_TRUE(layer->seen.empty());
    // The eleventh step performs the poll numbered at, which is the one that delivers the touch.
    h.step();
    ASSERT_EQ(layer->seen.size(), 1u);
}

// A journal played by the application lands each event on its recorded frame whatever the
// backend, and the backend's own touches meanwhile are not delivered.
TEST(Application, AReplayedJournalLandsOnItsFramesAndHoldsLiveInputBack) {
    vt::HarnessOptions o;
    o.render = false;
    vt::Harness h(o);
    RecordingLayer* layer = runRecorder(h);
    const uint64_t now = h.app().frames();
    h.app().replay({{now + 3, eng::InputEvent::touch(T::TouchUp, 480, 320)},
                    {now + 2, eng::InputEvent::touch(T::TouchDown, 480, 320)}});
    h.backend().schedule(h.backend().frame() + 1, eng::InputEvent::touch(T::TouchDown, 0, 0));
    h.step(2);  // frames now and now + 1: nothing recorded, the live touch held back
    EXPECT_TRUE(layer->seen.empty());
    h.step();
    ASSERT_EQ(layer->seen.size(), 1u);
    EXPECT_EQ(layer->seen[0].rfind("began", 0), 0u);
    h.step();
    ASSERT_EQ(layer->seen.size(), 2u);
    EXPECT_EQ(h.app().replayLeft(), 0u);
    // Played out: the backend's input counts again.
    h.backend().schedule(h.backend().frame(), eng::InputEvent::touch(T::TouchDown, 0, 0));
    h.step();
    EXPECT_EQ(layer->seen.size(), 3u);
}

// The application writes every event it delivers with its frame, whatever the backend; the
// journal played by the application, or loaded by the headless backend, gives the same events
// at the same frames.
TEST(Application, ARecordedJournalReplaysTheSameEventsAtTheSameFrames) {
    const std::string dir = vt::makeTempDir();
    const std::string file = dir + "input.txt";
    const std::vector<std::pair<uint64_t, eng::InputEvent>> script = {
        {1, eng::InputEvent::touch(T::TouchDown, 480.5f, 320.25f)},
        {2, eng::InputEvent::touch(T::TouchMove, 1.f / 3.f, 639.999f, 3)},
        {2, eng::InputEvent::keyPress(eng::KeyCode::Back)},
        {5, eng::InputEvent::touch(T::TouchUp, 0.f, 0.f)},
        {6, eng::InputEvent::touch(T::TouchCancel, 12.f, 13.f, 2)},
        {7, eng::InputEvent::of(T::Background)},
        {8, eng::InputEvent::of(T::Foreground)},
        {9, eng::InputEvent::keyPress(eng::KeyCode::Menu)},
        {9, eng::InputEvent::keyPress(eng::KeyCode::Left)},
        {10, eng::InputEvent::stick(-0.37f)},
        {11, eng::InputEvent::keyRelease(eng::KeyCode::Left)},
        {11, eng::InputEvent::stick(0.f)},
    };
    using Journal = std::vector<std::pair<uint64_t, eng::InputEvent>>;
    uint64_t recordedFrom = 0;
    // Twelve frames of a fresh game: `prepare` records or replays; the events delivered, with
    // their frames counted from the first.
    auto play = [&](auto prepare) {
        vt::HarnessOptions o;
        o.render = false;
        vt::Harness h(o);
        runRecorder(h);
        const uint64_t from = h.app().frames();
        prepare(h, from);
        Journal seen;
        h.app().onInput = [&](const eng::InputEvent& e) {
            seen.emplace_back(h.app().frames() - from, e);
        };
        h.step(12);
        return seen;
    };
    const Journal recorded = play([&](vt::Harness& h, uint64_t from) {
        recordedFrom = from;
        eng::LogCapture log;
        EXPECT_FALSE(h.app().record(dir + "no-such-folder/input.txt"));
        EXPECT_TRUE(log.contains("cannot write the input record"));
        ASSERT_TRUE(h.app().record(file));
        for (const auto& [f, e] : script) h.backend().schedule(h.backend().frame() + f, e);
    });
    EXPECT_EQ(recorded, script);

    Journal journal;
    ASSERT_TRUE(eng::InputJournal::read(file, journal));
    const Journal replayed = play([&](vt::Harness& h, uint64_t from) {
        Journal shifted;
        for (const auto& [f, e] : journal) shifted.emplace_back(f - recordedFrom + from, e);
        h.app().replay(shifted);
    });
    EXPECT_EQ(replayed, script);

    eng::HeadlessBackend b;
    eng::BackendConfig c;
    c.render = false;
    ASSERT_TRUE(b.open(c));
    ASSERT_TRUE(b.loadReplay(file));
    Journal polled;
    for (uint64_t f = 0; f < 12 + recordedFrom; ++f) {
        std::vector<eng::InputEvent> out;
        b.pollEvents(out);
        for (const auto& e : out) polled.emplace_back(f - recordedFrom, e);
    }
    EXPECT_EQ(polled, script);
    vt::removeTree(dir);
}

TEST(Application, BackgroundAndForegroundReachTheHooksOnceEach) {
    vt::HarnessOptions o;
    o.render = false;
    vt::Harness h(o);
    int away = 0, back = 0;
    eng::Application& app = h.app();
    app.applicationDidEnterBackground = [&] {
        ++away;
        app.stopAnimation();
    };
    app.applicationWillEnterForeground = [&] {
        ++back;
        app.startAnimation();
    };
    runRecorder(h);
    // The baseline is taken once the scene is running, so the later counts measure just the trip
    // away and back.
    const uint64_t stepped = app.steppedFrames();
    h.background();
    h.background();  // minimised after losing focus: still one trip away
    h.step(5);
    EXPECT_EQ(away, 1);
    EXPECT_EQ(app.steppedFrames(), stepped);  // nothing ran while away
    h.foreground();
    h.foreground();
    EXPECT_EQ(back, 1);
    // The two foreground() calls account for the two frames; the five steps taken while away added
    // none. The second call steps a frame but does not reach the hook again.
    EXPECT_EQ(app.steppedFrames(), stepped + 2);
}

TEST(Application, RunStopsAtTheFrameLimitOrWhenTheDirectorEnds) {
    vt::HarnessOptions o;
    o.render = false;
    vt::Harness h(o);
    runRecorder(h);
    eng::Application& app = h.app();
    // The limit is compared with the total frame count, not with the frames of one run, so the
    // frames already spent are added to the 25 wanted.
    app.setFrameLimit(app.frames() + 25);
    EXPECT_EQ(app.run(), 25u);
    EXPECT_FALSE(app.step());

    // Zero lifts the limit; otherwise step() would go on returning false and the quit checks below
    // would prove nothing.
    app.setFrameLimit(0);
    h.backend().inject(eng::InputEvent::of(T::Quit));
    int asked = 0;
    app.onQuitRequested = [&] {
        ++asked;
        return false;  // the game refused to close
    };
    EXPECT_TRUE(app.step());
    EXPECT_EQ(asked, 1);
    // With no handler set nobody can refuse, so the same Quit event now ends the loop.
    app.onQuitRequested = nullptr;
    h.backend().inject(eng::InputEvent::of(T::Quit));
    EXPECT_FALSE(app.step());
}

TEST(Application, DemoBoardFollowsADragWithinItsStrip) {
    vt::HarnessOptions o;
    o.render = false;
    vt::Harness h(o);
    eng::Scene* scene = DemoLayer::scene("test");
    h.run(scene);
    // The cast is unchecked and relies on DemoLayer being the first child of its scene.
    auto* demo = static_cast<DemoLayer*>(scene->getChildren().front());
    const float x0 = demo->boardX();
    h.drag({400, 60}, {450, 60}, 5);
    // The board moves by the distance the finger travels, 50 points, and does not jump to the
    // finger's position.
    EXPECT_FLOAT_EQ(demo->boardX(), x0 + 50);
    h.drag({450, 60}, {-2000, 60}, 5);
    // The finger goes 2450 points to the left, but the board stops at the strip's edge, 0.22 * 960
    // = 211.2.
    EXPECT_FLOAT_EQ(demo->boardX(), 0.22f * 960);
    EXPECT_EQ(demo->touchesSeen(), 2);
}

}  // namespace
