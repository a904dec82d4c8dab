// mission_reliveLayer: the revive offer. The first offer ever is a guided one without a
// countdown; every later offer counts down 5 s and then calls the scene's timeout action.
// The last cases play it inside a real challenge game through the real input path.
#include "mission_reliveLayer.h"
#include "BuyInfoLayer.h"
#include "MenuTestSupport.h"
#include "Navigator.h"
#include "OverlapCheck.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "gameOverLayer.h"

#include <algorithm>
#include <filesystem>
#include <vector>
#include "AutoPlayer.h"
#include "BaseScene.h"
#include "GangPlankSprite.h"
#include "UserData.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "infiniteScene.h"
#include "numProcess.h"
#include "play/PlayFixture.h"

using namespace uitest;

namespace {

// The scene's actions, as BaseScene passes them.
struct Scene {
    void displyLoser_Selector(eng::Ref*) { ++skipped; }
    // Keeps the node it is called with, so that a test can check that the timeout hands over the
    // countdown bar itself.
    void releaseLayer(eng::Node* bar) {
        ++timedOut;
        timeoutNode = bar;
    }
    // Passed to create() for both of its last two actions, so a revive through either one adds to
    // the same counter.
    void useRelive_menuSelector(eng::Ref*) { ++revived; }
    int skipped = 0, timedOut = 0, revived = 0;
    eng::Node* timeoutNode = nullptr;
};

class ReliveLayerTest : public UiTest {
  protected:
    // Shows an offer in the test's scene. It returns after 0.3 s of game time, which an ordinary
    // offer's countdown has already used, so the timings in the tests below add that 0.3 s. A
    // failed create() is reported and gives null, which callers have to check before using the
    // layer.
    mission_reliveLayer* offer() {
        mission_reliveLayer* layer = mission_reliveLayer::create(
            &owner, &Scene::displyLoser_Selector, &Scene::releaseLayer,
            &Scene::useRelive_menuSelector, &Scene::useRelive_menuSelector, 2);
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        scene->addChild(layer, 3);
        step(0.3f);  // the veil has opened
        return layer;
    }
    // Marks the guided offer as already shown, which makes the next offer an ordinary one however
    // many jems are held. Call it before offer().
    void seenBefore() { eng::UserDefault::getInstance()->setBoolForKey("firstRevive", true); }
    Scene owner;
};

TEST_F(ReliveLayerTest, FirstOfferEverIsGuidedWithoutCountdownOrSkip) {
    UserData::getData()->jems = 20;
    mission_reliveLayer* layer = offer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isGuided());
    EXPECT_FALSE(layer->getCountdown()->isVisible());
    ASSERT_NE(layer->getFinger(), nullptr);
    EXPECT_EQ(layer->getFinger()->getPosition(), eng::Vec2(W / 2, 0.17f * H));
    EXPECT_FALSE(layer->getSkipItem()->isEnabled());
    EXPECT_EQ(layer->getSkipItem()->getColor(), (eng::Color3B{166, 166, 166}));

    tap(centreOf(layer->getSkipItem()));
    // Ten seconds are twice the length of an ordinary countdown, so a clock running unseen would
    // have timed out by now.
    step(10.f);
    EXPECT_EQ(owner.skipped, 0) << "the grey skip button responded";
    EXPECT_EQ(owner.timedOut, 0) << "the guided offer has no countdown";
    tap(centreOf(layer->getReviveItem()));
    EXPECT_EQ(owner.revived, 1);

    // Written and flushed at once: a store opened afresh has it.
    eng::UserDefault* reopened = eng::UserDefault::openAt(dir + "UserDefault.sqlite");
    EXPECT_TRUE(reopened->getBoolForKey("firstRevive", false));
}

