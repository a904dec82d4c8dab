// Boards: the kinds built by the factory (cropping, end pieces, mirroring, sampling, flags),
// length changes and the landing dip. The fixture's middle frames are 200 x 20 points (the
// pan 120 x 24), the end pieces 10 x 20.
#include "GangPlankSprite.h"

#include "ObjectsTestSupport.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace {

using objects_test::ObjectsTest;

// Builds boards through gangPlankFactory on the fixture's 480 x 320 screen, checks them at rest,
// then changes their length, dips them or swaps their look. End pieces are children of the board,
// so their positions are in the board's own space: x 0 is the left end and the middle's width is
// the right end. getRect gives the middle in the space around the board instead. The dip and
// restAtBase form a pair, and baseY is the height the board returns to.
class GangPlankSpriteTest : public ObjectsTest {};

TEST_F(GangPlankSpriteTest, FactoryRefusesValuesThatAreNotKinds) {
    // Kinds run from 1 to 10, so 0 and 11 are the nearest values outside either end.
    for (int notAKind : {0, 11, -3})
        EXPECT_EQ(GangPlankSprite::gangPlankFactory(notAKind), nullptr);
}

// One row of the table: what a board made from `kind` must look like at rest. effectKind is the
// value expected in board->kind, which need not equal the number given to the factory.
struct KindCase {
    int kind;
    const char* middle;
    const char* rightCap;  // nullptr: no end pieces
    bool mirrored;
    float shownWidth;
    int effectKind;
};

TEST_F(GangPlankSpriteTest, EveryKindIsCroppedCappedAndPlacedAtRest) {
    // Kind 10 is the row where the two numbers differ: it is made as 10 but reports 8. Kind 5 is
    // the one with end pieces whose right piece is not mirrored.
    const KindCase cases[] = {
        {1, "11.png", "10.png", true, 100.f, 1},  {2, "51.png", "50.png", true, 100.f, 2},
        {3, "71.png", "70.png", true, 100.f, 3},  {4, "81.png", "80.png", true, 130.f, 4},
        {5, "92.png", "91.png", false, 100.f, 5}, {6, "21.png", "20.png", true, 100.f, 6},
        {7, "31.png", "30.png", true, 100.f, 7},  {8, "41.png", "40.png", true, 100.f, 8},
        {9, "60.png", nullptr, false, 120.f, 9},  {10, "101.png", "100.png", true, 140.f, 8},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        GangPlankSprite* board = GangPlankSprite::gangPlankFactory(c.kind);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->kind, c.effectKind);
        // fullWidth is the uncropped frame, shownWidth the part visible at rest: 100 of 200 for
        // kind 1, 130 of 200 for kind 4, and the whole 120 for the pan.
        EXPECT_FLOAT_EQ(board->fullWidth, c.kind == 9 ? 120.f : 200.f);
        EXPECT_FLOAT_EQ(board->getContentSize().width, c.shownWidth);
        // The crop keeps the frame's origin in the atlas.
        EXPECT_EQ(board->getTextureRect().origin, frame(c.middle)->getRect().origin);
        // Half the width of 480 and a quarter of the height of 320.
        EXPECT_EQ(board->getPosition(), eng::Vec2(240.f, 80.f));
        EXPECT_FLOAT_EQ(board->baseY, 80.f);
        EXPECT_FALSE(board->getTexture()->isAliased())
            << "sampled smoothly: clean edges when scaled";
        EXPECT_FALSE(board->isPan || board->isProtected || board->isStretched);
        EXPECT_EQ(board->shakeCount, 0);
        // Looked up by the factory's number and not by board->kind, which is 8 for kind 10.
        EXPECT_EQ(board->description, GangPlankSprite::descriptionOf(c.kind));
        if (!c.rightCap) {
            EXPECT_EQ(board->leftCap, nullptr);
            EXPECT_EQ(board->rightCap, nullptr);
            // The pan has no children at all, and the loop must move on here because the checks
            // below dereference both end pieces.
            EXPECT_EQ(board->getChildrenCount(), 0u);
            continue;
        }
        ASSERT_NE(board->leftCap, nullptr);
        ASSERT_NE(board->rightCap, nullptr);
        EXPECT_EQ(board->leftCap->getParent(), board);
        EXPECT_EQ(board->rightCap->getParent(), board);
        EXPECT_TRUE(shows(board->rightCap, c.rightCap));
        EXPECT_EQ(board->rightCap->isFlipX(), c.mirrored);
        EXPECT_FALSE(board->leftCap->isFlipX());
        // The end pieces are centred on the ends of the middle, at half its height of 20. Being 10
        // wide, each sticks out by 5 points.
        EXPECT_EQ(board->leftCap->getPosition(), eng::Vec2(0.f, 10.f));
        EXPECT_EQ(board->rightCap->getPosition(), eng::Vec2(c.shownWidth, 10.f));
        EXPECT_EQ(board->rightCap->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    }
}

