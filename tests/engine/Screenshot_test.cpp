// A whole scene drawn by the software renderer and compared with a committed reference
// picture: a colour layer, a batch of tinted, rotated, scaled and mirrored atlas sprites, a
// label and a progress bar. Any change in how nodes reach the screen shows here. The same
// picture is drawn offscreen (as headless runs draw) and into a window's surface (as the
// desktop draws without a GPU): the two must not differ.
// Set VEG_UPDATE_REFERENCE=1 to rewrite the reference after a deliberate change (and look
// at it before committing).
#include <SDL_error.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "RenderTestSupport.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"

namespace {

using eng::Vec2;

using Target = enginetest::SoftwareCanvas::Target;

class ScreenshotTest : public enginetest::DrawingTest,
                       public ::testing::WithParamInterface<Target> {};

eng::Node* buildScene() {
    eng::Node* root = eng::Node::create();
    root->addChild(eng::LayerColor::create(eng::Color4B{40, 60, 90, 255}, 240, 160), -1);

    eng::SpriteBatchNode* batch = eng::SpriteBatchNode::create("atlas2.png");
    root->addChild(batch);
    struct Placement {
        const char* frame;
        Vec2 pos;
        float rotation, scale;
        bool flipX, flipY;
        eng::Color3B tint;
        uint8_t opacity;
    };
    const Placement placements[] = {
        {"plain.png", {30, 130}, 0, 2.f, false, false, {255, 255, 255}, 255},
        {"turned.png", {80, 130}, 0, 2.f, true, false, {255, 255, 255}, 255},
        {"trim.png", {130, 125}, 30, 1.5f, false, true, {255, 255, 255}, 255},
        {"plain.png", {190, 130}, -45, 1.5f, false, false, {255, 128, 0}, 255},
        {"turned.png", {40, 85}, 90, 2.f, false, false, {128, 128, 255}, 160},
        {"trim.png", {100, 85}, 0, 1.f, true, false, {255, 255, 255}, 255},
        {"plain.png", {170, 85}, 180, 3.f, true, true, {0, 255, 128}, 255},
    };
    for (const Placement& p : placements) {
        eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(p.frame);
        s->setPosition(p.pos);
        s->setRotation(p.rotation);
        s->setScale(p.scale);
        s->setFlipX(p.flipX);
        s->setFlipY(p.flipY);
        s->setColor(p.tint);
        s->setOpacity(p.opacity);
        batch->addChild(s);
    }

    eng::Label* label = eng::Label::create("Vegetable 1234", "Arial", 16);
    label->setColor(eng::Color3B{255, 255, 0});
    label->setPosition(120, 50);
    root->addChild(label, 2);

    eng::ProgressTimer* bar =
        eng::ProgressTimer::create(eng::Sprite::createWithSpriteFrameName("plain.png"));
    bar->setType(eng::ProgressTimer::Type::Bar);
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(60);
    bar->setScale(4.f);
    bar->setPosition(70, 20);
    root->addChild(bar, 1);

    eng::DrawNode* shapes = eng::DrawNode::create();
    const Vec2 tri[3] = {{170, 5}, {230, 5}, {200, 40}};
    shapes->drawPolygon(tri, 3, eng::Color4F{1, 1, 1, 0.5f}, 2.f, eng::Color4F{1, 0, 0, 1});
    root->addChild(shapes, 1);
    return root;
}

TEST_P(ScreenshotTest, SceneMatchesTheReferencePicture) {
    ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas2.plist"));
    enginetest::SoftwareCanvas canvas(480, 320, eng::Size(240, 160), GetParam());  // 2x
    ASSERT_TRUE(canvas.ok()) << SDL_GetError();
    // The engine's rasteriser draws the window too, not SDL.
    EXPECT_TRUE(canvas.renderer().drawsOwnPixels());
    eng::Node* scene = buildScene();
    canvas.renderer().beginFrame(eng::Color4B{0, 0, 0, 255});
    scene->visit(canvas.renderer(), eng::AffineTransform::identity());
    canvas.renderer().endFrame();
    // Layer, batch, label, then the bar and the shapes: texture changes only.
    EXPECT_LE(canvas.renderer().lastFrameDrawCalls(), 5);
    eng::Image shot = canvas.capture();

    const std::string reference = std::string(VEG_SOURCE_DIR) + "/tests/engine/reference/scene.png";
    const char* update = std::getenv("VEG_UPDATE_REFERENCE");
    if (update && std::string(update) == "1" && GetParam() == Target::Surface) {
        ASSERT_TRUE(shot.saveToFile(reference, eng::ImageFormat::PNG));
        GTEST_SKIP() << "reference rewritten: " << reference;
    }
    eng::Image want;
    ASSERT_TRUE(want.initWithFile(reference)) << reference;
    ASSERT_EQ(want.width(), shot.width());
    ASSERT_EQ(want.height(), shot.height());
    // Font rasterisers differ a little between versions: a few glyph-edge pixels may move.
    int off = 0, worst = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const uint8_t* a = shot.pixelAt(x, y);
            const uint8_t* b = want.pixelAt(x, y);
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[c]) - int(b[c])));
            worst = std::max(worst, d);
            if (d > 24) ++off;
        }
    const int allowed = shot.width() * shot.height() / 200;  // 0.5 %
    if (off > allowed) {
        std::string got = ::testing::TempDir() +
                          (GetParam() == Target::Window ? "scene_window.png" : "scene_actual.png");
        shot.saveToFile(got, eng::ImageFormat::PNG);
        ADD_FAILURE() << off << " pixels differ (worst by " << worst << "); picture at " << got;
    }
}

INSTANTIATE_TEST_SUITE_P(OffscreenAndWindow, ScreenshotTest,
                         ::testing::Values(Target::Surface, Target::Window),
                         [](const ::testing::TestParamInfo<Target>& info) {
                             return info.param == Target::Window ? "Window" : "Offscreen";
                         });

}  // namespace