TEST_F(ReliveLayerTest, AnOfferThePlayerCannotPayForIsOrdinaryAndTheGuidanceWaits) {
    // One jem short of the price: 14 gives an ordinary offer, and the 15 set further down gives
    // the guided one.
    UserData::getData()->jems = 14;
    mission_reliveLayer* layer = offer();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isGuided());
    EXPECT_EQ(layer->getFinger(), nullptr);
    EXPECT_TRUE(layer->getCountdown()->isVisible());
    EXPECT_TRUE(layer->getSkipItem()->isEnabled());
    EXPECT_EQ(layer->getSkipItem()->getColor(), (eng::Color3B{255, 255, 255}));
    // The flag must still be unset here. Had this offer set it, the player would never get the
    // guided one.
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey("firstRevive", false));

    // REVIVE says why nothing happens; its button closes the message.
    tap(centreOf(layer->getReviveItem()));
    EXPECT_EQ(owner.revived, 0);
    auto* alert =
        dynamic_cast<AlertLayer*>(layer->getChildByTag(mission_reliveLayer::kShortfallTag));
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(alert->getText(), nullptr);
    EXPECT_EQ(alert->getText()->getString(), "Not enough jems!");
    step(0.3f);
    tap(centreOf(alert->getFirstButton()));
    step(0.1f);
    // The message is looked up by its tag again because the earlier pointer may no longer be valid
    // once the button has closed it.
    EXPECT_EQ(layer->getChildByTag(mission_reliveLayer::kShortfallTag), nullptr);
    tap(centreOf(layer->getSkipItem()));
    EXPECT_EQ(owner.skipped, 1);
    // The skip only called the owner's action and left the layer in the scene, so the test removes
    // it before it makes the next offer.
    scene->removeChild(layer);

    // The first offer the player can take is the guided one.
    UserData::getData()->jems = 15;
    mission_reliveLayer* next = offer();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isGuided());
}

TEST_F(ReliveLayerTest, LaterOffersCountDownFiveSecondsThenTimeOutOnce) {
    seenBefore();
    mission_reliveLayer* layer = offer();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isGuided());
    EXPECT_EQ(layer->getFinger(), nullptr);
    eng::ProgressTimer* bar = layer->getCountdown();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->getTag(), mission_reliveLayer::kCountdownTag);
    EXPECT_EQ(bar->getType(), eng::ProgressTimer::Type::Bar);
    EXPECT_TRUE(bar->isReverseDirection());
    EXPECT_EQ(bar->getBarChangeRate(), eng::Vec2(1, 0));
    EXPECT_EQ(bar->getMidpoint(), eng::Vec2(1, 0));
    // 0.3 s have run already.
    step(2.2f);
    // 0.3 s and 2.2 s make 2.5 s, half of the 5 s. The tolerance of 0.5 percent allows 0.025 s of
    // rounding to whole frames.
    EXPECT_NEAR(bar->getPercentage(), 50.f, 0.5f);
    // This brings the clock to 4.9 s, just before the end, and the next 0.2 s to 5.1 s, just after
    // it. The two checks together pin the timeout to 5 s.
    step(2.4f);
    EXPECT_EQ(owner.timedOut, 0);
    step(0.2f);
    EXPECT_EQ(owner.timedOut, 1);
    EXPECT_EQ(owner.timeoutNode, bar);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.f);
    // Longer than another full countdown, so an action that repeated would be counted a second
    // time.
    step(6.f);
    EXPECT_EQ(owner.timedOut, 1);
    EXPECT_TRUE(layer->getSkipItem()->isEnabled());
    // The timeout leaves the layer in place with its buttons working, since removing it is up to
    // the owner's action, and the one here only counts.
    tap(centreOf(layer->getSkipItem()));
    EXPECT_EQ(owner.skipped, 1);
}

TEST_F(ReliveLayerTest, TheSecondOfferAfterAFreshInstallCountsDown) {
    // 20 jems pay for either offer, so it is the stored flag alone that makes the second one
    // ordinary. Showing the first offer is enough to set it, as no button is tapped in between.
    UserData::getData()->jems = 20;
    mission_reliveLayer* first = offer();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isGuided());
    scene->removeChild(first);
    mission_reliveLayer* second = offer();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isGuided());
    // With the 0.3 s from offer() this is 5.3 s, past the end of the countdown.
    step(5.f);
    EXPECT_EQ(owner.timedOut, 1);
}

