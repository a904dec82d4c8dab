// Interval actions and containers: exact end values, frame-exact sequencing at 60 Hz, jump
// paths, easing, repetition and cancellation.
#include "engine/ActionInterval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineFixture.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/Scene.h"

using namespace eng;
using engtest::EngineFixture;
using engtest::kDt;

// Gives each test a running scene with one plain node in it. Time moves only when a test steps
// frames, so results can be tied to exact frame numbers.
class ActionTest : public EngineFixture {
  protected:
    // The base class goes first, because the director used here comes from it. The one frame is
    // run before a test starts an action, so it takes nothing from the action's time.
    void SetUp() override {
        EngineFixture::SetUp();
        scene = Scene::create();
        director()->runWithScene(scene);
        frames(1);
        node = Node::create();
        scene->addChild(node);
    }
    // Steps frame by frame; returns the frame count at which `done` first held.
    template <class F>
    int framesUntil(F done, int limit = 10000) {
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (done()) return i;
        }
        // No frame count can equal -1, so a condition that is not met within the limit fails the
        // caller's comparison.
        return -1;
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(ActionTest, CallbackAfterAOneSecondMoveFiresInTheFrameTheClockReachesOneSecond) {
    // Start and end are not round numbers, so an end value reached by adding up small steps would
    // probably miss the target by a rounding error.
    node->setPosition(Vec2(3.3f, 7.7f));
    int fired = -1;
    int frame = 0;
    Vec2 atCallback;
    node->schedule([&](float) { ++frame; }, "count");  // runs after the actions each frame
    node->runAction(Sequence::create(MoveTo::create(1.f, Vec2(123.45f, -67.89f)),
                                     CallFuncN::create([&](Node* n) {
                                         fired = frame + 1;  // this frame's timer runs later
                                         atCallback = n->getPosition();
                                     }),
                                     nullptr));
    // 59 frames of 1/60 s make about 0.983 s, so the callback must not have run. The next frame
    // reaches 1 s.
    frames(59);
    EXPECT_EQ(fired, -1);
    frames(1);
    EXPECT_EQ(fired, 60);
    EXPECT_EQ(atCallback, Vec2(123.45f, -67.89f));  // exactly, not nearly
}

TEST_F(ActionTest, LeftoverTimeCarriesIntoTheNextAction) {
    // 0.11 s ends inside the seventh frame; the second move gets that frame's overshoot.
    node->runAction(Sequence::create(MoveBy::create(0.11f, Vec2(10, 0)),
                                     MoveBy::create(1.f, Vec2(0, 60)), nullptr));
    frames(12);  // 0.2 s in all: 0.09 s of the second move, not 5 whole frames
    EXPECT_EQ(node->getPositionX(), 10.f);
    // The second move has had 0.2 - 0.11 = 0.09 s at 60 points a second, which makes 5.4. If the
    // overshoot were lost, it would have had 5 frames and stand at 5.0.
    EXPECT_NEAR(node->getPositionY(), 5.4f, 0.01f);
}

TEST_F(ActionTest, ToActionsLandExactlyOnTheirEndValues) {
    node->setScale(0.3f);
    node->setOpacity(10);
    node->setColor({1, 2, 3});
    // The four actions end at different times, the last after 0.9 s. Checking after a full second
    // also shows that the values stay put once their own action is over.
    node->runAction(Spawn::create(ScaleTo::create(0.7f, 1.7f, 0.9f), FadeTo::create(0.3f, 201),
                                  TintTo::create(0.5f, 250, 128, 7), RotateBy::create(0.9f, 33.f),
                                  nullptr));
    frames(60);
    EXPECT_EQ(node->getScaleX(), 1.7f);
    EXPECT_EQ(node->getScaleY(), 0.9f);
    EXPECT_EQ(node->getOpacity(), 201);
    EXPECT_EQ(node->getColor(), (Color3B{250, 128, 7}));
    EXPECT_FLOAT_EQ(node->getRotation(), 33.f);
    // Finished actions must leave the node, or they would pile up on it.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestAction) {
    bool done = false;
    node->runAction(Sequence::create(
        Spawn::create(MoveBy::create(0.5f, Vec2(5, 0)), DelayTime::create(1.f), nullptr),
        CallFunc::create([&] { done = true; }), nullptr));
    // The move is over after 30 frames, but the callback has to wait for the one-second delay
    // beside it.
    EXPECT_EQ(framesUntil([&] { return done; }), 60);
}

TEST_F(ActionTest, JumpFollowsArcsOfTheGivenHeightAndEndsOnTheTarget) {
    node->setPosition(Vec2(0, 0));
    // Two hops of 40 over 120 points in 1 s.
    node->runAction(JumpBy::create(1.f, Vec2(120, 0), 40.f, 2));
    std::vector<Vec2> path;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        path.push_back(node->getPosition());
    }
    // path[i] is the position after i + 1 frames, so index 14 is 15 frames or 0.25 s. Each hop
    // takes 0.5 s, which puts its top there, and x has covered 120 * 0.25 = 30 points.
    EXPECT_NEAR(path[14].y, 40.f, 0.01f);  // 0.25 s: the top of the first hop
    EXPECT_NEAR(path[14].x, 30.f, 0.01f);
    EXPECT_NEAR(path[29].y, 0.f, 0.01f);   // 0.5 s: back on the ground between hops
    EXPECT_NEAR(path[44].y, 40.f, 0.01f);  // the second top
    // The highest point of the whole path is checked as well, so that a jump going above 40
    // between the frames looked at would be found.
    float highest = 0.f;
    for (Vec2 p : path) highest = std::max(highest, p.y);
    EXPECT_NEAR(highest, 40.f, 0.01f);
    EXPECT_EQ(path.back(), Vec2(120, 0));
}