TEST_F(GangPlankSpriteTest, KindOneShowsHalfItsMiddle) {
    GangPlankSprite* board = GangPlankSprite::gangPlankFactory(GANGPLANK_1);
    ASSERT_NE(board, nullptr);
    EXPECT_FLOAT_EQ(board->fullWidth, 200.f);
    EXPECT_FLOAT_EQ(board->getContentSize().width, 100.f);
    EXPECT_FLOAT_EQ(board->rightCap->getPositionX(), 100.f);
    // Centre (240, 80) with a 100 x 20 middle gives x 190 to 290 and y 70 to 90. Counting the end
    // pieces would give x 185 to 295.
    EXPECT_EQ(board->getRect(), eng::Rect(190.f, 70.f, 100.f, 20.f)) << "end pieces excluded";
    EXPECT_EQ(board->description, "Wooden board, simple yet stable!");
}

TEST_F(GangPlankSpriteTest, KindTenKeepsItsChineseText) {
    GangPlankSprite* board = GangPlankSprite::gangPlankFactory(GANGPLANK_10);
    ASSERT_NE(board, nullptr);
    // rfind with start 0 can match only at index 0, which makes it a prefix test.
    EXPECT_EQ(board->description.rfind("\xE7\xBA\xAF\xE9\x87\x91", 0), 0u);  // starts with 纯金
    EXPECT_NE(board->description.find("\n(\xE6\xB0\xB8\xE4\xB9\x85"), std::string::npos);
}

TEST_F(GangPlankSpriteTest, BoardStandsAtAQuarterOfALargeScreen) {
    // This replaces the director, the frame cache and the scene from SetUp, so it has to come
    // before the board is made.
    useScreen(960.f, 640.f);
    GangPlankSprite* board = GangPlankSprite::gangPlankFactory(GANGPLANK_3);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getPosition(), eng::Vec2(480.f, 160.f));
    EXPECT_FLOAT_EQ(board->baseY, 160.f);
    // The dip is 10 points at a height of 640, against 5 at a height of 320.
    board->PlayAnimateOfOverLap();
    EXPECT_FLOAT_EQ(board->getPositionY(), 150.f) << "the dip scales with the screen height";
}

TEST_F(GangPlankSpriteTest, DipLastsUntilTheSceneRestsTheBoard) {
    GangPlankSprite* board = GangPlankSprite::gangPlankFactory(GANGPLANK_1);
    ASSERT_NE(board, nullptr);
    // The board must be in the running scene, or the later step could not show that no timer or
    // action lifts it.
    scene->addChild(board);
    board->PlayAnimateOfOverLap();
    EXPECT_FLOAT_EQ(board->getPositionY(), 75.f);
    // During the dip both end pieces also move outward by 5 points: 0 to -5 on the left, 100 to
    // 105 on the right.
    EXPECT_EQ(board->leftCap->getPosition(), eng::Vec2(-5.f, 10.f));
    EXPECT_EQ(board->rightCap->getPosition(), eng::Vec2(105.f, 10.f));
    step(0.5f);
    EXPECT_FLOAT_EQ(board->getPositionY(), 75.f) << "nothing in the board restores it";
    board->restAtBase();
    EXPECT_FLOAT_EQ(board->getPositionY(), 80.f);
    EXPECT_EQ(board->leftCap->getPosition(), eng::Vec2(0.f, 10.f));
    EXPECT_EQ(board->rightCap->getPosition(), eng::Vec2(100.f, 10.f));
}

