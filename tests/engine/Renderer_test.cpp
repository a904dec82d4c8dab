// The renderer: design space stretched onto the output with y up, consecutive quads on one
// texture and blend mode merged into one draw call (a batch of 1,000 sprites is one call),
// clipping that nests, culling, and counting without a graphics context.
#include "engine/Renderer.h"

#include <SDL_pixels.h>
#include <SDL_surface.h>
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/DrawNode.h"
#include "engine/LayerColor.h"
#include "engine/LayerGradient.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

using eng::Color4B;
using eng::Renderer;
using eng::Vertex;
using enginetest::at;
using enginetest::near;
using enginetest::RGBA;

namespace {

const RGBA kRed{255, 0, 0, 255}, kBlack{0, 0, 0, 255};

void solidQuad(Renderer& r, float x0, float y0, float x1, float y1, Color4B c,
               eng::Texture2D* tex = nullptr, eng::BlendMode blend = eng::BlendMode::Alpha) {
    Vertex v[4] = {
        {{x0, y0}, c, {0, 1}}, {{x1, y0}, c, {1, 1}}, {{x0, y1}, c, {0, 0}}, {{x1, y1}, c, {1, 0}}};
    r.drawQuad(tex, v, blend);
}

class RendererTest : public enginetest::DrawingTest {};

TEST_F(RendererTest, DesignSpaceKeepsItsShapeWithYUpAndBarsInTheEdgeColour) {
    // 480 x 320 on 960 x 480: scaled by 1.5 both ways (720 x 480), centred, with bars of 120
    // pixels left and right.
    enginetest::SoftwareCanvas canvas(960, 480, eng::Size(480, 320));
    ASSERT_TRUE(canvas.ok());
    Renderer& r = canvas.renderer();
    const Color4B green{0, 200, 0, 255};
    r.beginFrame(Color4B{0, 0, 0, 255});
    solidQuad(r, 0, 0, 480, 320, green);
    solidQuad(r, 0, 0, 10, 10, Color4B{255, 0, 0, 255});
    solidQuad(r, -100, 100, -50, 150, Color4B{0, 0, 255, 255});  // off the design: not drawn
    r.endFrame();
    eng::Image img = canvas.capture();
    EXPECT_TRUE(near(at(img, 121, 478), kRed));  // bottom-left in design is bottom-left on screen
    EXPECT_TRUE(near(at(img, 133, 466), kRed));  // 10 points = 15 pixels each way
    const RGBA greenPixel{0, 200, 0, 255};
    EXPECT_TRUE(near(at(img, 137, 470), greenPixel));
    EXPECT_TRUE(near(at(img, 125, 462), greenPixel));
    EXPECT_TRUE(near(at(img, 600, 5), greenPixel));
    // The bars continue the design's edge colour (the red corner is a sliver of it).
    for (int x : {2, 60, 118, 842, 958}) {
        for (int y : {2, 240, 470}) {
            const RGBA p = at(img, x, y);
            EXPECT_LT(p.r, 20) << x << "," << y;
            EXPECT_NEAR(p.g, 200, 10) << x << "," << y;
            EXPECT_LT(p.b, 4) << x << "," << y;
        }
    }
}

// A frame laid along the design's very edge (the blinking warning frame of a spoiled catch)
// stays around the picture: the bars keep the colour of the scene beneath it.
TEST_F(RendererTest, AFrameAlongTheEdgeDoesNotFloodTheBars) {
    // 960x480 has bars left and right, 720x640 above and below: a point in each bar.
    struct Shape {
        int w, h;
        std::pair<int, int> bar1, bar2;
    };
    for (const Shape& shape : {Shape{960, 480, {2, 240}, {957, 240}},
                               Shape{720, 640, {360, 2}, {360, 637}}}) {
        const int w = shape.w, h = shape.h;
        enginetest::SoftwareCanvas canvas(w, h, eng::Size(480, 320));
        ASSERT_TRUE(canvas.ok());
        Renderer& r = canvas.renderer();
        r.beginFrame(Color4B{0, 0, 0, 255});
        solidQuad(r, 0, 0, 480, 320, Color4B{0, 200, 0, 255});
        const Color4B red{255, 0, 0, 255};
        solidQuad(r, 0, 0, 4, 320, red);
        solidQuad(r, 476, 0, 480, 320, red);
        solidQuad(r, 0, 0, 480, 4, red);
        solidQuad(r, 0, 316, 480, 320, red);
        r.endFrame();
        eng::Image img = canvas.capture();
        for (const auto& [x, y] : {shape.bar1, shape.bar2}) {
            const RGBA p = at(img, x, y);
            EXPECT_LT(p.r, 20) << w << "x" << h << " at " << x << "," << y;
            EXPECT_NEAR(p.g, 200, 10) << w << "x" << h << " at " << x << "," << y;
        }
        EXPECT_TRUE(near(at(img, w / 2, h / 2), RGBA{0, 200, 0, 255}));
    }
}

TEST_F(RendererTest, ABatchOfAThousandSpritesIsOneDrawCall) {
    ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas2.plist"));
    eng::SpriteBatchNode* batch = eng::SpriteBatchNode::create("atlas2.png", 1000);
    ASSERT_NE(batch, nullptr);
    const char* frames[] = {"plain.png", "turned.png", "trim.png"};
    for (int i = 0; i < 1000; ++i) {
        eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(frames[i % 3]);
        s->setPosition(float(i % 40) * 12.f, float(i / 40) * 12.f);
        s->setRotation(float(i * 7 % 360));
        s->setScale(0.5f + float(i % 5) * 0.25f);
        s->setFlipX(i % 2 == 0);
        s->setColor(eng::Color3B{uint8_t(i), 255, uint8_t(255 - i)});
        s->setOpacity(uint8_t(100 + i % 155));
        batch->addChild(s, i % 3);
    }
    // Without a graphics context the calls are counted all the same.
    Renderer headless(nullptr);
    headless.beginFrame(Color4B{});
    batch->visit(headless, eng::AffineTransform::identity());
    headless.endFrame();
    EXPECT_EQ(headless.lastFrameDrawCalls(), 1);

    enginetest::SoftwareCanvas canvas(480, 320);
    canvas.renderer().beginFrame(Color4B{0, 0, 0, 255});
    batch->visit(canvas.renderer(), eng::AffineTransform::identity());
    canvas.renderer().endFrame();
    EXPECT_EQ(canvas.renderer().lastFrameDrawCalls(), 1);
}

TEST_F(RendererTest, RunsSplitOnTextureOrBlendChangesOnly) {
    eng::Texture2D* a = eng::Texture2D::createWithImage(eng::Image(4, 4));
    eng::Texture2D* b = eng::Texture2D::createWithImage(eng::Image(4, 4));
    Renderer r(nullptr);
    r.beginFrame(Color4B{});
    solidQuad(r, 0, 0, 1, 1, Color4B{}, a);
    solidQuad(r, 1, 1, 2, 2, Color4B{}, a);                            // merges
    solidQuad(r, 0, 0, 1, 1, Color4B{}, b);                            // 2
    solidQuad(r, 0, 0, 1, 1, Color4B{}, b, eng::BlendMode::Additive);  // 3
    solidQuad(r, 0, 0, 1, 1, Color4B{}, a);                            // 4
    solidQuad(r, 0, 0, 1, 1, Color4B{}, nullptr);                      // 5: solid colour
    EXPECT_EQ(r.drawCalls(), 4);                                       // the last run is still open
    r.endFrame();
    EXPECT_EQ(r.lastFrameDrawCalls(), 5);
    // Quads wholly off the design area are dropped and cost nothing.
    r.beginFrame(Color4B{});
    solidQuad(r, -50, -50, -10, -10, Color4B{}, a);
    solidQuad(r, 500, 0, 600, 10, Color4B{}, a);
    r.endFrame();
    EXPECT_EQ(r.lastFrameDrawCalls(), 0);
    EXPECT_EQ(r.culledQuads(), 2);
}

TEST_F(RendererTest, ClipsNestByIntersection) {
    enginetest::SoftwareCanvas canvas(100, 100);
    Renderer& r = canvas.renderer();
    r.beginFrame(Color4B{0, 0, 0, 255});
    r.pushClip(eng::Rect(10, 10, 50, 50));
    r.pushClip(eng::Rect(30, 0, 100, 100));  // leaves x 30..60, y 10..60
    solidQuad(r, 0, 0, 100, 100, Color4B{255, 0, 0, 255});
    r.popClip();
    r.popClip();
    solidQuad(r, 90, 90, 100, 100, Color4B{255, 0, 0, 255});  // unclipped again
    r.endFrame();
    eng::Image img = canvas.capture();
    EXPECT_TRUE(near(at(img, 45, 65), kRed));    // inside both (design y 35)
    EXPECT_TRUE(near(at(img, 20, 65), kBlack));  // outside the second
    EXPECT_TRUE(near(at(img, 45, 30), kBlack));  // above the first (design y 70)
    EXPECT_TRUE(near(at(img, 95, 5), kRed));
}

TEST_F(RendererTest, ColourLayerHonoursItsAnchorWhenAsked) {
    enginetest::SoftwareCanvas canvas(100, 100);
    eng::LayerColor* layer = eng::LayerColor::create(Color4B{255, 0, 0, 255}, 20, 10);
    ASSERT_NE(layer, nullptr);
    layer->setPosition(50, 50);
    auto draw = [&] {
        canvas.renderer().beginFrame(Color4B{0, 0, 0, 255});
        layer->visit(canvas.renderer(), eng::AffineTransform::identity());
        canvas.renderer().endFrame();
        return canvas.capture();
    };
    eng::Image img = draw();  // a layer's origin sits at its position by default
    EXPECT_TRUE(near(at(img, 52, 48), kRed));
    EXPECT_TRUE(near(at(img, 45, 48), kBlack));
    layer->ignoreAnchorPointForPosition(false);
    layer->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    img = draw();
    EXPECT_TRUE(near(at(img, 42, 48), kRed));  // now centred on (50, 50)
    EXPECT_TRUE(near(at(img, 58, 52), kRed));
    EXPECT_TRUE(near(at(img, 62, 50), kBlack));
    layer->setOpacity(0);
    img = draw();
    EXPECT_TRUE(near(at(img, 50, 50), kBlack));
}

TEST_F(RendererTest, DrawNodeFillsPolygonsWithBorders) {
    enginetest::SoftwareCanvas canvas(100, 100);
    eng::DrawNode* shapes = eng::DrawNode::create();
    const eng::Vec2 square[4] = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};
    shapes->drawPolygon(square, 4, eng::Color4F{1, 0, 0, 1}, 4.f, eng::Color4F{0, 0, 1, 1});
    shapes->drawDot(eng::Vec2(10, 90), 5.f, eng::Color4F{0, 1, 0, 1});
    shapes->drawSegment(eng::Vec2(0, 5), eng::Vec2(100, 5), 2.f, eng::Color4F{1, 1, 1, 1});
    canvas.renderer().beginFrame(Color4B{0, 0, 0, 255});
    shapes->visit(canvas.renderer(), eng::AffineTransform::identity());
    canvas.renderer().endFrame();
    EXPECT_EQ(canvas.renderer().lastFrameDrawCalls(), 1);  // all shapes, one run
    eng::Image img = canvas.capture();
    EXPECT_TRUE(near(at(img, 50, 50), kRed));
    EXPECT_TRUE(near(at(img, 50, 20), RGBA{0, 0, 255, 255}));  // border on the top edge
    EXPECT_TRUE(near(at(img, 10, 10), RGBA{0, 255, 0, 255}));
    EXPECT_TRUE(near(at(img, 50, 95), RGBA{255, 255, 255, 255}));
    EXPECT_TRUE(near(at(img, 90, 50), kBlack));
}