TEST_F(ActionTest, JumpToEndsExactlyOnTheGivenPointAfterADescent) {
    node->setPosition(Vec2(17.3f, 156.8f));
    node->runAction(JumpTo::create(0.7f, Vec2(301.1f, -40.f), 160.f, 1));
    frames(21);  // 0.35 s: the middle of the hop, peak height over the straight line
    // Halfway, the straight line from 156.8 to -40 is at 58.4, and the hop adds its full height of
    // 160, which gives 218.4.
    EXPECT_NEAR(node->getPositionY(), 156.8f + (-40.f - 156.8f) * 0.5f + 160.f, 0.05f);
    frames(21);
    EXPECT_EQ(node->getPosition(), Vec2(301.1f, -40.f));
}

TEST_F(ActionTest, SineEaseOutRunsAheadOfLinearAndEndsTogether) {
    // A second node in the same scene gets the same frames, so the two positions can be compared
    // directly.
    Node* linear = Node::create();
    scene->addChild(linear);
    node->runAction(EaseSineOut::create(MoveBy::create(1.f, Vec2(100, 0))));
    linear->runAction(MoveBy::create(1.f, Vec2(100, 0)));
    frames(20);  // a third of the way
    // The eased share of the way is the sine of the elapsed share of a quarter turn. At one third
    // that is sin(30 degrees) = 0.5, so this node is at 50 while the linear one is at about 33.3.
    EXPECT_NEAR(node->getPositionX(), 100.f * std::sin(3.14159265f / 6.f), 0.05f);
    EXPECT_GT(node->getPositionX(), linear->getPositionX());
    frames(40);
    EXPECT_EQ(node->getPositionX(), 100.f);
    EXPECT_EQ(linear->getPositionX(), 100.f);
}

TEST_F(ActionTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    int calls = 0;
    node->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }), nullptr), 3));
    // The callbacks are due at 0.1, 0.2 and 0.3 s, and the third falls in frame 18. The 100 frames
    // after that would reveal a fourth.
    frames(17);  // 0.283 s
    EXPECT_EQ(calls, 2);
    frames(100);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsTheRhythmOverManyCycles) {
    int calls = 0;
    node->runAction(RepeatForever::create(Sequence::create(
        MoveBy::create(0.25f, Vec2(1, 0)), CallFunc::create([&] { ++calls; }), nullptr)));
    frames(600);  // ten seconds: forty cycles, none lost to rounding
    // A cycle of 0.25 s takes 15 frames, and 600 / 15 = 40. The last cycle ends exactly in the
    // last frame, so a small rounding loss would already show as 39.
    EXPECT_EQ(calls, 40);
    EXPECT_NEAR(node->getPositionX(), 40.f, 1e-3);
    // Unlike Repeat, this action does not finish by itself and stays on the node until it is
    // stopped.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
    int calls = 0;
    // The repeated action takes no time, so no frame could ever use up its time on it. One run a
    // frame is the rule that keeps such a loop from going on for ever.
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    frames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionTest, StoppingANodesActionsDropsItsPendingCallbacks) {
    int calls = 0;
    node->runAction(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; }), nullptr));
    // Ten frames are about 0.17 s, so the delay is still running when it is stopped. The 60 frames
    // after it go well past the 0.5 s at which the callback was due.
    frames(10);
    node->stopAllActions();
    frames(60);
    EXPECT_EQ(calls, 0);
}

