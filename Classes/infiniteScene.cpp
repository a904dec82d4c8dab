// infiniteScene: challenge stage 1.
#include "infiniteScene.h"

#include "engine/Scene.h"

// Wraps a BaseScene layer set up for kStage in a new scene; if create returns null, the scene is
// returned empty.
eng::Scene* infiniteScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

infiniteScene* infiniteScene::create() {
    return eng::createAutoreleased<infiniteScene>();
}

bool infiniteScene::init() {
    return BaseScene::init() && initStage(kStage);
}