TEST_F(RendererTest, TexturesSurviveALostGraphicsContext) {
    eng::Sprite* s = nullptr;
    {
        enginetest::SoftwareCanvas first(64, 64);
        s = eng::Sprite::create("atlas2.png");
        ASSERT_NE(s, nullptr);
        s->retain();
        s->setAnchorPoint(eng::Vec2());
        first.renderer().beginFrame(Color4B{0, 0, 0, 255});
        s->visit(first.renderer(), eng::AffineTransform::identity());
        first.renderer().endFrame();
    }  // the context and every SDL texture in it are gone
    eng::Texture2D* generated = eng::Texture2D::createWithImage(eng::Image(2, 2));
    eng::Sprite* g = eng::Sprite::createWithTexture(generated);
    enginetest::SoftwareCanvas second(64, 64);
    eng::TextureCache::getInstance()->reloadAllTextures();
    second.renderer().beginFrame(Color4B{0, 0, 0, 255});
    s->visit(second.renderer(), eng::AffineTransform::identity());
    g->visit(second.renderer(), eng::AffineTransform::identity());
    second.renderer().endFrame();
    eng::Image img = second.capture();
    EXPECT_TRUE(near(at(img, 4, 36), kRed));  // the atlas' red half, drawn from the reloaded file
    s->release();
}

}  // namespace