TEST_F(ReliveLayerTest, ShowsTheJemsHeldAndLetsOtherTouchesThrough) {
    seenBefore();
    UserData::getData()->jems = 37;
    Probe playLayer(1);
    mission_reliveLayer* layer = offer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(shownValue(layer->getJemDisplay()), 37);
    // On the veil, so it opens with the panel.
    ASSERT_NE(layer->getJemDisplay()->getParent(), nullptr);
    EXPECT_EQ(
        layer->getJemDisplay()->getParent()->getChildByTag(mission_reliveLayer::kJemDisplayTag),
        layer->getJemDisplay());
    // There is exactly one node, the veil, between the display and the layer. A display added
    // straight to the layer would not open together with the panel.
    EXPECT_EQ(layer->getJemDisplay()->getParent()->getParent(), layer);
    tap(eng::Vec2(20, 300));
    EXPECT_EQ(playLayer.began, 1) << "the offer has no touch handler of its own";
}

}  // namespace

// --- in a real challenge game -------------------------------------------------------------

namespace {

class ReviveInAGame : public PlayFixture {
  protected:
    // The tests register a challenge screen with the Navigator. It is cleared first so that the
    // registration does not reach the next test.
    void TearDown() override {
        Navigator::reset();
        PlayFixture::TearDown();
    }
    // These cases need the built textures. A skip in SetUp() also keeps the test body from
    // running, so nothing below has to check for them again.
    void SetUp() override {
        if (!std::filesystem::exists(VEG_RESOURCES_DIR "/Texture/pb.plist"))
            GTEST_SKIP() << "the game's resources are not built";
    }
    // Plays the opening touch, lets go of the board and ends the game as a loss would. After 0.3 s
    // it returns the offer that the game has put up, or null if there is none, so callers check
    // the result. An ordinary offer has then been counting down for up to 0.3 s.
    mission_reliveLayer* endTheGame() {
        firstTouch();
        harness->touchUp(board()->getPosition());
        game->endScene();
        harness->stepSeconds(0.3);
        return game->reliveLayer;
    }
    // Works from the node's own content size and converts to world space, so the tap lands on the
    // node wherever its parents have placed or scaled it.
    static eng::Vec2 centre(const eng::Node* n) {
        eng::Size s = n->getContentSize();
        return n->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    }
};

// A fresh install holds 2 jems: its first offer is an ordinary one that leads on to the
// result, and the result's restart starts the stage again.
TEST_F(ReviveInAGame, AFreshPlayerWhoCannotPayGetsAnOrdinaryOfferAndGoesOnToTheResult) {
    start(2);
    // The result's restart goes through the Navigator, so the challenge screen has to be
    // registered before that button is tapped.
    Navigator::addScreen(Navigator::kChallenge, makeChallengeScene);
    // Guards the premise of the test: if a fresh profile ever held enough jems, the offer would be
    // guided and the steps below would make no sense.
    ASSERT_LT(UserData::getData()->jems, mission_reliveLayer::kReviveCost);
    mission_reliveLayer* offer = endTheGame();
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->isGuided());
    harness->tap(centre(offer->getReviveItem()));
    // The game still waits in the Revive state, so the tap on REVIVE did nothing but open the
    // message.
    EXPECT_EQ(game->getGameState(), BaseScene::GameState::Revive) << "a revive it cannot pay for";
    auto* alert =
        dynamic_cast<AlertLayer*>(offer->getChildByTag(mission_reliveLayer::kShortfallTag));
    ASSERT_NE(alert, nullptr);
    harness->stepSeconds(0.3);
    // The message is closed first, and only then is the offer's own SKIP tapped.
    harness->tap(centre(alert->getFirstButton()));
    harness->tap(centre(offer->getSkipItem()));
    harness->step();
    EXPECT_EQ(game->getGameState(), BaseScene::GameState::Ended);
    // The result layer is found by its type among the game's direct children.
    gameOverLayer* result = nullptr;
    for (eng::Node* c : game->getChildren())
        if (auto* r = dynamic_cast<gameOverLayer*>(c)) result = r;
    ASSERT_NE(result, nullptr);
    harness->stepSeconds(2.0);
    // The restart button's tag follows the stage: 2 here, where the game was started with 2, and 1
    // in the test below that starts with 1.
    eng::Node* restart = result->getMenu()->getChildByTag(2);
    ASSERT_NE(restart, nullptr);
    eng::Scene* before = eng::Director::getInstance()->getRunningScene();
    harness->tap(centre(restart));
    harness->step();
    EXPECT_NE(eng::Director::getInstance()->getRunningScene(), before);
    // A changed scene alone could be any screen. Finding a game in it shows that the restart led
    // back into play.
    EXPECT_NE(AutoPlayer::findGame(), nullptr);
}

