// The engine's own rasteriser against SDL's software renderer: the same sprites (copied,
// stretched, mirrored, turned, tinted, faded, in every blend mode, filtered or not) drawn by
// both land on the same pixels; the blend arithmetic is exact; clips hold; a stretched picture
// remembered from an earlier frame is drawn again once its texture changes.
#include "engine/SoftwareRasterizer.h"

#include <gtest/gtest.h>

#include <set>

#include "RenderTestSupport.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

using eng::BlendMode;
using eng::Color4B;
using eng::Vec2;
using enginetest::at;
using enginetest::near;
using enginetest::RGBA;

namespace {

// 16x12: a colour ramp left to right, a blue top-left block, a half-transparent stripe, a
// transparent margin of two texels on the right and bottom.
eng::Image testPicture(uint8_t shade = 0) {
    eng::Image img(16, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = img.pixels().data() + (std::size_t(y) * 16 + x) * 4;
            if (x >= 14 || y >= 10) continue;  // the margin stays transparent
            p[0] = uint8_t(255 - x * 18);
            p[1] = uint8_t(x * 18);
            p[2] = shade;
            p[3] = y == 6 ? 128 : 255;
            if (x < 4 && y < 4) p[0] = 0, p[1] = 0, p[2] = 255;
        }
    return img;
}

struct Placement {
    const char* what;
    Vec2 pos;
    float scaleX, scaleY, rotation;
    bool flipX, aliased;
    Color4B tint;  // colour and opacity
    BlendMode blend;
};

// Pixels (of 64x64) whose colour differs by more than `tol` in any channel.
int differing(const eng::Image& a, const eng::Image& b, int tol) {
    int off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            RGBA p = at(a, x, y), q = at(b, x, y);
            if (std::abs(p.r - q.r) > tol || std::abs(p.g - q.g) > tol || std::abs(p.b - q.b) > tol)
                ++off;
        }
    return off;
}

class SoftwareRasterizerTest : public enginetest::DrawingTest {
  protected:
    eng::Image draw(const Placement& p, bool sdlOnly) {
        enginetest::SoftwareCanvas canvas(64, 64, eng::Size(64, 64), sdlOnly);
        EXPECT_TRUE(canvas.ok());
        eng::Texture2D* tex = eng::Texture2D::createWithImage(testPicture());
        if (p.aliased) tex->setAliasTexParameters();
        eng::Sprite* s = eng::Sprite::createWithTexture(tex);
        s->setPosition(p.pos);
        s->setScaleX(p.scaleX);
        s->setScaleY(p.scaleY);
        s->setRotation(p.rotation);
        s->setFlipX(p.flipX);
        s->setColor(eng::Color3B{p.tint.r, p.tint.g, p.tint.b});
        s->setOpacity(p.tint.a);
        s->setBlendFunc(eng::BlendFunc::fromBlendMode(p.blend));
        canvas.renderer().beginFrame(Color4B{40, 90, 160, 255});
        s->visit(canvas.renderer(), eng::AffineTransform::identity());
        canvas.renderer().endFrame();
        EXPECT_EQ(canvas.renderer().drawsOwnPixels(), !sdlOnly);
        return canvas.capture();
    }
};

