// mission_loseLayer: what a lost level shows (stored best, this score, three empty stars),
// that it changes neither the purse nor the progress, and where its buttons lead.
#include "mission_loseLayer.h"

#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "MissionOverlayFixture.h"
#include "UserData.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TouchDispatcher.h"
#include "numProcess.h"

namespace {

// Claims every touch it is asked about, at a priority of its choosing.
struct Behind : eng::TouchHandler {
    // The dispatcher is handed a pointer to this object here and gives it up only in the
    // destructor, so a Behind must stay in scope for as long as a test sends touches.
    explicit Behind(int priority) {
        eng::Director::getInstance()->getTouchDispatcher()->addTargetedHandler(this, priority,
                                                                               true);
    }
    // Without this the dispatcher would go on holding a pointer to an object that has left the
    // test's stack.
    ~Behind() override { eng::Director::getInstance()->getTouchDispatcher()->removeHandler(this); }
    // The comma counts the touch first and then returns true, which claims it.
    bool onTouchBegan(eng::Touch*) override { return ++began, true; }
    int began = 0;
};

class LoseLayerTest : public MissionOverlayTest {};

TEST_F(LoseLayerTest, ShowsTheStoredBestAndThisScoreAndChangesNothing) {
    start();
    DBTool* db = DBTool::getdata();
    // The stored values differ from what a loss shows: the best is 12345 against a score of 987,
    // and there are 2 stars against none. A display that read the wrong source would therefore be
    // noticed.
    db->updateMission_bestScore(204, 12345);
    db->updateMission_star(204, 2);
    UserData* profile = UserData::getData();
    profile->coins = 321;
    profile->jems = 17;
    // Read before the layer exists, so the later check compares with whatever lock state the
    // fixture left and assumes no particular value.
    const int lockOf205 = db->getStateOfMission(205);

    mission_loseLayer* layer =
        show(mission_loseLayer::create(&owner, &MissionOwner::restart, 987, 0, 321, 17, 204, 5));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getBonusCount(), 5);
    EXPECT_EQ(harness->shell().calls().back().command, "InsertAD");
    EXPECT_EQ(cues(18), 0);
    seconds(0.5);
    EXPECT_EQ(cues(18), 1) << "the game-over cue 0.4 s in";
    // Everything has come in after 1.7 s.
    EXPECT_FLOAT_EQ(layer->getRestartButton()->getScale(), 0.f);
    // 0.5 s and 1.3 s make 1.8 s, just past the 1.7 s entry.
    seconds(1.3);
    EXPECT_FLOAT_EQ(layer->getRestartButton()->getScale(), 1.f);
    EXPECT_EQ(shownValue(layer->getBestDisplay()), 12345);
    EXPECT_EQ(shownValue(layer->getScoreDisplay()), 987);
    EXPECT_EQ(shownValue(layer->getCoinDisplay()), 321);
    EXPECT_EQ(shownValue(layer->getJemDisplay()), 17);
    int emptyStars = 0, fullStars = 0;
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    // The stars are told apart by the frame each sprite displays. Sprites showing any other frame
    // count for neither total.
    for (eng::Node* n : layer->getLabelBatch()->getChildren()) {
        auto* s = dynamic_cast<eng::Sprite*>(n);
        if (s->isFrameDisplayed(frames->findSpriteFrame("pb_big_nstar.png"))) ++emptyStars;
        if (s->isFrameDisplayed(frames->findSpriteFrame("pb_big_star.png"))) ++fullStars;
    }
    EXPECT_EQ(emptyStars, 3);
    EXPECT_EQ(fullStars, 0);
    // Five more seconds give a delayed action time to touch the purse or the progress before both
    // are compared.
    seconds(5.0);
    EXPECT_EQ(profile->coins, 321);
    EXPECT_EQ(profile->jems, 17);
    EXPECT_EQ(db->getBestScoreOfMission(204), 12345);
    EXPECT_EQ(db->getStarOfMission(204), 2);
    EXPECT_EQ(db->getStateOfMission(205), lockOf205);
    // Drops the profile held in memory, so the next getData() has to read the store and the 321 is
    // the saved amount.
    UserData::releaseShare();
    EXPECT_EQ(UserData::getData()->coins, 321);
}

TEST_F(LoseLayerTest, ALevelNeverWonShowsNoBest) {
    start();
    // With 0 stored the best must be hidden, and with 12345 visible. The second pass rules out a
    // display that is simply hidden every time.
    for (int best : {0, 12345}) {
        DBTool::getdata()->updateMission_bestScore(204, best);
        mission_loseLayer* layer =
            show(mission_loseLayer::create(&owner, &MissionOwner::restart, 987, 0, 0, 0, 204, 0));
        ASSERT_NE(layer, nullptr);
        seconds(1.8);
        EXPECT_EQ(layer->getBestDisplay()->isVisible(), best > 0) << best;
        // Takes the first layer away so that the second pass looks at a scene with one result
        // layer.
        layer->removeFromParent();
    }
}

TEST_F(LoseLayerTest, ButtonsRestartTheLevelOrLeaveAndOtherTouchesGoThrough) {
    start();
    mission_loseLayer* layer =
        show(mission_loseLayer::create(&owner, &MissionOwner::restart, 10, 0, 0, 0, 303, 0));
    ASSERT_NE(layer, nullptr);
    seconds(2.0);
    // The restart sits right of the middle, the menu left of it, clear of each other.
    EXPECT_GT(layer->getRestartButton()->getPositionX(), win().width / 2);
    EXPECT_LT(layer->getMenuButton()->getPositionX(), win().width / 2);
    tap(layer->getRestartButton());
    // The whole list is compared: one restart, carrying the level number 303 that was given to
    // create().
    EXPECT_EQ(owner.restarts, std::vector<int>{303});
    tap(layer->getMenuButton());
    EXPECT_EQ(worldSelections, 1);
    EXPECT_EQ(harness->audioCount("playBackgroundMusic", "index1.mp3"), 1);

    // The layer claims touches without swallowing them: the finished game still hears.
    Behind game(0);
    // A point near the left edge, away from both buttons.
    harness->tap(eng::Vec2(20, 300));
    EXPECT_EQ(game.began, 1);
}

}  // namespace

namespace {

TEST_F(LoseLayerTest, BackLeavesForTheWorldsAndEnterRestarts) {
    start();
    mission_loseLayer* layer =
        show(mission_loseLayer::create(&owner, &MissionOwner::restart, 10, 0, 0, 0, 402, 0));
    ASSERT_NE(layer, nullptr);
    seconds(2.0);
    // The focus is on restart before a key has been pressed, so Enter alone is enough to play
    // again.
    EXPECT_EQ(layer->getMenu()->getFocusedItem(), layer->getRestartButton());
    harness->key(eng::KeyCode::Enter);
    seconds(0.3);
    EXPECT_EQ(owner.restarts, std::vector<int>{402});
    harness->key(eng::KeyCode::Back);
    seconds(0.3);
    EXPECT_EQ(worldSelections, 1);
}

}  // namespace
