// Director: scene replacement and its lifecycle, coordinates, pausing, queued game-thread
// work, the frame counters, keys, notifications and timed transitions.
#include "engine/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "engine/ActionInterval.h"
#include "engine/Layer.h"
#include "engine/NotificationCenter.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/TransitionScene.h"

using namespace eng;
using engtest::EngineFixture;
using engtest::kDt;

namespace {

// Runs the director through scene changes, transitions, pausing, input and queued work, one main
// loop step at a time. The probes are a scene that writes its lifecycle calls to a shared vector
// and a layer that records touches and keys; comparing the whole vector shows missing calls as
// well as misordered ones. The vector is a local of the test, yet scenes write to it up to their
// destructor, so the director has to be ended before the vector goes out of scope. A requested
// scene change takes effect in the next step.
class LoggingScene : public Scene {
  public:
    static LoggingScene* make(std::vector<std::string>* log, std::string name) {
        auto* s = new LoggingScene();
        s->init();
        // The pointer has to be set before the scene can enter the stage or be freed, because the
        // overrides and the destructor write through it without a check.
        s->log_ = log;
        s->name_ = std::move(name);
        s->autorelease();
        return s;
    }
    void onEnter() override {
        // Logged before the base call, so the vector keeps the order in which calls arrived,
        // whatever the base call sets off in turn.
        log_->push_back(name_ + " enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back(name_ + " enterDone");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        log_->push_back(name_ + " exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        log_->push_back(name_ + " exit");
        Scene::onExit();
    }
    void cleanup() override {
        log_->push_back(name_ + " cleanup");
        Scene::cleanup();
    }
    // Shows that the scene was really freed, not just taken off the stage.
    ~LoggingScene() override { log_->push_back(name_ + " destroyed"); }

  private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

struct TouchLayer : Layer {
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
    void keyBackClicked() override { keys.push_back("back"); }
    void keyMenuClicked() override { keys.push_back("menu"); }
    void keyPressed(KeyCode k) override {
        // Codes other than Up and Down are all recorded as "enter"; back and menu arrive through
        // their own callbacks.
        keys.push_back(k == KeyCode::Up ? "up" : k == KeyCode::Down ? "down" : "enter");
    }
    int began = 0;
    std::vector<std::string> keys;
};

TouchLayer* makeTouchLayer() {
    auto* l = new TouchLayer();
    l->init();
    l->autorelease();
    return l;
}

}  // namespace

class DirectorTest : public EngineFixture {};

TEST_F(DirectorTest, ReplacedSceneIsDestroyedWithAllItsChildren) {
    std::vector<std::string> log;
    // Counts are compared with this baseline, so nodes that exist already do not matter.
    std::size_t baseline = Node::liveNodeCount();
    Scene* first = LoggingScene::make(&log, "first");
    for (int i = 0; i < 5; ++i) {
        Node* child = Node::create();
        child->addChild(Node::create());
        // An endless action makes the manager hold its node until it is stopped, so the final
        // count also shows that leaving the scene dropped the actions.
        child->runAction(RepeatForever::create(MoveBy::create(1.f, Vec2(1, 0))));
        first->addChild(child);
    }
    director()->runWithScene(first);
    frames(3);
    // One scene, five children and five grandchildren make 11.
    EXPECT_EQ(Node::liveNodeCount(), baseline + 11);
    Scene* second = LoggingScene::make(&log, "second");
    director()->replaceScene(second);
    EXPECT_EQ(director()->getRunningScene(), first);  // takes effect with the next frame
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_EQ(Node::liveNodeCount(), baseline + 1);
    // The old scene is gone, destructor included, before the new one enters. A transition differs,
    // as there both are on the stage for a while.
    EXPECT_EQ(log, (std::vector<std::string>{"first enter", "first enterDone", "first exitStart",
                                             "first exit", "first cleanup", "first destroyed",
                                             "second enter", "second enterDone"}));
    director()->end();  // before the log goes
}

TEST_F(DirectorTest, ConvertsWindowPixelsToDesignPoints) {
    // 480 x 320 design on a 960 x 640 window, y flipped.
    EXPECT_EQ(director()->convertToGL(Vec2(0, 0)), Vec2(0, 320));
    EXPECT_EQ(director()->convertToGL(Vec2(960, 640)), Vec2(480, 0));
    // The scale is two pixels per point: x is 480 / 2 = 240, y is 320 - 160 / 2 = 240.
    EXPECT_EQ(director()->convertToGL(Vec2(480, 160)), Vec2(240, 240));
    EXPECT_EQ(director()->convertToUI(Vec2(240, 240)), Vec2(480, 160));
    // A window of another shape keeps the design's shape: one scale, centred, bars around.
    struct Case {
        float w, h;
        Vec2 pixel, point;
    } cases[] = {
        {800, 800, {400, 400}, {240, 160}},   // a square: bars above and below
        {800, 800, {0, 133}, {0, 320}},       // the design's top-left corner
        {800, 800, {400, 20}, {240, 388}},    // in the top bar: above the design
        {1280, 640, {640, 320}, {240, 160}},  // wide: bars left and right
        {1280, 640, {160, 640}, {0, 0}},      // the bottom-left corner
        {1280, 640, {1120, 0}, {480, 320}},   // the top-right corner
    };
    // The scale is the smaller of the two ratios. At 800 x 800 it is 800 / 480 = 1.667, the
    // picture is 533.3 pixels high and each bar 133.3, so pixel y 20 gives 320 - (20 - 133.3) /
    // 1.667 = 388. At 1280 x 640 it is 2, the picture is 960 wide and each side bar 160.
    for (const Case& c : cases) {
        director()->setFrameSize(c.w, c.h);
        const Vec2 p = director()->convertToGL(c.pixel);
        // Half a point of slack, since the 133.3 pixel bar does not end on a whole pixel.
        EXPECT_NEAR(p.x, c.point.x, 0.5f) << c.w << "x" << c.h;
        EXPECT_NEAR(p.y, c.point.y, 0.5f) << c.w << "x" << c.h;
        // The way back has to match closely even for a point in a bar, so neither conversion may
        // clamp to the design area.
        const Vec2 back = director()->convertToUI(p);
        EXPECT_NEAR(back.x, c.pixel.x, 0.01f);
        EXPECT_NEAR(back.y, c.pixel.y, 0.01f);
        // The design size has to stay the same whatever the window's shape.
        EXPECT_EQ(director()->getWinSize(), Size(480, 320));
    }
}

TEST_F(DirectorTest, PauseFreezesActionsAndSchedulesButFramesGoOn) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    frames(10);
    director()->pause();
    float x = n->getPositionX();
    uint64_t framesBefore = director()->getTotalFrames();
    frames(10);
    // Compared exactly: a paused frame may not move the node even by a rounding error.
    EXPECT_EQ(n->getPositionX(), x);
    EXPECT_EQ(director()->getTotalFrames(), framesBefore + 10);
    director()->resume();
    frames(10);
    // Ten frames before the pause and ten after it, at one point each; the ten paused frames add
    // nothing.
    EXPECT_NEAR(n->getPositionX(), 20.f, 1e-3);
    // Total time stands still during the pause while the frame counter goes on: 30 frames were
    // stepped, but 20 of them count as time.
    EXPECT_NEAR(director()->getTotalTime(), 20 * kDt, 1e-5);
}

TEST_F(DirectorTest, WorkQueuedFromAnotherThreadRunsOnTheGameThreadNextFrame) {
    std::thread::id ranOn;
    int runs = 0;
    std::thread worker([&] {
        director()->performInMainThread([&] {
            ranOn = std::this_thread::get_id();
            ++runs;
        });
    });
    // After the join the work is surely queued, and this thread can read runs and ranOn without a
    // lock, as the callback runs here later.
    worker.join();
    EXPECT_EQ(runs, 0);
    frames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    frames(1);
    // Queued work is taken off the queue when it runs, so a second frame must not repeat it.
    EXPECT_EQ(runs, 1);
}

TEST_F(DirectorTest, DrawsTheRunningSceneIntoTheRenderer) {
    Renderer renderer(nullptr);
    struct Counter : Node {
        void draw(Renderer&, const AffineTransform&) override { ++draws; }
        int draws = 0;
    };
    Scene* scene = Scene::create();
    auto* c = new Counter();
    // Leaves ownership to the pool and then to the parent, as create() would; the local struct has
    // no factory of its own.
    c->autorelease();
    scene->addChild(c);
    director()->runWithScene(scene);
    director()->mainLoopStep(kDt, &renderer);
    director()->mainLoopStep(kDt, &renderer);
    // A step without a renderer still runs but draws nothing, so three steps give two draws. The
    // fixture's frames() relies on the same rule.
    director()->mainLoopStep(kDt, nullptr);
    EXPECT_EQ(c->draws, 2);
}

TEST_F(DirectorTest, TouchesAndKeysReachLayersOnTheStage) {
    Scene* scene = Scene::create();
    TouchLayer* layer = makeTouchLayer();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    scene->addChild(layer);
    director()->runWithScene(scene);
    // The scene has to be on the stage before input is sent, as layers get touches and keys there.
    frames(1);
    director()->touchBegan(1, 10, 10);
    director()->touchEnded(1, 10, 10);
    director()->keyDown(KeyCode::Back);
    director()->keyDown(KeyCode::Menu);
    director()->keyDown(KeyCode::Up);
    director()->keyDown(KeyCode::Down);
    director()->keyDown(KeyCode::Enter);
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->keys, (std::vector<std::string>{"back", "menu", "up", "down", "enter"}));
    layer->setKeypadEnabled(false);
    director()->keyDown(KeyCode::Back);
    EXPECT_EQ(layer->keys.size(), 5u);
    layer->removeFromParent();
    // Touch was not switched off, so the registration has to go because the layer left the stage.
    EXPECT_FALSE(director()->getTouchDispatcher()->isRegistered(layer));
}

