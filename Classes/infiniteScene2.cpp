// infiniteScene2: challenge stage 2.
#include "infiniteScene2.h"

#include "engine/Scene.h"

// Puts a layer prepared by BaseScene::init and then initStage(2) into a scene, which stays empty
// when create returns null.
eng::Scene* infiniteScene2::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

infiniteScene2* infiniteScene2::create() {
    return eng::createAutoreleased<infiniteScene2>();
}

bool infiniteScene2::init() {
    return BaseScene::init() && initStage(kStage);
}
