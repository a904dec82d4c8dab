// infiniteScene3: challenge stage 3.
#include "infiniteScene3.h"

#include "engine/Scene.h"

// Supplies the scene for kStage 3: shared setup runs first, initStage only if that succeeds, and a
// null layer is not added.
eng::Scene* infiniteScene3::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (auto* layer = create()) scene->addChild(layer);
    return scene;
}

infiniteScene3* infiniteScene3::create() {
    return eng::createAutoreleased<infiniteScene3>();
}

bool infiniteScene3::init() {
    return BaseScene::init() && initStage(kStage);
}
