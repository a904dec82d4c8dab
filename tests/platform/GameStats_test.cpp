// What --stats lists as the scenes visited: each screen once, in the order first shown,
// transitions left out; and how the list joins the JSON line.
#include "GameStats.h"

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TransitionScene.h"
#include "harness/Harness.h"

namespace shown {
struct Title : eng::Layer {};
struct Board : eng::Layer {};
}  // namespace shown

namespace {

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
    clearScenesVisited();
    auto show = [&](eng::Scene* scene, int frames) {
        eng::Director::getInstance()->replaceScene(scene);
        for (int i = 0; i < frames; ++i) {
            h.step();
            noteSceneShown();
        }
    };
    show(sceneOf<shown::Title>(), 2);
    show(eng::TransitionFade::create(0.5f, sceneOf<shown::Board>()), 40);
    show(sceneOf<shown::Title>(), 2);
    show(eng::Scene::create(), 2);  // an empty scene is no screen
    show(sceneOf<shown::Board>(), 2);
    EXPECT_EQ(scenesVisited(), (std::vector<std::string>{"shown::Title", "shown::Board"}));

    EXPECT_EQ(withScenesVisited("{\"frames\":3}"),
              "{\"frames\":3,\"scenes_visited\":[\"shown::Title\",\"shown::Board\"]}");
    clearScenesVisited();
    EXPECT_EQ(withScenesVisited("{\"frames\":3}"), "{\"frames\":3,\"scenes_visited\":[]}");
    EXPECT_EQ(withScenesVisited("{}"), "{\"scenes_visited\":[]}");
}

}  // namespace
