// infiniteScene: challenge stage 1, and the maker of every challenge stage.
#include "infiniteScene.h"

#include "infiniteScene2.h"
#include "infiniteScene3.h"
#include "infiniteScene4.h"

#include "engine/Scene.h"

// Wraps a new stage 1 layer in a scene of its own. When the layer cannot be made, the caller still
// gets a scene, only an empty one.
eng::Scene* infiniteScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

infiniteScene* infiniteScene::create() {
    return eng::createAutoreleased<infiniteScene>();
}

// The stage is set up only after the base scene has started; a failure of either fails the layer.
bool infiniteScene::init() {
    return BaseScene::init() && initStage(kStage);
}

// Stage 3, for example, yields infiniteScene3's scene, while 0 or 5 yields null, so callers must
// check the result.
eng::Scene* makeChallengeScene(int stage) {
    switch (stage) {
        case 1:
            return infiniteScene::scene();
        case 2:
            return infiniteScene2::scene();
        case 3:
            return infiniteScene3::scene();
        case 4:
            return infiniteScene4::scene();
        default:
            return nullptr;
    }
}
