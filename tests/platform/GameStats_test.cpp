// What --stats lists as the scenes visited: each screen once, in the order first shown,
// transitions left out; how the list joins the JSON line; and the window's figures, present
// only for a run that presented frames in a window.
#include "GameStats.h"

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TransitionScene.h"
#include "harness/Harness.h"

namespace shown {
// Checks the figures of a run in two ways. The first test sends scenes through the director, steps
// the harness frame by frame and notes the shown scene after each step, then reads the collected
// names back both as a list and spliced into a JSON object. That list is shared state outside the
// harness, so it is cleared before use. The second test needs no game at all: it fills the figures
// by hand and searches the text that comes out.
struct Title : eng::Layer {};
struct Board : eng::Layer {};
}  // namespace shown

namespace {

// The list names a screen by the type of its layer, as the expected "shown::Title" shows, so an
// empty subclass is enough to stand for a screen.
template <class L>
eng::Scene* sceneOf() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::createAutoreleased<L>());
    return scene;
}

TEST(ScenesVisited, EachScreenOnceInTheOrderFirstShownWithoutTransitions) {
    vt::HarnessOptions o;
    o.render = false;
    vt::Harness h(o);
    // Names noted earlier in the same process would otherwise stand ahead of Title.
    clearScenesVisited();
    auto show = [&](eng::Scene* scene, int frames) {
        eng::Director::getInstance()->replaceScene(scene);
        for (int i = 0; i < frames; ++i) {
            h.step();
            noteSceneShown();
        }
    };
    show(sceneOf<shown::Title>(), 2);
    // The 0.5 s fade ends within 40 frames as long as a step is at least 0.0125 s, so the noting
    // sees both the transition and the Board it leads to.
    show(eng::TransitionFade::create(0.5f, sceneOf<shown::Board>()), 40);
    show(sceneOf<shown::Title>(), 2);
    show(eng::Scene::create(), 2);  // an empty scene is no screen
    show(sceneOf<shown::Board>(), 2);
    EXPECT_EQ(scenesVisited(), (std::vector<std::string>{"shown::Title", "shown::Board"}));

    EXPECT_EQ(withScenesVisited("{\"frames\":3}"),
              "{\"frames\":3,\"scenes_visited\":[\"shown::Title\",\"shown::Board\"]}");
    clearScenesVisited();
    EXPECT_EQ(withScenesVisited("{\"frames\":3}"), "{\"frames\":3,\"scenes_visited\":[]}");
    // An object without fields gets no comma before the new one.
    EXPECT_EQ(withScenesVisited("{}"), "{\"scenes_visited\":[]}");
}

TEST(StatsJson, AWindowRunAddsItsPresentsAndEveryRunItsCpuSeconds) {
    RunFigures run;
    run.frames = 1800;
    run.cpuSeconds = 1.25;
    GameStatsSnapshot game;
    const std::string headless = statsJson(run, game);
    EXPECT_NE(headless.find("\"cpu_seconds\":1.250"), std::string::npos) << headless;
    EXPECT_EQ(headless.find("presented_fps"), std::string::npos) << headless;
    EXPECT_EQ(headless.find("redrawn_share"), std::string::npos) << "nothing drawn: " << headless;
    run.redrawnShare = 0.125;
    EXPECT_NE(statsJson(run, game).find("\"redrawn_share\":0.125"), std::string::npos);
    run.presents = 1800;
    run.presentedFps = 59.98;
    run.refreshHz = 60;
    run.paceLateMedianMs = 0.08;
    run.paceLateP99Ms = 0.9;
    const std::string window = statsJson(run, game);
    // The number of decimals is checked too: 60 must print as 60.0 and 0.08 as 0.080. The vsync
    // flag is never set here, so its default shows.
    for (const char* field :
         {"\"presents\":1800", "\"presented_fps\":59.98", "\"refresh_hz\":60.0", "\"vsync\":false",
          "\"pace_late_median_ms\":0.080", "\"pace_late_p99_ms\":0.900"})
        EXPECT_NE(window.find(field), std::string::npos) << field << " in " << window;
    EXPECT_EQ(window.back(), '}');
}

}  // namespace