TEST_F(GangPlankSpriteTest, LengthChangesMoveTheRightEndOnlyAndStopAtTheFullFrame) {
    GangPlankSprite* board = GangPlankSprite::gangPlankFactory(GANGPLANK_1);
    ASSERT_NE(board, nullptr);
    const eng::Vec2 origin = board->getTextureRect().origin;

    board->setMiddleWidth(0.7f * board->middleWidth());  // a lost vegetable: 100 -> 70
    EXPECT_FLOAT_EQ(board->middleWidth(), 70.f);
    EXPECT_FLOAT_EQ(board->rightCap->getPositionX(), 70.f);
    EXPECT_FLOAT_EQ(board->leftCap->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(board->getRect().size.width, 70.f);

    // Landing growth is relative to the current width: 1.05 x 70 = 73.5.
    board->setMiddleWidth(1.05f * board->middleWidth());  // the next landing grows it by 5 %
    EXPECT_FLOAT_EQ(board->middleWidth(), 73.5f);

    // This factor applies to the full frame and not to the current 73.5, so the result is 0.8 x
    // 200 = 160 whatever happened before.
    board->setMiddleWidth(0.8f * board->fullWidth);  // a stretch ball
    EXPECT_FLOAT_EQ(board->middleWidth(), 160.f);
    EXPECT_FLOAT_EQ(board->rightCap->getPositionX(), 160.f);
    // The crop grows and shrinks from a fixed corner in the atlas, so only the right side of the
    // picture is cut.
    EXPECT_EQ(board->getTextureRect().origin, origin);
    EXPECT_FLOAT_EQ(board->getContentSize().height, 20.f);

    board->setMiddleWidth(1000.f);
    EXPECT_FLOAT_EQ(board->middleWidth(), 200.f) << "never beyond the whole frame";
}

TEST_F(GangPlankSpriteTest, ProtectedLookAndBack) {
    GangPlankSprite* board = GangPlankSprite::gangPlankFactory(GANGPLANK_5);
    GangPlankSprite* gold = GangPlankSprite::gangPlankFactory(GANGPLANK_10);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(gold, nullptr);
    board->takeLookOf(gold);
    // Half of the board's own full width, 100, and not the 140 that the gold board shows at rest.
    board->setMiddleWidth(0.5f * board->fullWidth);
    EXPECT_EQ(board->getTextureRect().origin, frame("101.png")->getRect().origin);
    EXPECT_TRUE(shows(board->rightCap, "100.png"));
    EXPECT_TRUE(board->rightCap->isFlipX());
    EXPECT_FLOAT_EQ(board->rightCap->getPositionX(), 100.f);

    // The old look comes back from a newly made board of the same kind; the right piece's frame
    // and its mirroring must both return.
    GangPlankSprite* fresh = GangPlankSprite::gangPlankFactory(GANGPLANK_5);
    board->takeLookOf(fresh);
    board->setMiddleWidth(0.5f * board->fullWidth);
    EXPECT_TRUE(shows(board->rightCap, "91.png"));
    EXPECT_FALSE(board->rightCap->isFlipX());
    EXPECT_EQ(board->kind, 5) << "the look changes, the kind does not";
}

TEST_F(GangPlankSpriteTest, MissingFrameIsLoggedAndYieldsNone) {
    // The capture has to exist before the call whose message it is to collect.
    eng::LogCapture log;
    EXPECT_EQ(GangPlankSprite::createWithSpriteFrameName("no_board.png"), nullptr);
    EXPECT_TRUE(log.contains("Invalid spriteFrameName: no_board.png"));
}

}  // namespace