TEST_F(DirectorTest, NotificationsReachObserversUntilRemoved) {
    NotificationCenter* nc = NotificationCenter::getInstance();
    int a = 0, b = 0;
    // Only the addresses matter: they tell the observers apart, and the values are not read.
    int keyA = 0, keyB = 0;
    nc->addObserver(&keyA, "event_come_to_foreground", [&](Ref*) {
        ++a;
        // The first observer removes the second while the post is under way. b staying 0 means a
        // removal counts at once, even for an observer the same post had still to reach.
        nc->removeObserver(&keyB, "event_come_to_foreground");  // during the post
    });
    nc->addObserver(&keyB, "event_come_to_foreground", [&](Ref*) { ++b; });
    nc->postNotification("event_come_to_foreground");
    nc->postNotification("something else");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    nc->removeAllObservers(&keyA);
    nc->postNotification("event_come_to_foreground");
    EXPECT_EQ(a, 1);
    // The center is a shared instance that outlives the test, so observers that capture these
    // locals must be gone by now.
    EXPECT_EQ(nc->observerCount(), 0u);
}

// Every transition kind hands over the same way; only the drawing differs.
TEST_F(DirectorTest, TransitionsHandOverBothScenesAndIgnoreTouchesMeanwhile) {
    using Factory = Scene* (*)(float, Scene*);
    // Lambdas without captures convert to plain function pointers, which gives the different
    // create() functions one common signature.
    Factory kinds[] = {
        [](float d, Scene* s) -> Scene* { return TransitionFade::create(d, s); },
        [](float d, Scene* s) -> Scene* { return TransitionProgressInOut::create(d, s); },
        [](float d, Scene* s) -> Scene* { return TransitionProgressOutIn::create(d, s); },
        [](float d, Scene* s) -> Scene* { return TransitionMoveInT::create(d, s); },
        [](float d, Scene* s) -> Scene* { return TransitionFadeUp::create(d, s); },
        [](float d, Scene* s) -> Scene* { return TransitionFadeDown::create(d, s); },
    };
    for (Factory make : kinds) {
        std::vector<std::string> log;
        Renderer renderer(nullptr);
        Scene* out = LoggingScene::make(&log, "out");
        // Each pass starts without a running scene, as the one before ended the director, so
        // replaceScene has to work then too.
        director()->replaceScene(out);
        frames(1);
        // Drops the entries of the first entrance, so that only the handover is compared.
        log.clear();

        Scene* in = LoggingScene::make(&log, "in");
        TouchLayer* layer = makeTouchLayer();
        layer->setTouchEnabled(true);
        in->addChild(layer);
        director()->replaceScene(make(0.5f, in));
        // Steps with a renderer, unlike frames(), so that each transition's drawing runs as well.
        director()->mainLoopStep(kDt, &renderer);
        EXPECT_TRUE(director()->isInTransition());
        // After one step both scenes are on the stage: the old one has begun to leave but not
        // exited, the new one has entered but is not done.
        EXPECT_EQ(log, (std::vector<std::string>{"out exitStart", "in enter"}));
        director()->touchBegan(1, 10, 10);
        director()->touchEnded(1, 10, 10);
        EXPECT_EQ(layer->began, 0);

        // With the step above this makes 32, two more than the 30 that 0.5 s needs, which leaves
        // room for rounding and the handover.
        for (int i = 0; i < 31; ++i) director()->mainLoopStep(kDt, &renderer);
        EXPECT_EQ(director()->getRunningScene(), in);
        // A transition that moves the incoming scene has to leave it exactly at the origin.
        EXPECT_EQ(in->getPosition(), Vec2(0, 0));
        // The old scene is destroyed before the new one hears that its entrance is finished.
        EXPECT_EQ(log, (std::vector<std::string>{"out exitStart", "in enter", "out exit",
                                                 "out cleanup", "out destroyed", "in enterDone"}));
        director()->touchBegan(2, 10, 10);
        EXPECT_EQ(layer->began, 1);
        director()->touchEnded(2, 10, 10);
        director()->end();  // before the log goes
    }
}