// Played by keys, with a revive or without: the result layer's focus waits for its restart
// button, whatever keys are pressed while the result comes in (the arrows still held from the
// game), and Enter then plays again.
TEST_F(ReviveInAGame, PlayedByKeysTheResultStartsOnRestart) {
    for (const bool revive : {true, false}) {
        SCOPED_TRACE(revive ? "after a revive" : "without a revive");
        // 15 jems are just enough for a guided offer and one revive, while 2 give an ordinary
        // offer that cannot be paid for.
        start(1, 480, 320, [revive](UserData& p) { p.jems = revive ? 15 : 2; });
        Navigator::addScreen(Navigator::kChallenge, makeChallengeScene);
        mission_reliveLayer* offer = endTheGame();
        ASSERT_NE(offer, nullptr);
        if (revive) {
            ASSERT_TRUE(offer->isGuided());
            // On the guided offer Enter presses REVIVE without any arrow key first, and the game
            // runs on.
            harness->key(eng::KeyCode::Enter);
            harness->stepSeconds(0.3);
            ASSERT_EQ(game->getGameState(), BaseScene::GameState::Running);
            // Steers the revived game by key for half a second, so that the result follows a game
            // really played with the arrows.
            harness->keyDown(eng::KeyCode::Left);
            harness->stepSeconds(0.5);
            harness->keyUp(eng::KeyCode::Left);
            // Ends the game directly, because endTheGame() would play the opening touch again. The
            // guided offer has been used and its 15 jems are spent, so this second offer is an
            // ordinary one with a countdown.
            game->endScene();
            harness->stepSeconds(0.3);
            ASSERT_NE(game->reliveLayer, nullptr);
        }
        // Either way 0.3 s have passed since the offer came, so this makes 5.3 s and the 5 s
        // countdown has run out.
        harness->stepSeconds(5.0);  // the offer counts down
        ASSERT_EQ(game->getGameState(), BaseScene::GameState::Ended);
        gameOverLayer* result = nullptr;
        for (eng::Node* c : game->getChildren())
            if (auto* r = dynamic_cast<gameOverLayer*>(c)) result = r;
        ASSERT_NE(result, nullptr);
        // The three keys take 0.6 s in all, while the buttons are still coming in. None of them
        // may move the focus to another button.
        for (eng::KeyCode k : {eng::KeyCode::Right, eng::KeyCode::Down, eng::KeyCode::Left}) {
            harness->key(k);
            harness->stepSeconds(0.2);
        }
        harness->stepSeconds(1.5);  // every button is in
        eng::MenuItem* restart = dynamic_cast<eng::MenuItem*>(result->getMenu()->getChildByTag(1));
        ASSERT_NE(restart, nullptr);
        // The focus is asked for across all menus, so this also fails if a menu other than the
        // result's has kept it.
        EXPECT_EQ(eng::Menu::keyFocus(), restart);
        EXPECT_TRUE(result->getMenu()->isFocusMarkerShown());
        eng::Scene* before = eng::Director::getInstance()->getRunningScene();
        harness->key(eng::KeyCode::Enter);
        harness->stepSeconds(0.3);
        EXPECT_NE(eng::Director::getInstance()->getRunningScene(), before);
    }
}

