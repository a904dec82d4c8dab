// What --start opens: the game's registered screens, the demo for the rest and for "demo".
#include "StartTargets.h"

#include <gtest/gtest.h>

#include "DemoScene.h"
#include "engine/Scene.h"
#include "harness/Harness.h"

namespace {

bool isDemo(eng::Scene* scene) {
    return scene && !scene->getChildren().empty() &&
           dynamic_cast<DemoLayer*>(scene->getChildren().front()) != nullptr;
}

TEST(StartTargets, RegisteredScreensFirstThenTheDemo) {
    vt::HarnessOptions o;
    o.render = false;
    vt::Harness h(o);
    StartTargets targets;
    int askedFor = -1;
    eng::Scene* marker = eng::Scene::create();
    targets.add("mission", [&](int level) {
        askedFor = level;
        return marker;
    });
    targets.add("menu", [](int) { return static_cast<eng::Scene*>(nullptr); });
    EXPECT_EQ(targets.make("mission:305"), marker);
    EXPECT_EQ(askedFor, 305);
    EXPECT_TRUE(isDemo(targets.make("worlds")));  // not registered
    targets.add("demo", [&](int) { return marker; });
    EXPECT_TRUE(isDemo(targets.make("demo")));  // always the engine's own
    EXPECT_EQ(targets.make("menu"), nullptr);   // a maker that failed
    EXPECT_TRUE(h.log().contains("could not be made"));
    EXPECT_EQ(targets.make("mission:999"), nullptr);
}

}  // namespace
