// infiniteScene4: challenge stage 4.
#include "infiniteScene4.h"

#include "engine/Scene.h"

// Hosts the kStage 4 layer in a scene; init stops at the first failing step, and a null layer
// leaves the scene empty.
eng::Scene* infiniteScene4::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

infiniteScene4* infiniteScene4::create() {
    return eng::createAutoreleased<infiniteScene4>();
}

bool infiniteScene4::init() {
    return BaseScene::init() && initStage(kStage);
}