TEST_F(SoftwareRasterizerTest, DrawsWhatSdlDraws) {
    const Color4B white{255, 255, 255, 255};
    const Placement cases[] = {
        {"copy", {32, 32}, 1, 1, 0, false, false, white, BlendMode::Alpha},
        {"copy at a fraction", {30.4f, 33.7f}, 1, 1, 0, false, false, white, BlendMode::Alpha},
        {"twice the size", {32, 32}, 2, 2, 0, false, false, white, BlendMode::Alpha},
        {"twice, nearest", {32, 32}, 2, 2, 0, false, true, white, BlendMode::Alpha},
        {"squashed", {32, 32}, 2.4f, 0.6f, 0, false, false, white, BlendMode::Alpha},
        {"shrunk", {32, 32}, 0.75f, 0.75f, 0, false, false, white, BlendMode::Alpha},
        {"mirrored", {32, 32}, 1, 1, 0, true, false, white, BlendMode::Alpha},
        {"mirrored, stretched", {32, 32}, 1.5f, 1.5f, 0, true, false, white, BlendMode::Alpha},
        {"tinted and faded", {32, 32}, 2, 2, 0, false, false, {255, 128, 0, 140}, BlendMode::Alpha},
        {"additive", {32, 32}, 2, 2, 0, false, false, {255, 255, 255, 200}, BlendMode::Additive},
        {"replacing", {32, 32}, 1, 1, 0, false, false, {200, 255, 255, 255}, BlendMode::None},
        // SDL's software triangles take whole texels; filtered, the rasteriser mixes them
        // (TurnedPicturesAreMixedFromTheirTexelsWhenFiltered), so SDL is matched unfiltered.
        {"a quarter turn", {32, 32}, 2, 2, 90, false, true, white, BlendMode::Alpha},
        {"turned", {32, 32}, 2, 2, 30, false, true, {255, 255, 255, 180}, BlendMode::Alpha},
        {"half off the edge", {2, 60}, 2, 2, 0, false, false, white, BlendMode::Alpha},
    };
    for (const Placement& p : cases) {
        const eng::Image own = draw(p, false), sdl = draw(p, true);
        // Edges may fall a pixel apart where SDL rounds a coordinate differently; colours
        // inside must agree. SDL's triangles (a turned sprite) reach about a pixel beyond the
        // picture all round, with a seam along their shared diagonal (a quarter turn of this
        // picture: 22x30 pixels where it covers 20x28); there the area drawn is checked.
        const bool turned = p.rotation != 0;
        EXPECT_LE(differing(own, sdl, 24), turned ? 220 : 40) << p.what;
        EXPECT_LE(differing(own, sdl, 4), turned ? 420 : 160) << p.what;
        if (turned) {  // 14x10 visible texels, twice the size
            eng::Image empty = own;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    uint8_t* q = empty.pixels().data() + (std::size_t(y) * 64 + x) * 4;
                    q[0] = 40, q[1] = 90, q[2] = 160;
                }
            EXPECT_NEAR(differing(own, empty, 4), 28 * 20, 24) << p.what;
        }
    }
}

TEST_F(SoftwareRasterizerTest, TurnedPicturesAreMixedFromTheirTexelsWhenFiltered) {
    // A picture turned by 30 degrees at twice its size: filtered, its edges and its ramp show
    // the in-between colours of a smooth outline; unfiltered, only whole texels.
    auto colours = [](const eng::Image& img) {
        std::set<uint32_t> seen;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const RGBA p = at(img, x, y);
                seen.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | uint32_t(p.b));
            }
        return seen.size();
    };
    const Color4B white{255, 255, 255, 255};
    const eng::Image smooth = draw(
        {"turned, filtered", {32, 32}, 2, 2, 30, false, false, white, BlendMode::Alpha}, false);
    const eng::Image stairs =
        draw({"turned, nearest", {32, 32}, 2, 2, 30, false, true, white, BlendMode::Alpha}, false);
    EXPECT_GT(colours(smooth), 2 * colours(stairs));
}

