// The digit display: digits from the ones upward, the layout by anchor, reuse of digit
// sprites, and the operations that act on all digits. Fixture digits are 10 x 14.
#include "numProcess.h"

#include <climits>

#include "ObjectsTestSupport.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace {

using objects_test::ObjectsTest;

// Drives a number display through setNum and checks the digit sprites it keeps. The sprites are
// children of the batch node and not of the display, with the ones at index 0. The list grows when
// a longer value needs it and does not shrink for a shorter one; spare sprites are hidden and used
// again. Position, anchor, scale and actions are set on the display and passed on to the digits.
class numProcessTest : public ObjectsTest {
  protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        display = numProcess::create(batch, "pb_");
        ASSERT_NE(display, nullptr);
        scene->addChild(display, 0, 325);
    }
    // The index also reaches hidden spares; at() throws for one past the list instead of reading
    // outside it.
    eng::Sprite* digit(std::size_t i) const { return display->getDigitSprites().at(i).get(); }
    numProcess* display = nullptr;
};

TEST_F(numProcessTest, ZeroShowsOneDigit) {
    // No value has been set yet, so a new display already stands at 0.
    EXPECT_EQ(display->getDigitCount(), 1);
    EXPECT_TRUE(shows(digit(0), "pb_0.png"));
    EXPECT_EQ(display->getNumContentSize(), eng::Size(10.f, 14.f));
    EXPECT_FALSE(digit(0)->getTexture()->isAliased())
        << "sampled smoothly: clean edges when scaled";
    EXPECT_EQ(digit(0)->getParent(), batch) << "the batch node draws the digits";
}

TEST_F(numProcessTest, DigitsRunFromTheOnesUpward) {
    struct Case {
        long long value;
        const char* digits;  // ones first
    };
    // 10 and 1000 make sure that zeros below the leading digit are kept: 10 is listed as "01",
    // ones first.
    for (const Case& c : {Case{7, "7"}, Case{10, "01"}, Case{1000, "0001"}, Case{90210, "01209"},
                          Case{2147483647, "7463847412"}}) {
        SCOPED_TRACE(c.value);
        display->setNum(c.value);
        const std::string ones_first = c.digits;
        ASSERT_EQ(display->getDigitCount(), static_cast<int>(ones_first.size()));
        for (std::size_t i = 0; i < ones_first.size(); ++i) {
            EXPECT_TRUE(shows(digit(i), std::string("pb_") + ones_first[i] + ".png")) << i;
            if (i > 0) {
                EXPECT_LT(digit(i)->getPositionX(), digit(i - 1)->getPositionX());
            }
        }
    }
    // The largest long long, 9223372036854775807, has 19 digits.
    display->setNum(LLONG_MAX);
    EXPECT_EQ(display->getDigitCount(), 19);
}

TEST_F(numProcessTest, ShorterValueReusesSpritesAndHidesTheSpares) {
    display->setNum(123);
    const eng::Sprite* ones = digit(0);
    const std::size_t inBatch = batch->getChildrenCount();
    display->setNum(5);
    // Going from 123 to 5 keeps all three sprites: the first now shows the 5 and the other two are
    // spares.
    ASSERT_EQ(display->getDigitSprites().size(), 3u);
    EXPECT_EQ(digit(0), ones);
    EXPECT_EQ(batch->getChildrenCount(), inBatch) << "no new sprites";
    EXPECT_TRUE(digit(0)->isVisible());
    EXPECT_FALSE(digit(1)->isVisible());
    EXPECT_FALSE(digit(2)->isVisible());
    // Only shown digits count towards the width: 1 x 10, not 3 x 10.
    EXPECT_FLOAT_EQ(display->getNumContentSize().width, 10.f);
    // set_Visible acts on the whole list, so it also shows the spares that setNum had hidden.
    display->set_Visible(true);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(digit(i)->isVisible());
    display->set_Visible(false);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(digit(i)->isVisible());
    // Four digits reuse the three sprites and add a single new one.
    display->setNum(4567);
    EXPECT_EQ(display->getDigitSprites().size(), 4u);
    EXPECT_EQ(batch->getChildrenCount(), inBatch + 1);
}

