// Frame animation and progress actions on the drawing nodes.
#include "engine/Animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ActionProgress.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

using namespace eng;
using engtest::EngineFixture;

// Plays frame animations and progress actions on nodes of a running scene, with time advancing in
// fixture frames of 1/60 s. The setup builds four frames without a texture, at x 0, 10, 20 and 30,
// and a sprite that starts on a separate frame at x 100. Tests run an action, step frames, and
// read the shown rectangle's x to learn which frame is up.
class AnimationTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = Scene::create();
        director()->runWithScene(scene);
        // Steps once so the scene is already running before a test starts an action; later frame
        // counts then begin with the action.
        frames(1);
        // Frames told apart by the x of their rectangle.
        for (int i = 0; i < 4; ++i)
            list.push_back(SpriteFrame::create(nullptr, Rect(10.f * i, 0, 8, 8)));
        sprite = Sprite::createWithSpriteFrame(SpriteFrame::create(nullptr, Rect(100, 0, 8, 8)));
        scene->addChild(sprite);
    }
    float shownX() const { return sprite->getTextureRect().origin.x; }
    Scene* scene = nullptr;
    Sprite* sprite = nullptr;
    // Plain pointers that hold no reference; the Animation a test builds is what keeps the frames
    // once time is stepped.
    std::vector<SpriteFrame*> list;
};

TEST_F(AnimationTest, ShowsEachFrameForItsDelayAndEndsOnTheLast) {
    Animation* a = Animation::createWithSpriteFrames(list, 0.1f);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.4f);
    bool done = false;
    sprite->runAction(
        Sequence::create(Animate::create(a), CallFunc::create([&] { done = true; }), nullptr));
    std::vector<float> shown;
    for (int i = 0; i < 24; ++i) {
        frames(1);
        shown.push_back(shownX());
    }
    EXPECT_EQ(shown[0], 0.f);    // 1/60 s
    // Samples sit one step past each change. shown[5] would fall at 6/60 s, right on the 0.1 s
    // boundary, where rounding could pick either frame.
    EXPECT_EQ(shown[6], 10.f);   // 7/60 s
    EXPECT_EQ(shown[12], 20.f);  // 13/60 s
    EXPECT_EQ(shown[18], 30.f);  // 19/60 s
    EXPECT_EQ(shown[23], 30.f);  // the end: the last frame stays
    // CallFunc takes no time, so it has to run in the 24th frame, the one that ends the 0.4 s
    // animation.
    EXPECT_TRUE(done);
}

TEST_F(AnimationTest, RestoresTheOriginalFrameWhenAsked) {
    Animation* a = Animation::createWithSpriteFrames(list, 0.05f);
    a->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(a));
    frames(3);
    EXPECT_NE(shownX(), 100.f);
    // 23 frames are about 0.38 s, well past the 4 x 0.05 = 0.2 s the animation lasts.
    frames(20);
    EXPECT_EQ(shownX(), 100.f);
}

TEST_F(AnimationTest, LoopsRepeatTheFrames) {
    Animation* a = Animation::createWithSpriteFrames(list, 0.1f, 2);
    // The third argument is the loop count, and the duration covers both loops: 4 x 0.1 x 2.
    EXPECT_FLOAT_EQ(a->getDuration(), 0.8f);
    sprite->runAction(Animate::create(a));
    frames(25);  // 0.417 s: into the second loop
    EXPECT_EQ(shownX(), 0.f);
}

TEST_F(AnimationTest, AnimationKeepsItsFramesAndSkipsMissingOnes) {
    LogCapture capture;
    Animation* a = Animation::create();
    a->addSpriteFrame(list[0]);
    a->addSpriteFrame(nullptr);
    EXPECT_EQ(a->getFrames().size(), 1u);
    EXPECT_GE(list[0]->getReferenceCount(), 2u);
    EXPECT_TRUE(capture.contains("missing frame"));
}

TEST_F(AnimationTest, ProgressActionsDriveTheTimer) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::create());
    ASSERT_NE(timer, nullptr);
    scene->addChild(timer);
    timer->runAction(ProgressFromTo::create(1.f, 20.f, 70.f));
    frames(30);
    // Halfway through one second: 20 + (70 - 20) / 2 = 45.
    EXPECT_NEAR(timer->getPercentage(), 45.f, 0.01f);
    frames(30);
    EXPECT_EQ(timer->getPercentage(), 70.f);
    timer->runAction(ProgressTo::create(0.5f, 100.f));
    frames(30);
    EXPECT_EQ(timer->getPercentage(), 100.f);
    // A full timer starts over when told to run to 100 again.
    timer->runAction(ProgressTo::create(0.5f, 100.f));
    frames(15);
    // 15 frames are half of 0.5 s, so a restart from 0 reads 50; running from 100 to 100 would
    // stay at 100.
    EXPECT_NEAR(timer->getPercentage(), 50.f, 0.01f);
}