TEST_F(ActionTest, ACallbackThatStopsItsNodeCancelsTheRestOfTheSequenceAtOnce) {
    std::vector<int> calls;
    node->runAction(Sequence::create(CallFuncN::create([&](Node* n) {
                                         calls.push_back(1);
                                         n->stopAllActions();
                                     }),
                                     CallFunc::create([&] { calls.push_back(2); }), nullptr));
    // A second sequence on the same node dies with the first callback too.
    node->runAction(Spawn::create(DelayTime::create(0.f),
                                  CallFunc::create([&] { calls.push_back(3); }), nullptr));
    frames(3);
    // The 3 would be due in the same first frame, as its delay is zero. Stopping from inside a
    // callback must therefore act on the node's other actions in that frame, not from the next one
    // on.
    EXPECT_EQ(calls, std::vector<int>{1});
}

TEST_F(ActionTest, RemoveSelfTakesTheNodeOffAndDropsWhatFollows) {
    int calls = 0;
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                     CallFunc::create([&] { ++calls; }), nullptr));
    // The delay takes 6 frames, so the removal lies well within these ten. After it the test asks
    // the scene and no longer touches node.
    frames(10);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(calls, 0);
}

TEST_F(ActionTest, BlinkTogglesAndRestoresTheVisibility) {
    node->runAction(Blink::create(1.f, 5));
    int changes = 0;
    bool last = node->isVisible();
    for (int i = 0; i < 59; ++i) {
        frames(1);
        if (node->isVisible() != last) ++changes;
        last = node->isVisible();
    }
    // Five blinks in a second mean about ten changes between shown and hidden. Nine are enough
    // here, as the last may fall in the 60th frame, which is stepped after the loop.
    EXPECT_GE(changes, 9);
    frames(1);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTest, RotateToTakesTheShortWayRound) {
    node->setRotation(350.f);
    node->runAction(RotateTo::create(1.f, 10.f));
    frames(30);
    // From 350 to 10 the short way is 20 degrees forward through 0, so halfway the node is at 360.
    // The long way back would be at 180. Folding by 360 makes 370 and 10 count as the same angle.
    EXPECT_NEAR(std::fmod(node->getRotation() + 360.f, 360.f), 0.f, 0.05f);
    frames(30);
    EXPECT_NEAR(std::fmod(node->getRotation() + 360.f, 360.f), 10.f, 1e-3);
}

TEST_F(ActionTest, ShowHideAndPlaceApplyAtOnce) {
    // Neither action takes time, so the sequence goes through both in a single frame.
    node->runAction(Sequence::create(Hide::create(), Place::create(Vec2(5, 6)), nullptr));
    frames(1);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
    node->runAction(Show::create());
    frames(1);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTest, ZeroLengthSequenceFinishesInItsFirstFrame) {
    std::vector<int> order;
    // A move of zero length must still set its end position, and the callbacks on both sides of it
    // must keep their order within the one frame.
    node->runAction(Sequence::create(std::vector<FiniteTimeAction*>{
        CallFunc::create([&] { order.push_back(1); }), MoveTo::create(0.f, Vec2(9, 9)),
        CallFunc::create([&] { order.push_back(2); })}));
    frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(node->getPosition(), Vec2(9, 9));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallbacksAfterManyShortStepsAreNeverLostOrEarly) {
    // Ten 0.1 s delays then a callback, at frame lengths that do not divide the delays.
    for (float dt : {1.f / 60.f, 1.f / 61.f, 1.f / 30.f, 0.013f, 0.07f, 0.5f}) {
        std::vector<FiniteTimeAction*> steps;
        for (int i = 0; i < 10; ++i) steps.push_back(DelayTime::create(0.1f));
        int calls = 0;
        steps.push_back(CallFunc::create([&] { ++calls; }));
        // Each frame length gets its own node, removed at the end of the round, so no action from
        // one length is stepped with another.
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(Sequence::create(steps));
        int firedAt = -1;
        for (int frame = 1; frame <= 200 && firedAt < 0; ++frame) {
            // Steps the director directly, because frames() takes no frame length. The limit of
            // 200 leaves room for the shortest step, which needs 77 frames at 0.013 s.
            director()->mainLoopStep(dt, nullptr);
            if (calls > 0) firedAt = frame;
        }
        ASSERT_GT(firedAt, 0) << "dt " << dt;
        // The callback is due in the first frame at which the clock reaches 1 s: 1 / 0.013 = 76.9
        // gives frame 77, and 1 / 0.07 = 14.3 gives frame 15. Taking off 1e-3 keeps a quotient
        // that lands just above a whole number, such as 60.000001, from being rounded up to 61.
        EXPECT_EQ(firedAt, static_cast<int>(std::ceil(1.0 / dt - 1e-3))) << "dt " << dt;
        frames(10);
        EXPECT_EQ(calls, 1) << "dt " << dt;
        n->removeFromParent();
    }
}