namespace {

TEST_F(RendererTest, GradientLayersShadeAlongTheirVector) {
    enginetest::SoftwareCanvas canvas(100, 100);
    eng::LayerGradient* g =
        eng::LayerGradient::create(Color4B{255, 0, 0, 255}, Color4B{0, 0, 255, 255});
    ASSERT_NE(g, nullptr);
    g->setContentSize(eng::Size(100, 100));
    auto draw = [&] {
        canvas.renderer().beginFrame(Color4B{0, 0, 0, 255});
        g->visit(canvas.renderer(), eng::AffineTransform::identity());
        canvas.renderer().endFrame();
        return canvas.capture();
    };
    eng::Image img = draw();  // start at the top, end at the bottom
    EXPECT_TRUE(near(at(img, 50, 1), kRed, 12));
    EXPECT_TRUE(near(at(img, 50, 98), RGBA{0, 0, 255, 255}, 12));
    EXPECT_TRUE(near(at(img, 50, 50), RGBA{128, 0, 128, 255}, 12));
    g->setVector(eng::Vec2(1, 0));  // left to right
    img = draw();
    EXPECT_TRUE(near(at(img, 1, 50), kRed, 12));
    EXPECT_TRUE(near(at(img, 98, 50), RGBA{0, 0, 255, 255}, 12));
}

}  // namespace