TEST_F(DirectorTest, EndLeavesNoSceneBehind) {
    std::size_t baseline = Node::liveNodeCount();
    Scene* scene = Scene::create();
    scene->addChild(Node::create());
    director()->runWithScene(scene);
    frames(2);
    director()->end();
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    // Checked right after end(), with no further frame: the scene and its child must already be
    // freed.
    EXPECT_EQ(Node::liveNodeCount(), baseline);
}

TEST_F(DirectorTest, ASceneChangeDuringATransitionEndsBothOfItsScenes) {
    std::vector<std::string> log;
    std::size_t baseline = Node::liveNodeCount();
    director()->runWithScene(LoggingScene::make(&log, "out"));
    frames(1);
    director()->replaceScene(TransitionFade::create(1.f, LoggingScene::make(&log, "in")));
    // Ten frames are about 0.17 s, well inside the one-second fade, so both scenes are still on
    // the stage.
    frames(10);
    log.clear();
    director()->replaceScene(LoggingScene::make(&log, "other"));
    frames(120);  // well past the end of the abandoned transition
    // "in" exits without having had "enterDone", and without an "exitStart". The "exitStart" of
    // "out" came when the fade began, before the log was cleared. A leftover of the fade would
    // show up as extra entries.
    EXPECT_EQ(log, (std::vector<std::string>{"out exit", "out cleanup", "out destroyed", "in exit",
                                             "in cleanup", "in destroyed", "other enter",
                                             "other enterDone"}));
    EXPECT_EQ(Node::liveNodeCount(), baseline + 1);
    director()->end();  // before the log goes
}

TEST_F(DirectorTest, FadeDrawsABlackVeilOverTheEmptyScenes) {
    Renderer renderer(nullptr);
    director()->runWithScene(Scene::create());
    director()->mainLoopStep(kDt, &renderer);
    EXPECT_EQ(renderer.lastFrameDrawCalls(), 0);  // empty scenes draw nothing
    director()->replaceScene(TransitionFade::create(1.f, Scene::create()));
    // 20 steps are a third of the one-second fade, so the veil is partly opaque and has to be
    // drawn.
    for (int i = 0; i < 20; ++i) director()->mainLoopStep(kDt, &renderer);
    EXPECT_EQ(renderer.lastFrameDrawCalls(), 1);  // the veil
    // 65 steps in all are past the 60 the fade lasts, so the veil must be gone.
    for (int i = 0; i < 45; ++i) director()->mainLoopStep(kDt, &renderer);
    EXPECT_EQ(renderer.lastFrameDrawCalls(), 0);
}