TEST_F(SoftwareRasterizerTest, BlendArithmeticIsExact) {
    // Each row: destination, source texel, tint, mode, the expected result (RGB).
    struct Case {
        Color4B dst, src, tint;
        BlendMode mode;
        RGBA want;
    };
    const Case cases[] = {
        {{0, 0, 255, 255},
         {255, 0, 0, 128},
         {255, 255, 255, 255},
         BlendMode::Alpha,
         {128, 0, 127, 255}},
        {{0, 0, 255, 255},
         {255, 0, 0, 255},
         {255, 255, 255, 128},
         BlendMode::Alpha,
         {128, 0, 127, 255}},
        {{10, 20, 30, 255},
         {100, 200, 50, 0},
         {255, 255, 255, 255},
         BlendMode::Alpha,
         {10, 20, 30, 255}},
        {{200, 100, 0, 255},
         {100, 200, 255, 255},
         {255, 255, 255, 255},
         BlendMode::Additive,
         {255, 255, 255, 255}},
        {{200, 100, 0, 255},
         {100, 100, 100, 51},
         {255, 255, 255, 255},
         BlendMode::Additive,
         {220, 120, 20, 255}},
        {{200, 100, 0, 255},
         {255, 255, 255, 255},
         {128, 64, 0, 255},
         BlendMode::None,
         {128, 64, 0, 255}},
    };
    std::vector<uint32_t> target(16 * 8), texel(4 * 4);
    for (const Case& c : cases) {
        auto argb = [](Color4B k) {
            return (uint32_t(k.a) << 24) | (uint32_t(k.r) << 16) | (uint32_t(k.g) << 8) | k.b;
        };
        eng::SoftwareRasterizer r;
        r.setTarget(target.data(), 16, 8, 16);
        r.fill(c.dst);
        std::fill(texel.begin(), texel.end(), argb(c.src));
        eng::SoftwareRasterizer::Source src{texel.data(), 4, 4, 4, true, 0};
        // Thirteen pixels wide: the eight-, four- and one-pixel loops all draw.
        eng::Vertex q[4] = {{{0, 8}, c.tint, {0, 1}},
                            {{13, 8}, c.tint, {1, 1}},
                            {{0, 0}, c.tint, {0, 0}},
                            {{13, 0}, c.tint, {1, 0}}};
        ASSERT_TRUE(r.drawQuad(&src, q, c.mode));
        r.finish();
        for (int x : {0, 5, 9, 12}) {
            const uint32_t p = target[16 * 3 + x];
            EXPECT_TRUE(near({int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255), 255}, c.want, 1))
                << "mode " << int(c.mode) << " at " << x;
        }
        // The same colour as a plain colour quad (a colour layer, no texture) blends the same.
        auto times = [](uint8_t a, uint8_t b) { return uint8_t((a * b + 127) / 255); };
        const Color4B solid{times(c.src.r, c.tint.r), times(c.src.g, c.tint.g),
                            times(c.src.b, c.tint.b), times(c.src.a, c.tint.a)};
        for (eng::Vertex& v : q) v.color = solid;
        r.fill(c.dst);
        ASSERT_TRUE(r.drawQuad(nullptr, q, c.mode));
        r.finish();
        for (int x : {0, 5, 9, 12}) {
            const uint32_t p = target[16 * 3 + x];
            EXPECT_TRUE(near({int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255), 255}, c.want, 1))
                << "colour quad, mode " << int(c.mode) << " at " << x;
        }
    }
}

TEST_F(SoftwareRasterizerTest, AFillCoversItsRectangleAndNothingElse) {
    // Buffers with and without spare pixels at the end of each row; whole buffers, rows long
    // enough for the string store and short ones, odd offsets that leave vector tails.
    struct Case {
        int width, height, pitch;
        int x0, y0, x1, y1;
    };
    const Case cases[] = {
        {640, 48, 640, 0, 0, 640, 48},     // the whole buffer, one run
        {640, 30, 640, 0, 5, 640, 20},     // a band of whole rows, one run
        {600, 20, 613, 0, 0, 600, 20},     // whole rows, but rows apart
        {700, 12, 700, 3, 2, 690, 9},      // long rows inside the buffer
        {64, 16, 67, 5, 1, 18, 15},        // short rows: thirteen pixels
        {640, 8, 640, -9, -3, 2000, 500},  // clamped to the buffer
    };
    const uint32_t old = 0x12345678u;
    for (const Case& c : cases) {
        std::vector<uint32_t> buffer(std::size_t(c.pitch) * (c.height + 1), old);
        eng::SoftwareRasterizer r;
        r.setTarget(buffer.data(), c.width, c.height, c.pitch);
        r.fillRect(Color4B{0xA0, 0xB0, 0xC0, 0xFF}, c.x0, c.y0, c.x1, c.y1);
        r.finish();
        int wrong = 0;
        for (int y = 0; y <= c.height; ++y)
            for (int x = 0; x < c.pitch; ++x) {
                const bool inside = x >= std::max(c.x0, 0) && x < std::min(c.x1, c.width) &&
                                    y >= std::max(c.y0, 0) && y < std::min(c.y1, c.height);
                wrong += buffer[std::size_t(y) * c.pitch + x] != (inside ? 0xFFA0B0C0u : old);
            }
        EXPECT_EQ(wrong, 0) << c.width << "x" << c.height << " pitch " << c.pitch;
    }
}