namespace {

TEST_F(RendererTest, ParticleBlendPairsGetTheirOwnModeOrTheNearestWithOneLogLine) {
    using eng::BlendFunc;
    using eng::BlendMode;
    // The pairs particle tools write, and the standard mode each is drawn as where the
    // renderer cannot draw the pair itself.
    struct Case {
        unsigned src, dst;
        bool custom;
        BlendMode nearest;
    };
    const Case cases[] = {
        {770, 771, false, BlendMode::Alpha},   {770, 1, false, BlendMode::Additive},
        {1, 0, false, BlendMode::None},        {1, 771, true, BlendMode::Alpha},
        {770, 772, true, BlendMode::Additive}, {1, 1, true, BlendMode::Additive},
        {774, 771, true, BlendMode::Alpha},    {776, 1, false, BlendMode::Additive},
    };
    eng::Log::setQuiet(true);
    for (const Case& c : cases) {
        const BlendFunc f{c.src, c.dst};
        eng::LogCapture log;
        const BlendMode m = f.toBlendMode("a list");
        EXPECT_EQ(f.nearest(), c.nearest) << c.src << "/" << c.dst;
        if (c.custom) {
            EXPECT_GE(uint8_t(m), eng::kFirstCustomBlend) << c.src << "/" << c.dst;
            EXPECT_EQ(BlendFunc::fromBlendMode(m), f);  // the mode stands for the pair
            EXPECT_EQ(f.toBlendMode(), m);              // one mode per pair
        } else {
            EXPECT_EQ(m, c.nearest) << c.src << "/" << c.dst;
        }
        // Only a factor SDL has no equal for (776, saturate) is reported here, and once.
        EXPECT_EQ(log.count("cannot be drawn as written"), c.src == 776 ? 1 : 0);
        f.toBlendMode("a list");
        EXPECT_EQ(log.count("cannot be drawn as written"), c.src == 776 ? 1 : 0);
    }

    // SDL's software renderer has no custom modes: (1, 771) is drawn by alpha, said once.
    enginetest::SoftwareCanvas canvas(8, 8);
    ASSERT_TRUE(canvas.ok());
    eng::Image red(4, 4);
    for (std::size_t i = 0; i < red.pixels().size(); i += 4) {
        red.pixels()[i] = 255;
        red.pixels()[i + 3] = 255;
    }
    eng::Texture2D* tex = eng::Texture2D::createWithImage(red);
    Renderer& r = canvas.renderer();
    eng::LogCapture log;
    for (int frame = 0; frame < 2; ++frame) {
        r.beginFrame(Color4B{0, 0, 0, 255});
        solidQuad(r, 0, 0, 8, 8, Color4B{255, 255, 255, 255}, tex, BlendFunc{1, 771}.toBlendMode());
        r.endFrame();
    }
    EXPECT_TRUE(near(at(canvas.capture(), 4, 4), kRed));
    EXPECT_EQ(log.count("cannot draw the blend pair 1/771"), 1);
    eng::Log::setQuiet(false);
}

}  // namespace

