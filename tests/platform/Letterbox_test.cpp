// The window keeps the game's shape: a window of another shape shows the whole design area
// scaled by one factor and centred, with bars in the colour of the scene's edges, and a
// touch in window pixels lands on the button drawn under it (through the backend's input
// path); a window grown past the small design brings the large art at the next screen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AppDelegate.h"
#include "Navigator.h"
#include "UserData.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/MenuItem.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "gameMainScene.h"
#include "ui/FrontEndFixture.h"

namespace {

using T = eng::InputEvent::Type;

class Letterbox : public FrontEndFixture {};

TEST_F(Letterbox, TheSceneKeepsItsShapeAndTouchesLandOnWhatIsDrawn) {
    struct Case {
        int w, h;
        float designW, designH;
        float scale, x, y;  // the design area: pixels per point and its top-left corner
    } cases[] = {
        {640, 640, 480, 320, 4.f / 3.f, 0, 107},  // square: bars above and below
        {1280, 800, 960, 640, 1.25f, 40, 0},      // wide: bars left and right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        boot(c.w, c.h, true);
        store()->setBoolForKey(UserData::kReviveNewsKey, true);
        harness->run(gameMainScene::scene());
        harness->stepSeconds(1.0);
        gameMainScene* menu = shown<gameMainScene>();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(eng::Director::getInstance()->getWinSize(), eng::Size(c.designW, c.designH));

        // The help button's centre, placed by hand in window pixels (y down).
        const eng::Vec2 at = centreOf(menu->getItem(gameMainScene::kAboutTag));
        const float px = c.x + at.x * c.scale, py = c.y + (c.designH - at.y) * c.scale;
        // A press in a bar, beside the button, reaches nothing.
        const float barX = c.x > 0 ? c.x / 2 : px, barY = c.y > 0 ? c.y / 2 : py;
        harness->touchPixels(T::TouchDown, barX, barY);
        harness->touchPixels(T::TouchUp, barX, barY);
        harness->stepSeconds(0.3);
        EXPECT_EQ(menu->getHelpLayer(), nullptr);
        harness->touchPixels(T::TouchDown, px, py);
        harness->touchPixels(T::TouchUp, px, py);
        harness->stepSeconds(0.6);
        EXPECT_NE(menu->getHelpLayer(), nullptr) << "the press landed on the help button";

        // The picture: square pixels (the same scale both ways), every bar one colour.
        const eng::Image frame = harness->frame();
        ASSERT_EQ(frame.width(), c.w);
        auto pixel = [&frame](int x, int y) {
            const uint8_t* p = frame.pixelAt(x, y);
            return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        };
        // A bar has the average colour of a line of the design beside it, a little inside
        // its edge (1/80 of its width), where the scene's background is.
        auto near = [](uint32_t a, uint32_t b) {
            for (int shift : {16, 8, 0})
                if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 2) return false;
            return true;
        };
        auto average = [&](int x0, int y0, int dx, int dy, int n) {
            uint64_t sum[3] = {0, 0, 0};
            for (int i = 0; i < n; ++i) {
                const uint32_t p = pixel(x0 + i * dx, y0 + i * dy);
                sum[0] += p >> 16, sum[1] += (p >> 8) & 0xff, sum[2] += p & 0xff;
            }
            return uint32_t((sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n));
        };
        const int x0 = int(c.x), y0 = int(c.y);
        const int x1 = int(c.x + c.designW * c.scale), y1 = int(c.y + c.designH * c.scale);
        const int in = (x1 - x0) / 80;
        if (c.y > 0) {
            EXPECT_TRUE(near(pixel(5, 5), average(x0, y0 + in, 1, 0, x1 - x0)));
            EXPECT_TRUE(near(pixel(5, c.h - 5), average(x0, y1 - 1 - in, 1, 0, x1 - x0)));
        } else {
            EXPECT_TRUE(near(pixel(5, 5), average(x0 + in, y0, 0, 1, y1 - y0)));
            EXPECT_TRUE(near(pixel(c.w - 5, 5), average(x1 - 1 - in, y0, 0, 1, y1 - y0)));
        }
        if (c.y > 0) {
            for (int x = 0; x < c.w; x += 37) {
                EXPECT_EQ(pixel(x, 3), pixel(c.w / 2, int(c.y) / 2)) << "top bar at " << x;
                EXPECT_EQ(pixel(x, c.h - 3), pixel(c.w / 2, c.h - 4)) << "bottom bar at " << x;
            }
        } else {
            for (int y = 0; y < c.h; y += 37) {
                EXPECT_EQ(pixel(3, y), pixel(int(c.x) / 2, c.h / 2)) << "left bar at " << y;
                EXPECT_EQ(pixel(c.w - 3, y), pixel(c.w - 4, c.h / 2)) << "right bar at " << y;
            }
        }
        harness->screenshot(std::string(VEG_BINARY_DIR) + "/screens/window_" +
                            std::to_string(c.w) + "x" + std::to_string(c.h) + "_help.png");
    }
}

TEST_F(Letterbox, AWindowGrownPastTheSmallDesignGetsTheLargeArtAtTheNextScreen) {
    boot(480, 320);
    Navigator::addScreen(Navigator::kMainMenu, &gameMainScene::scene);
    store()->setBoolForKey(UserData::kReviveNewsKey, true);
    harness->run(gameMainScene::scene());
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    ASSERT_NE(frames->findSpriteFrame("pb_xin.png"), nullptr);
    const float smallHeart = frames->findSpriteFrame("pb_xin.png")->getOriginalSize().width;

    struct Step {
        int w, h;
        float designW;  // the design of the next screen
    } steps[] = {
        {640, 480, 480},    // bigger, but the small art still serves it
        {1280, 800, 960},   // grown past it: the large art
        {480, 320, 960},    // smaller again: the large art stays (never blurry)
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        eng::InputEvent resize = eng::InputEvent::of(T::Resize);
        resize.width = s.w;
        resize.height = s.h;
        harness->backend().inject(resize);
        harness->step();
        EXPECT_EQ(eng::Director::getInstance()->getFrameSize(), eng::Size(s.w, s.h));
        ASSERT_TRUE(Navigator::toMainMenu(Navigator::Transition::FadeUp));
        harness->stepSeconds(1.0);
        gameMainScene* menu = shown<gameMainScene>();
        ASSERT_NE(menu, nullptr) << "no transition drawn across the switch";
        EXPECT_EQ(eng::Director::getInstance()->getWinSize().width, s.designW);
        EXPECT_EQ(menu->getContentSize().width, s.designW);
        ASSERT_NE(frames->findSpriteFrame("pb_xin.png"), nullptr) << "shared atlases reloaded";
        EXPECT_FLOAT_EQ(frames->findSpriteFrame("pb_xin.png")->getOriginalSize().width,
                        smallHeart * s.designW / 480.f);
    }
}

}  // namespace