TEST_F(SoftwareRasterizerTest, SeeThroughAndSolidTexelsInOneRowBlendAsEachAlone) {
    // A colour-keyed sprite's rows: texels wholly there or not at all, mixed within each group
    // of four and eight pixels, some groups with one half-transparent texel among them, drawn
    // over a background that differs pixel by pixel (a lane taken from the wrong side shows)
    // and goes on for eight pixels past the row's end, which stay as they were.
    const int n = 46, w = n + 8;
    std::vector<uint32_t> texels(w), background(w);
    for (int i = 0; i < w; ++i) {
        const uint32_t pattern[] = {0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00};
        uint32_t a = pattern[(i * 5 + i / 8) % 8];
        if (i == 19 || i == 44) a = 0x80;
        texels[std::size_t(i)] = a << 24 | uint32_t(i * 5) << 16 | uint32_t(250 - i) << 8 | 77u;
        background[std::size_t(i)] = 0xFF000000u | uint32_t(i) << 16 | uint32_t(i * 3) << 8 | 200u;
    }
    for (const Color4B tint : {Color4B{255, 255, 255, 255}, Color4B{255, 255, 255, 200}}) {
        std::vector<uint32_t> target = background;
        eng::SoftwareRasterizer r;
        r.setTarget(target.data(), w, 1, w);
        eng::SoftwareRasterizer::Source src{texels.data(), n, 1, n, false, 0};
        const eng::Vertex q[4] = {{{0, 1}, tint, {0, 1}},
                                  {{float(n), 1}, tint, {1, 1}},
                                  {{0, 0}, tint, {0, 0}},
                                  {{float(n), 0}, tint, {1, 0}}};
        ASSERT_TRUE(r.drawQuad(&src, q, BlendMode::Alpha));
        for (int i = 0; i < n; ++i) {
            const uint32_t s = texels[std::size_t(i)], d = background[std::size_t(i)];
            const int sa = int(s >> 24) * tint.a / 255;
            auto channel = [&](int shift) {
                const int sc = int(s >> shift & 255), dc = int(d >> shift & 255);
                return (sc * sa + dc * (255 - sa) + 127) / 255;
            };
            const uint32_t p = target[std::size_t(i)];
            EXPECT_TRUE(near({int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255), 255},
                             {channel(16), channel(8), channel(0), 255}, 1))
                << "pixel " << i << ", opacity " << int(tint.a);
            if (sa == 255 || sa == 0) {
                EXPECT_EQ(p, sa ? s : d) << "pixel " << i;
            }
        }
        for (int i = n; i < w; ++i) EXPECT_EQ(target[std::size_t(i)], background[std::size_t(i)]);
    }
}

TEST_F(SoftwareRasterizerTest, ClipsAndDeclinesWhatItDoesNotDraw) {
    std::vector<uint32_t> target(16 * 16, 0xFF000000u);
    eng::SoftwareRasterizer r;
    r.setTarget(target.data(), 16, 16, 16);
    r.setClip(4, 4, 8, 8);
    const Color4B red{255, 0, 0, 255};
    eng::Vertex q[4] = {
        {{0, 16}, red, {}}, {{16, 16}, red, {}}, {{0, 0}, red, {}}, {{16, 0}, red, {}}};
    ASSERT_TRUE(r.drawQuad(nullptr, q, BlendMode::Alpha));
    EXPECT_EQ(target[16 * 5 + 5], 0xFFFF0000u);
    EXPECT_EQ(target[16 * 3 + 5], 0xFF000000u);
    EXPECT_EQ(target[16 * 5 + 9], 0xFF000000u);
    // Corners of different colours and other blend pairs are SDL's.
    q[3].color = Color4B{0, 0, 255, 255};
    EXPECT_FALSE(r.drawQuad(nullptr, q, BlendMode::Alpha));
    q[3].color = red;
    EXPECT_FALSE(r.drawQuad(nullptr, q, BlendMode(eng::kFirstCustomBlend)));
}

TEST_F(SoftwareRasterizerTest, ARememberedStretchedPictureFollowsItsTexture) {
    enginetest::SoftwareCanvas canvas(64, 64);
    eng::Texture2D* tex = eng::Texture2D::createWithImage(testPicture(0));
    eng::Sprite* s = eng::Sprite::createWithTexture(tex);
    s->setPosition(Vec2(32, 32));
    s->setScale(2.5f);
    auto frame = [&] {
        canvas.renderer().beginFrame(Color4B{0, 0, 0, 255});
        s->visit(canvas.renderer(), eng::AffineTransform::identity());
        canvas.renderer().endFrame();
        return canvas.capture();
    };
    EXPECT_LT(at(frame(), 32, 32).b, 10);
    tex->updateWithImage(testPicture(200));  // a label re-rendered, say
    EXPECT_GT(at(frame(), 32, 32).b, 80);
    // The background is the frame's clear colour, though nothing covered it.
    EXPECT_TRUE(near(at(frame(), 1, 1), RGBA{0, 0, 0, 255}, 0));
}

}  // namespace