TEST_F(numProcessTest, LayoutFollowsTheAnchor) {
    display->setNum(42);
    display->setPos(eng::Vec2(100.f, 50.f));
    // Two digits are 20 wide and centred on x 100, so they span 90 to 110, with digit centres at
    // 95 and 105.
    EXPECT_EQ(digit(0)->getPosition(), eng::Vec2(105.f, 50.f));  // the "2"
    EXPECT_EQ(digit(1)->getPosition(), eng::Vec2(95.f, 50.f));   // the "4"
    display->setAnchPos(eng::Vec2(0.f, 0.5f));
    // The digits take the same anchor as the whole, so these are left edges: the number starts at
    // 100 and the "2" follows at 110. With the anchor at 1 they are right edges, 100 and 90.
    EXPECT_EQ(digit(1)->getPosition(), eng::Vec2(100.f, 50.f));
    EXPECT_EQ(digit(0)->getPosition(), eng::Vec2(110.f, 50.f));
    EXPECT_EQ(digit(0)->getAnchorPoint(), eng::Vec2(0.f, 0.5f));
    display->setAnchPos(eng::Vec2(1.f, 0.5f));
    EXPECT_EQ(digit(0)->getPosition(), eng::Vec2(100.f, 50.f));
    EXPECT_EQ(digit(1)->getPosition(), eng::Vec2(90.f, 50.f));
    EXPECT_EQ(display->getPos(), eng::Vec2(100.f, 50.f));
    // A new value keeps the position and anchor.
    display->setNum(7);
    EXPECT_EQ(digit(0)->getPosition(), eng::Vec2(100.f, 50.f));
}

TEST_F(numProcessTest, ActionsAndScaleReachEveryDigit) {
    display->setNum(314);
    display->setPos(eng::Vec2(100.f, 50.f));
    display->set_Scale(2.f);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(digit(i)->getScale(), 2.f);
    // 314 is 30 wide and spans 85 to 115, so the ones stay centred at 110; at scale 2 the spacing
    // remains 10.
    EXPECT_EQ(digit(0)->getPosition(), eng::Vec2(110.f, 50.f)) << "scale does not re-lay out";
    // A callable that makes actions is passed because a running action belongs to one target, so
    // digits cannot share it.
    display->run_Action([] { return eng::MoveBy::create(0.4f, eng::Vec2(0.f, 80.f)); });
    step(0.4f);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(digit(i)->getPositionY(), 130.f, 1e-3f);

    eng::LogCapture log;
    display->run_Action(nullptr);
    display->run_Action([]() -> eng::Action* { return nullptr; });
    // One message for each call: the callable that returns null is reported once, although there
    // are three digits.
    EXPECT_EQ(log.count("Argument must be non-nil"), 2);
}

TEST_F(numProcessTest, DeleteNumEmptiesTheBatchButKeepsTheList) {
    display->setNum(55);
    const std::size_t before = batch->getChildrenCount();
    display->deleteNum();
    EXPECT_EQ(batch->getChildrenCount(), before - 2);
    // The sprites leave the batch but stay in the list, which lets the next setNum put the same
    // two back.
    EXPECT_EQ(display->getDigitSprites().size(), 2u);
    EXPECT_EQ(display->getDigitCount(), 2);
    display->setNum(31);
    EXPECT_EQ(batch->getChildrenCount(), before) << "a new value shows its digits again";
    EXPECT_EQ(digit(0)->getParent(), batch);
}

TEST_F(numProcessTest, OwnBatchFromAnImageFile) {
    // Given an image name, the display makes its own batch node and keeps it as a child; an image
    // that cannot be found yields null.
    numProcess* own = numProcess::create(std::string("objects_fixture.png"), "pb_");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->getBatchNode(), nullptr);
    EXPECT_EQ(own->getBatchNode()->getParent(), own);
    own->setNum(12);
    EXPECT_EQ(own->getBatchNode()->getChildrenCount(), 2u);
    EXPECT_EQ(numProcess::create(std::string("missing.png"), "pb_"), nullptr);
}

}  // namespace
