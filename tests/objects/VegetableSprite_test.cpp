// Vegetables: the factory, the frame loop and its timer, the foot test against the board
// and the trail sprite.
#include "VegetableSprite.h"

#include <algorithm>

#include "GangPlankSprite.h"
#include "ObjectsTestSupport.h"
#include "engine/Log.h"
#include "engine/Ref.h"

namespace {

using objects_test::ObjectsTest;

// Follows vegetables from the factory through their frame loop, then sets one against a board and
// lets it leave a trail. The factory gives a sprite that shows its first frame but holds no frame
// list; setArray fills the list and sets the timer, which advances frameIndex only while the
// vegetable is in the running scene. The board tests use a second fixture with one board and one
// vegetable, anchored at its feet so that its y is the foot height.
class VegetableSpriteTest : public ObjectsTest {};

TEST_F(VegetableSpriteTest, FactoryRefusesValuesThatAreNotKinds) {
    // Kinds run from 1 to 15, so 0 and 16 are the nearest values outside either end.
    for (int notAKind : {0, 16, -1, 100}) {
        EXPECT_EQ(VegetableSprite::vegetableFactory(notAKind), nullptr) << notAKind;
    }
}

TEST_F(VegetableSpriteTest, FactoryShowsTheFirstFrameOfEveryKind) {
    std::vector<std::string> texts;
    // The loop relies on the kind constants being consecutive, and on the kind being the number in
    // the frame name.
    for (int kind = VEGETABLE_1; kind <= VEGETABLE_15; ++kind) {
        VegetableSprite* veg = VegetableSprite::vegetableFactory(kind);
        ASSERT_NE(veg, nullptr) << kind;
        EXPECT_EQ(veg->kind, kind);
        EXPECT_TRUE(shows(veg, "sc" + std::to_string(kind) + "_1.png")) << kind;
        EXPECT_FALSE(veg->description.empty());
        EXPECT_FALSE(veg->isSaved);
        EXPECT_TRUE(veg->frames.empty()) << "frames come with setArray";
        texts.push_back(veg->description);
    }
    // std::unique drops only equal neighbours, so the texts are sorted first; it returns the end
    // when there was no duplicate.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end()) << "each kind has its own text";
    EXPECT_EQ(VegetableSprite::descriptionOf(1),
              std::string("I will not rest until I lead my veggies to victory! Score+10"));
    EXPECT_EQ(VegetableSprite::descriptionOf(15),
              std::string("I don't taste too good but I am super healthy...\n\nlive-1"));
}

TEST_F(VegetableSpriteTest, KindNineKeepsItsNonAsciiTextAndLineBreaks) {
    VegetableSprite* veg = VegetableSprite::vegetableFactory(VEGETABLE_9);
    ASSERT_NE(veg, nullptr);
    EXPECT_EQ(veg->description,
              "Hot Hot Hot!~(\xE2\x89\xA7\xE2\x96\xBD\xE2\x89\xA6)/~\n\n\n\nScore+50");
    EXPECT_EQ(std::count(veg->description.begin(), veg->description.end(), '\n'), 4);
}

TEST_F(VegetableSpriteTest, MissingFrameIsLoggedAndYieldsNone) {
    eng::LogCapture log;
    EXPECT_EQ(VegetableSprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    EXPECT_TRUE(log.contains("Invalid spriteFrameName: no_such_frame.png"));
    EXPECT_EQ(VegetableSprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(VegetableSpriteTest, FrameLoopWrapsAfterTheEighthFrame) {
    VegetableSprite* veg = VegetableSprite::vegetableFactory(VEGETABLE_4);
    ASSERT_NE(veg, nullptr);
    veg->setArray(veg->kind);
    ASSERT_EQ(veg->frames.size(), 8u);
    for (int shown = 1; shown <= 17; ++shown) {
        veg->playFrame();
        // Play 8 shows frame 8, play 9 shows frame 1 again, and play 17 gives 16 % 8 + 1 = 1.
        const int expected = (shown - 1) % 8 + 1;
        EXPECT_TRUE(shows(veg, "sc4_" + std::to_string(expected) + ".png")) << "play " << shown;
    }
    // frameIndex counts from 0 and names the frame to show next: after 17 plays frame 1 is on
    // screen and index 1, the second frame, is due.
    EXPECT_EQ(veg->frameIndex, 1);
}

TEST_F(VegetableSpriteTest, SetArrayOfANonKindLeavesNoFramesAndPlayFrameIsHarmless) {
    VegetableSprite* veg = VegetableSprite::vegetableFactory(VEGETABLE_2);
    ASSERT_NE(veg, nullptr);
    veg->setArray(0);
    EXPECT_TRUE(veg->frames.empty());
    // With an empty list there is nothing to show, so the picture from the factory stays.
    veg->playFrame();
    EXPECT_TRUE(shows(veg, "sc2_1.png"));
}

TEST_F(VegetableSpriteTest, FrameTimerAdvancesEveryEightyMilliseconds) {
    VegetableSprite* veg = VegetableSprite::vegetableFactory(VEGETABLE_7);
    ASSERT_NE(veg, nullptr);
    scene->addChild(veg);
    veg->setArray(veg->kind);
    // The checks fall at 0.07, 0.09 and 0.65 s, each 0.01 s away from a multiple of 0.08, so
    // rounding in the summed steps cannot shift a tick across them.
    step(0.07f, 0.01f);
    EXPECT_EQ(veg->frameIndex, 0) << "no tick before 0.08 s";
    step(0.02f, 0.01f);  // 0.09 s: one tick, frame 1 shown
    EXPECT_EQ(veg->frameIndex, 1);
    step(0.56f, 0.01f);  // 0.65 s: eight ticks in all
    // The eighth tick, at 0.64 s, shows the last frame and wraps the index to 0 in the same call.
    EXPECT_EQ(veg->frameIndex, 0);
    EXPECT_TRUE(shows(veg, "sc7_8.png"));
}

TEST_F(VegetableSpriteTest, FrameTimerSetBeforeTheVegetableIsPlacedStartsWithIt) {
    // The scenes call setArray right after the factory, before adding the vegetable.
    eng::RefPtr<VegetableSprite> veg(VegetableSprite::vegetableFactory(VEGETABLE_5));
    // The RefPtr keeps the vegetable alive while it has no parent, both before addChild and after
    // removeFromParent.
    ASSERT_TRUE(veg);
    veg->setArray(veg->kind);
    step(0.2f, 0.01f);
    EXPECT_EQ(veg->frameIndex, 0) << "not on the stage yet";
    batch->addChild(veg.get());
    // Time counts from the moment of being added: ticks at 0.08 and 0.16 s make two. The 0.2 s
    // spent off the stage add nothing.
    step(0.17f, 0.01f);
    EXPECT_EQ(veg->frameIndex, 2);
    veg->removeFromParent();  // leaving the scene stops the timer
    step(0.5f, 0.01f);
    EXPECT_EQ(veg->frameIndex, 2);
}

// Places a board and a vegetable in the scene for the tests below. The base SetUp must run first,
// since it loads the atlas and creates the scene; the scene then holds both nodes.
class VegetableOnBoardTest : public ObjectsTest {
  protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        board = GangPlankSprite::gangPlankFactory(GANGPLANK_1);  // 100 x 20 at (240, 80)
        ASSERT_NE(board, nullptr);
        scene->addChild(board);
        veg = VegetableSprite::vegetableFactory(VEGETABLE_1);  // 60 x 80
        ASSERT_NE(veg, nullptr);
        veg->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        scene->addChild(veg);
    }
    GangPlankSprite* board = nullptr;
    VegetableSprite* veg = nullptr;
};

TEST_F(VegetableOnBoardTest, TouchingEdgesMeetAndAHairAboveDoesNot) {
    const float top = board->getRect().getMaxY();
    ASSERT_FLOAT_EQ(top, 90.f);
    for (bool mirrored : {false, true}) {
        veg->setFlipX(mirrored);
        // Facing and mirroring are changed together, 1 for unmirrored and 2 for mirrored, and the
        // result of the foot test must be the same for both.
        veg->direction = mirrored ? 2 : 1;
        veg->setPosition(240.f, top);
        EXPECT_TRUE(veg->OverLap(board)) << "mirrored " << mirrored;
        // The next float above 90 is the smallest possible gap, so this pins down that touching
        // edges count and nothing beyond them does.
        veg->setPosition(240.f, std::nextafter(top, 1000.f));
        EXPECT_FALSE(veg->OverLap(board)) << "mirrored " << mirrored;
        // Only the bottom quarter counts: a vegetable whose feet passed below the board but
        // whose body still covers it does not meet it.
        veg->setPosition(240.f, 70.f - 20.f - 0.01f);
        // The feet are a quarter of 80, so 20 points high. From y 49.99 they reach 69.99, just
        // short of the board's bottom edge at 70, while the body reaches far above it.
        EXPECT_FALSE(veg->OverLap(board)) << "mirrored " << mirrored;
        veg->setPosition(240.f, 50.f);
        EXPECT_TRUE(veg->OverLap(board)) << "foot top on the board's bottom edge";
    }
}

TEST_F(VegetableOnBoardTest, EndPiecesDoNotCatch) {
    ASSERT_NE(board->leftCap, nullptr);
    // The left end piece spans x 185..195 on screen, the middle starts at 190.
    veg->setPosition(190.f - 30.f - 0.5f, 85.f);
    // The end piece's box is in the board's space, so the board's lower left corner (190, 70) is
    // added: x -5 becomes 185.
    const eng::Rect cap = board->leftCap->getBoundingBox();
    const eng::Rect capOnScreen(cap.origin.x + board->getRect().getMinX(),
                                cap.origin.y + board->getRect().getMinY(), cap.size.width,
                                cap.size.height);
    // Without this check the refusal below could merely mean that the vegetable stands too far
    // left. Its right edge is at 189.5, over the end piece but half a point short of the middle.
    ASSERT_TRUE(veg->footRect().intersectsRect(capOnScreen)) << "the feet are on the end piece";
    EXPECT_FALSE(veg->OverLap(board));
}

// Receives the trail when its fade is over. The opacity is stored during the call, so the test
// sees the state at that very moment, and the count would reveal a repeated call.
struct TrailCollector : eng::Node {
    void faded(eng::Node* trail) {
        ++calls;
        last = trail;
        opacityAtCall = trail->getOpacity();
    }
    int calls = 0;
    eng::Node* last = nullptr;
    int opacityAtCall = -1;
};

TEST_F(VegetableOnBoardTest, TrailCoversTheMiddleAndIsHandedBackFaded) {
    auto* collector = eng::createAutoreleased<TrailCollector>();
    scene->addChild(collector);
    veg->setPosition(100.f, 50.f);
    veg->getMotion(collector, batch, &TrailCollector::faded);

    eng::Node* trail = batch->getChildByTag(VegetableSprite::kTrailTag);
    ASSERT_NE(trail, nullptr);
    EXPECT_FLOAT_EQ(trail->getPositionX(), 100.f);
    // Feet at 50 and a height of 80 put the vegetable's centre at 90. The trail has its full width
    // of 60 but only half its height.
    EXPECT_FLOAT_EQ(trail->getPositionY(), 90.f);
    EXPECT_FLOAT_EQ(trail->getBoundingBox().size.width, 60.f);
    EXPECT_FLOAT_EQ(trail->getBoundingBox().size.height, 40.f);
    EXPECT_EQ(trail->getOpacity(), 180);
    EXPECT_EQ(trail->getZOrder(), -3);

    // The fade from 180 to 0 takes 0.2 s: no call yet at 0.19 s, exactly one at 0.20 s, and none
    // in the half second after.
    step(0.19f, 0.01f);
    EXPECT_EQ(collector->calls, 0);
    step(0.01f, 0.01f);
    EXPECT_EQ(collector->calls, 1);
    EXPECT_EQ(collector->last, trail);
    EXPECT_EQ(collector->opacityAtCall, 0);
    step(0.5f);
    EXPECT_EQ(collector->calls, 1);
}

}  // namespace
