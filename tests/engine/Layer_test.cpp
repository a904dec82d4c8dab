// Layer: touch and key registration follow the stage.
#include "engine/Layer.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Scene.h"

using namespace eng;
using engtest::EngineFixture;

// Layers are put on and taken off a running scene, and the dispatchers are asked, or sent a touch,
// to show who is registered. Enabling input on a layer off the stage only records the wish;
// entering the stage carries it out.
class LayerTest : public EngineFixture {};

TEST_F(LayerTest, RegistersOnEnterAndUnregistersOnExit) {
    Scene* scene = Scene::create();
    // The scene must already be running, so that adding the layer below makes it enter at once.
    director()->runWithScene(scene);
    frames(1);
    TouchDispatcher* td = director()->getTouchDispatcher();
    KeypadDispatcher* kd = director()->getKeypadDispatcher();
    Layer* layer = Layer::create();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    EXPECT_FALSE(td->isRegistered(layer));  // not on the stage yet
    scene->addChild(layer);
    EXPECT_TRUE(td->isRegistered(layer));
    EXPECT_TRUE(kd->isRegistered(layer));
    layer->setTouchEnabled(false);
    EXPECT_FALSE(td->isRegistered(layer));
    layer->setTouchEnabled(true);
    EXPECT_TRUE(td->isRegistered(layer));
    scene->removeChild(layer);
    EXPECT_FALSE(td->isRegistered(layer));
    EXPECT_FALSE(kd->isRegistered(layer));
}

TEST_F(LayerTest, ParentLayerRegistersBeforeTheLayersItHolds) {
    // Equal priorities ask the last registered first, so the inner layer must win.
    struct Claimer : Layer {
        bool onTouchBegan(Touch*) override {
            ++began;
            // Returning true claims the touch, so the outer layer is not asked and its count stays
            // 0.
            return true;
        }
        int began = 0;
    };
    auto* outer = new Claimer();
    outer->init();
    outer->autorelease();
    auto* inner = new Claimer();
    inner->init();
    inner->autorelease();
    // Both are enabled before entering, so the order of registration comes from the scene tree,
    // parent first, not from these two calls.
    outer->setTouchEnabled(true);
    inner->setTouchEnabled(true);
    outer->addChild(inner);
    Scene* scene = Scene::create();
    scene->addChild(outer);
    director()->runWithScene(scene);
    frames(1);
    director()->touchBegan(1, 100, 100);
    EXPECT_EQ(inner->began, 1);
    EXPECT_EQ(outer->began, 0);
}

TEST_F(LayerTest, FillsTheWindowAndCascadesOpacity) {
    Layer* layer = Layer::create();
    Node* child = Node::create();
    layer->addChild(child);
    EXPECT_EQ(layer->getContentSize(), Size(480, 320));
    layer->setOpacity(100);
    // The child keeps its own full opacity of 255, so the displayed value is 255 * 100 / 255 =
    // 100.
    EXPECT_EQ(child->getDisplayedOpacity(), 100);
}