// What the player sees of the guided offer's buttons, drawn at both sizes: its SKIP next to
// the SKIP of an ordinary offer. A greyed button must read as off, not merely as darker: its
// word stands out from its own body much less than on the enabled button (an even tint alone
// keeps that contrast). The guided offer shows no clock at all, neither bar nor track.
TEST_F(ReviveInAGame, TheGuidedOffersSkipReadsAsOffAndItShowsNoEmptyClock) {
    // Has to be set before start(), as the test reads the pixels of drawn frames.
    render = true;
    for (const int width : {480, 960}) {
        SCOPED_TRACE(width);
        struct Seen {
            float contrast = 0.f;
            bool clockShown = false;
        };
        // Starts a new game of the current width, brings up one kind of offer and measures its
        // SKIP button. It returns a value, so it cannot use the ASSERT macros: failures are
        // recorded with EXPECT and the unfinished result is returned early.
        auto look = [&](bool guided) {
            Seen seen;
            // The height keeps the 3 to 2 shape: 480 by 320 and 960 by 640.
            start(1, width, width * 2 / 3, [guided](UserData& p) {
                p.jems = 15;
                // Both offers are made with 15 jems, so this flag alone decides which kind appears
                // and the two buttons differ in nothing else.
                eng::UserDefault::getInstance()->setBoolForKey(UserData::kFirstReviveKey, !guided);
            });
            mission_reliveLayer* offer = endTheGame();
            EXPECT_NE(offer, nullptr);
            if (!offer) return seen;
            EXPECT_EQ(offer->isGuided(), guided);
            harness->stepSeconds(0.2);
            // Asks about the countdown's parent and not the bar, so that an empty track left on
            // screen is noticed too.
            seen.clockShown = overlap::shown(offer->getCountdown()->getParent());
            const eng::Image frame = harness->frame();
            EXPECT_FALSE(frame.empty());
            if (frame.empty()) return seen;
            // The button's luminance: its word is the brightest tenth, its body the middle.
            const eng::Rect box = overlap::worldBox(offer->getSkipItem());
            std::vector<float> lum;
            const eng::Vec2 a = harness->toWindow(box.origin);
            const eng::Vec2 b =
                harness->toWindow(box.origin + eng::Vec2(box.size.width, box.size.height));
            // The window's y axis may run opposite to the world's, so the smaller and larger ends
            // are picked here and the loop does not depend on which corner came out on top.
            for (int y = static_cast<int>(std::min(a.y, b.y)); y < std::max(a.y, b.y); ++y)
                for (int x = static_cast<int>(std::min(a.x, b.x)); x < std::max(a.x, b.x); ++x) {
                    // A box that reaches over the edge of the frame loses those pixels, as
                    // pixelAt() must not be asked for them.
                    if (x < 0 || y < 0 || x >= frame.width() || y >= frame.height()) continue;
                    const uint8_t* p = frame.pixelAt(x, y);
                    // The three weights add up to 1, so the luminance stays within 0 to 255 like
                    // the colour channels.
                    lum.push_back(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]);
                }
            EXPECT_GT(lum.size(), 100u);
            // The check above does not stop the function. Without this return an empty list would
            // be indexed below.
            if (lum.size() < 10) return seen;
            std::sort(lum.begin(), lum.end());
            // Of 1000 sorted pixels these are numbers 950 and 500: the middle of the brightest
            // tenth and the median. Neither is moved by a few stray pixels, as a plain maximum
            // would be.
            const float word = lum[lum.size() * 95 / 100], body = lum[lum.size() / 2];
            // Dividing by the sum makes the measure blind to an even tint. A word of 200 on a body
            // of 100 gives 0.33, and both darkened to 130 and 65 still give 0.33, so darkening
            // alone does not pass as greyed.
            seen.contrast = (word - body) / (word + body);
            return seen;
        };
        const Seen enabled = look(false);
        const Seen greyed = look(true);
        EXPECT_TRUE(enabled.clockShown);
        EXPECT_FALSE(greyed.clockShown) << "the clock's empty track shows";
        // Makes sure that the enabled word stands out at all. With hardly any contrast here, the
        // comparison below would say nothing.
        EXPECT_GT(enabled.contrast, 0.2f);
        // The limit is relative, so it holds at both sizes: an enabled contrast of 0.33 asks for
        // less than 0.2 on the greyed button.
        EXPECT_LT(greyed.contrast, 0.6f * enabled.contrast)
            << "the greyed SKIP stands out as much as an enabled one";
    }
}

TEST_F(ReviveInAGame, APlayerWhoCanPayIsGuidedToTheReviveButton) {
    start(1, 480, 320, [](UserData& p) { p.jems = 15; });
    mission_reliveLayer* offer = endTheGame();
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->isGuided());
    harness->tap(centre(offer->getSkipItem()));
    // Longer than the 5 s of an ordinary offer, so the state also shows that no countdown is
    // running.
    harness->stepSeconds(6.0);
    EXPECT_EQ(game->getGameState(), BaseScene::GameState::Revive)
        << "skip or a countdown let it go";
    harness->tap(centre(offer->getReviveItem()));
    harness->step();
    EXPECT_EQ(game->getGameState(), BaseScene::GameState::Running);
    // The 15 jems were exactly the price, so the revive has been paid for once and nothing is
    // left.
    EXPECT_EQ(UserData::getData()->jems, 0);
}

}  // namespace