// Only what changed since the last frame is drawn again and reported: a still frame redraws
// nothing, a moved quad its old and its new place (no trail, the rest left as it was), a
// texture given new pixels where it is drawn; invalidate() and a new surface redraw it all.
TEST_F(RendererTest, OnlyWhatChangedIsDrawnAgainAndReported) {
    enginetest::SoftwareCanvas canvas(200, 100);
    ASSERT_TRUE(canvas.ok());
    Renderer& r = canvas.renderer();
    SDL_Surface* surface = canvas.surface();
    auto pixel = [&surface](int x, int y) -> uint32_t& {
        return static_cast<uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x];
    };
    auto picture = [](uint8_t red, uint8_t green) {
        eng::Image img(4, 4);
        for (std::size_t i = 0; i < img.pixels().size(); i += 4) {
            img.pixels()[i] = red;
            img.pixels()[i + 1] = green;
            img.pixels()[i + 3] = 255;
        }
        return img;
    };
    eng::RefPtr<eng::Texture2D> tex(eng::Texture2D::createWithImage(picture(255, 0)));
    float movingX = 100;
    auto frame = [&] {
        r.beginFrame(Color4B{0, 0, 0, 255});
        solidQuad(r, 0, 0, 200, 100, Color4B{128, 128, 128, 255});
        solidQuad(r, movingX, 40, movingX + 20, 60, Color4B{255, 0, 0, 255});
        solidQuad(r, 150, 70, 170, 90, Color4B{255, 255, 255, 255}, tex.get());
        r.endFrame();
    };
    // Damage is gathered in tiles: a rectangle may reach some way past what changed.
    auto within = [&r](int x0, int y0, int x1, int y1) {
        x0 -= 32, y0 -= 32, x1 += 32, y1 += 32;
        for (const eng::PixelRect& p : r.lastDamage().rects)
            if (p.x < x0 || p.y < y0 || p.x + p.w > x1 || p.y + p.h > y1) return false;
        return !r.lastDamage().whole && !r.lastDamage().rects.empty();
    };
    const uint32_t grey = 0xFF808080u, red = 0xFFFF0000u, green = 0xFF00FF00u, mark = 0xFF0000FFu;

    frame();
    EXPECT_TRUE(r.lastDamage().whole);
    frame();
    EXPECT_FALSE(r.lastDamage().whole);
    EXPECT_TRUE(r.lastDamage().rects.empty()) << "a still frame changes nothing";

    pixel(20, 80) = mark;  // nothing that changes is drawn there
    movingX = 120;
    frame();
    EXPECT_TRUE(within(97, 37, 143, 63)) << "the old and the new place of the moved quad";
    EXPECT_EQ(pixel(20, 80), mark) << "drawn again where nothing changed";
    EXPECT_EQ(pixel(105, 50), grey) << "a trail where the quad was";
    EXPECT_EQ(pixel(125, 50), red);

    tex->updateWithImage(picture(0, 255));
    frame();
    EXPECT_TRUE(within(147, 7, 173, 33)) << "where the texture is drawn";
    EXPECT_EQ(pixel(160, 20), green);
    EXPECT_EQ(pixel(20, 80), mark);

    r.invalidate();
    frame();
    EXPECT_TRUE(r.lastDamage().whole);
    EXPECT_EQ(pixel(20, 80), grey);

    // A surface made anew (a resized window's) holds none of the last frame.
    SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(other, nullptr);
    SDL_FillRect(other, nullptr, mark);
    r.setOwnTarget(other);
    surface = other;
    frame();
    EXPECT_TRUE(r.lastDamage().whole);
    EXPECT_EQ(pixel(20, 80), grey);
    EXPECT_EQ(pixel(125, 50), red);
    r.setOwnTarget(canvas.surface());
    SDL_FreeSurface(other);
}
