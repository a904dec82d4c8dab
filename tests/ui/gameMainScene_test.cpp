// The main menu on the harness: what it shows, the welcome gift given once in the life of an
// installation, the padlock of challenge mode (shake, cue, alert, no scene change) and its
// opening, every item's handler, the switches, the help pages, the remote's keys with their
// marker and bounds, and the vegetables thrown for show that never pile up.
#include "gameMainScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "FrontEndFixture.h"
#include "Navigator.h"
#include "NormalCrossTool.h"
#include "UserData.h"
#include "VegetableSprite.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MessageBox.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/UserDefault.h"
#include "playhelpLayer.h"
#include "shopScene.h"

namespace {

class MainMenuTest : public FrontEndFixture {
  protected:
    static constexpr int kStagesTag = 901;
    static constexpr int kWorldsTag = 902;

    void SetUp() override {
        boot();
        auto tagged = [](int tag) {
            return [tag] {
                eng::Scene* s = eng::Scene::create();
                s->setTag(tag);
                return s;
            };
        };
        Navigator::addScreen(Navigator::kStageSelection, tagged(kStagesTag));
        Navigator::addScreen(Navigator::kWorldSelection, tagged(kWorldsTag));
    }

    // Opens the menu; `giftSeen` skips the first-visit gift.
    void open(bool giftSeen = true) {
        if (giftSeen) {
            store()->setBoolForKey(UserData::kReviveNewsKey, true);
            store()->flush();
        }
        harness->run(gameMainScene::scene());
        menu = shown<gameMainScene>();
        ASSERT_NE(menu, nullptr);
    }
    int sceneTag() const { return eng::Director::getInstance()->getRunningScene()->getTag(); }
    int cue(int n) const {
        return harness->audioCount("playEffect", "sound" + std::to_string(n) + ".mp3");
    }

    gameMainScene* menu = nullptr;
};

TEST_F(MainMenuTest, ShowsEveryItemWhereItBelongs) {
    UserData::getData()->soundOn = false;
    open();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const struct {
        int tag;
        float fx, fy;
    } items[] = {{1, 0.5f, 0.15f}, {2, 0.5f, 0.33f}, {3, 0.1f, 0.15f}, {5, 0.1f, 0.33f},
                 {6, 0.1f, 0.51f}, {8, 0.1f, 0.69f}, {7, 0.92f, 0.51f}};
    for (const auto& it : items) {
        eng::MenuItem* item = menu->getItem(it.tag);
        ASSERT_NE(item, nullptr) << it.tag;
        EXPECT_NEAR(item->getPositionX(), it.fx * win.width, 0.01f) << it.tag;
        EXPECT_NEAR(item->getPositionY(), it.fy * win.height, 0.01f) << it.tag;
    }
    // Nine children in remote order: the seven items, then sound and music.
    const auto& children = menu->getMenu()->getChildren();
    ASSERT_EQ(children.size(), 9u);
    const int order[] = {1, 2, 3, 5, 6, 8, 7};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(children[static_cast<std::size_t>(i)]->getTag(), order[i]);
    EXPECT_EQ(children[7], menu->getSoundToggle());
    EXPECT_EQ(children[8], menu->getMusicToggle());
    EXPECT_EQ(menu->getSoundToggle()->getSelectedIndex(), 1u);  // sound off shows "off"
    EXPECT_EQ(menu->getMusicToggle()->getSelectedIndex(), 0u);
    // A fresh profile has not won level 106: challenge mode is locked.
    ASSERT_NE(menu->getLockMarker(), nullptr);
    EXPECT_EQ(menu->getLockMarker()->getParent(), menu->getItem(1));
    EXPECT_NE(menu->getTitleBatch()->getChildByTag(gameMainScene::kTitleTag), nullptr);
    EXPECT_EQ(harness->audioCount("playBackgroundMusic", "index1.mp3"), 1);
}

TEST_F(MainMenuTest, TheWelcomeGiftComesOnceInTheLifeOfTheInstallation) {
    UserData* profile = UserData::getData();
    const int jems = profile->jems, revives = profile->revives;
    open(false);
    EXPECT_TRUE(store()->getBoolForKey(UserData::kReviveNewsKey, false));
    harness->stepSeconds(0.1);
    auto* gift = dynamic_cast<AlertLayer*>(menu->getChildByTag(gameMainScene::kGiftTag));
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(profile->jems, jems + 15);
    EXPECT_EQ(profile->revives, revives + 3);
    EXPECT_EQ(UserData::getIntegerForKey(2), jems + 15);  // saved
    harness->stepSeconds(0.3);
    press(gift->getFirstButton());
    harness->step();
    EXPECT_EQ(menu->getChildByTag(gameMainScene::kGiftTag), nullptr);

    // Back to the menu later, and after a restart of the game: no second gift.
    harness->run(gameMainScene::scene());
    harness->stepSeconds(0.2);
    EXPECT_EQ(shown<gameMainScene>()->getChildByTag(gameMainScene::kGiftTag), nullptr);
    UserData::releaseShare();
    harness->run(gameMainScene::scene());
    harness->stepSeconds(0.2);
    EXPECT_EQ(shown<gameMainScene>()->getChildByTag(gameMainScene::kGiftTag), nullptr);
    EXPECT_EQ(UserData::getData()->jems, jems + 15);
}

// Offer-wall points are credited on the main menu and on the hub: when the menu opens, when
// a report arrives while it shows, and when the game comes back to the foreground; each
// time once, with its message.
TEST_F(MainMenuTest, OfferWallPointsAreCreditedOnTheMenuAndTheHubOnce) {
    std::vector<std::string> boxes;
    eng::setMessageBoxHandler(
        [&](const std::string& message, const std::string&) { boxes.push_back(message); });
    struct Screen {
        const char* name;
        std::function<eng::Scene*()> make;
    };
    const Screen screens[] = {{"main menu", [] { return gameMainScene::scene(); }},
                              {"hub", [] { return shopScene::scene(); }}};
    store()->setBoolForKey(UserData::kReviveNewsKey, true);
    UserData* profile = UserData::getData();
    profile->challengeStage = 101;
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        boxes.clear();
        int jems = profile->jems;
        NormalCrossTool::addEarnedPoints(7);
        harness->run(screen.make());
        EXPECT_EQ(profile->jems, jems + 7) << "when it opens";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Congratulation,you got 7 jems");

        std::thread shell([] { NormalCrossTool::addEarnedPoints(5); });
        shell.join();
        harness->stepSeconds(0.5);
        EXPECT_EQ(profile->jems, jems + 12) << "while it shows";
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1], "Congratulation,you got 5 jems");

        harness->background();
        NormalCrossTool::addEarnedPoints(3);
        harness->foreground();
        harness->stepSeconds(0.5);
        EXPECT_EQ(profile->jems, jems + 15) << "back in the foreground";
        EXPECT_EQ(boxes.size(), 3u);
        harness->stepSeconds(2.0);
        EXPECT_EQ(boxes.size(), 3u) << "nothing is credited twice";
        EXPECT_EQ(UserData::getIntegerForKey(UserData::kJems), jems + 15) << "saved";
        EXPECT_EQ(NormalCrossTool::pendingEarnedPoints(), 0);
    }
    eng::setMessageBoxHandler(nullptr);
}

TEST_F(MainMenuTest, LockedChallengeShakesItsPadlockAndSaysWhy) {
    open();
    eng::Sprite* lock = menu->getLockMarker();
    ASSERT_NE(lock, nullptr);
    const eng::Vec2 centre = lock->getPosition();
    press(menu->getItem(gameMainScene::kChallengeTag));
    EXPECT_EQ(lock->getTag(), gameMainScene::kShakenLockTag);
    EXPECT_EQ(cue(7), 1);
    ASSERT_NE(menu->getLockAlert(), nullptr);
    EXPECT_EQ(menu->getLockAlert()->getZOrder(), 4);
    harness->step(2);
    EXPECT_GT(std::abs(lock->getPositionX() - centre.x), 1.f);  // shaking
    harness->stepSeconds(1.0);
    EXPECT_NEAR(lock->getPositionX(), centre.x, 0.01f);  // and back in place
    EXPECT_EQ(sceneTag(), eng::Director::getInstance()->getRunningScene()->getTag());
    EXPECT_EQ(shown<gameMainScene>(), menu);  // no scene change
    // A later release of the shaken padlock leaves it alone.
    menu->releaseAnimate(lock);
    EXPECT_EQ(menu->getLockMarker()->getParent(), menu->getItem(1));
    // The alert's button closes it.
    press(menu->getLockAlert()->getFirstButton());
    harness->step();
    EXPECT_EQ(menu->getLockAlert(), nullptr);
}

TEST_F(MainMenuTest, AStarInTheLastLevelOfWorldOneOpensChallengeMode) {
    DBTool::getdata()->updateMission_star(106, 1);
    open();
    EXPECT_EQ(menu->getLockMarker(), nullptr);
    press(menu->getItem(gameMainScene::kChallengeTag));
    harness->stepSeconds(0.7);  // through the 0.5 s transition
    EXPECT_EQ(sceneTag(), kStagesTag);
}

TEST_F(MainMenuTest, ItemsReachTheirScreensAndTheShell) {
    open();
    press(menu->getItem(gameMainScene::kMoreTag));
    press(menu->getItem(gameMainScene::kRateTag));
    EXPECT_EQ(harness->shell().count("MoreGame"), 1);
    EXPECT_EQ(harness->shell().count("RateGame"), 1);
    press(menu->getItem(gameMainScene::kShareTag));
    harness->stepSeconds(0.1);
    ASSERT_EQ(harness->shell().count("Share"), 1);
    for (const auto& call : harness->shell().calls()) {
        if (call.command == "Share") {
            EXPECT_EQ(call.args[0], harness->dir() + "share.png");
        }
    }

    // The help book: the menu shrinks away and comes back when the book closes.
    press(menu->getItem(gameMainScene::kAboutTag));
    ASSERT_NE(menu->getHelpLayer(), nullptr);
    EXPECT_EQ(menu->getChildByTag(gameMainScene::kHelpTag), menu->getHelpLayer());
    EXPECT_FALSE(menu->getMenu()->isEnabled());
    harness->stepSeconds(0.6);
    EXPECT_NEAR(menu->getMenu()->getScale(), 0.f, 1e-4f);
    press(static_cast<playhelpLayer*>(menu->getHelpLayer())->getCloseButton());
    EXPECT_EQ(menu->getHelpLayer(), nullptr);
    EXPECT_TRUE(menu->getMenu()->isEnabled());
    harness->stepSeconds(0.6);
    EXPECT_NEAR(menu->getMenu()->getScale(), 1.f, 1e-4f);

    press(menu->getItem(gameMainScene::kInfoTag));
    ASSERT_NE(menu->getInfoLayer(), nullptr);
    EXPECT_EQ(menu->getInfoLayer()->getTag(), gameMainScene::kInfoPageTag);
    menu->releaseAnimate(menu->getInfoLayer());
    EXPECT_EQ(menu->getInfoLayer(), nullptr);
    harness->stepSeconds(0.6);

    press(menu->getItem(gameMainScene::kMissionTag));
    harness->stepSeconds(0.7);
    EXPECT_EQ(sceneTag(), kWorldsTag);
}

TEST_F(MainMenuTest, SwitchesChangeTheProfileAndTheMusic) {
    open();
    press(menu->getSoundToggle());
    EXPECT_FALSE(UserData::getData()->soundOn);
    EXPECT_EQ(UserData::getIntegerForKey(6), 0);
    press(menu->getMusicToggle());
    EXPECT_FALSE(UserData::getData()->musicOn);
    EXPECT_EQ(UserData::getIntegerForKey(5), 0);
    EXPECT_FALSE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    press(menu->getMusicToggle());
    EXPECT_TRUE(UserData::getData()->musicOn);
    EXPECT_TRUE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    press(menu->getSoundToggle());
    EXPECT_TRUE(UserData::getData()->soundOn);
}

// The keys start on the way on that is open: challenge mode, or missions while challenge mode
// is locked (a fresh player's only way on); the locked button can still be reached and says why.
TEST_F(MainMenuTest, TheKeysStartOnTheWayOnThatIsOpen) {
    struct Case {
        bool challengeOpen;
        int focusTag;
        int sceneAfterEnter;
    };
    for (const Case c : {Case{false, gameMainScene::kMissionTag, kWorldsTag},
                         Case{true, gameMainScene::kChallengeTag, kStagesTag}}) {
        SCOPED_TRACE(c.challengeOpen ? "challenge open" : "challenge locked");
        DBTool::getdata()->updateMission_star(106, c.challengeOpen ? 1 : 0);
        open();
        ASSERT_EQ(menu->getMenu()->getFocusedItem(), menu->getItem(c.focusTag));
        harness->key(eng::KeyCode::Enter);
        harness->stepSeconds(0.7);
        EXPECT_EQ(sceneTag(), c.sceneAfterEnter);
    }
    DBTool::getdata()->updateMission_star(106, 0);
    open();
    harness->key(eng::KeyCode::Down);
    ASSERT_EQ(menu->getMenu()->getFocusedItem(), menu->getItem(gameMainScene::kChallengeTag));
    harness->key(eng::KeyCode::Enter);
    harness->stepSeconds(0.2);
    EXPECT_NE(menu->getLockAlert(), nullptr);
    EXPECT_EQ(cue(7), 1);
    EXPECT_EQ(shown<gameMainScene>(), menu);
}

TEST_F(MainMenuTest, ArrowsMoveByScreenPositionAndEnterPressesTheFocusedItem) {
    DBTool::getdata()->updateMission_star(106, 1);  // the walk starts on the challenge button
    open();
    eng::Menu* keys = menu->getMenu();
    auto focused = [keys] { return keys->getFocusedItem(); };
    auto item = [this](int tag) { return menu->getItem(tag); };
    // The two play buttons in the middle, the left column (share, more, info, help from the
    // top) and the right column (rate, music, sound).
    eng::MenuItem* sound = menu->getSoundToggle();
    eng::MenuItem* music = menu->getMusicToggle();
    struct Move {
        eng::KeyCode key;
        eng::MenuItem* to;
    };
    const Move walk[] = {
        {eng::KeyCode::Up, item(gameMainScene::kMissionTag)},  // from the challenge button
        {eng::KeyCode::Down, item(gameMainScene::kChallengeTag)},
        {eng::KeyCode::Down, item(gameMainScene::kChallengeTag)},  // nothing below: it stays
        {eng::KeyCode::Left, item(gameMainScene::kAboutTag)},      // straight across
        {eng::KeyCode::Up, item(gameMainScene::kInfoTag)},         // up the left column
        {eng::KeyCode::Up, item(gameMainScene::kMoreTag)},
        {eng::KeyCode::Up, item(gameMainScene::kShareTag)},
        {eng::KeyCode::Left, item(gameMainScene::kShareTag)},  // the window's edge
        {eng::KeyCode::Down, item(gameMainScene::kMoreTag)},
        {eng::KeyCode::Right, item(gameMainScene::kMissionTag)},  // nearer than rate
        {eng::KeyCode::Up, item(gameMainScene::kMissionTag)},     // nothing above it, only aside
        {eng::KeyCode::Right, music},
        {eng::KeyCode::Up, item(gameMainScene::kRateTag)},
        {eng::KeyCode::Down, music},
        {eng::KeyCode::Down, sound},
        {eng::KeyCode::Left, item(gameMainScene::kChallengeTag)},
        {eng::KeyCode::Right, sound},
    };
    for (const Move& m : walk) {
        harness->key(m.key);
        ASSERT_EQ(focused(), m.to) << "after the move to " << (m.to ? m.to->getTag() : -1);
    }
    EXPECT_TRUE(keys->isFocusMarkerShown());

    // Enter on the mission button goes to the worlds.
    harness->key(eng::KeyCode::Left);
    harness->key(eng::KeyCode::Up);
    ASSERT_EQ(focused(), item(gameMainScene::kMissionTag));
    harness->key(eng::KeyCode::Enter);
    harness->stepSeconds(0.7);
    EXPECT_EQ(sceneTag(), kWorldsTag);
}

TEST_F(MainMenuTest, BackAsksTheShellToQuitUnlessAPageIsOpen) {
    open();
    press(menu->getItem(gameMainScene::kAboutTag));
    ASSERT_NE(menu->getHelpLayer(), nullptr);
    harness->key(eng::KeyCode::Back);
    harness->stepSeconds(0.2);                 // the close button, pressed by the key
    EXPECT_EQ(menu->getHelpLayer(), nullptr);  // Back closes the book first
    EXPECT_EQ(harness->shell().count("exitGame"), 0);
    harness->stepSeconds(0.6);
    harness->key(eng::KeyCode::Back);
    EXPECT_EQ(harness->shell().count("exitGame"), 1);
}

TEST_F(MainMenuTest, ThrownVegetablesLandAndLeaveNothingBehind) {
    open();
    harness->stepSeconds(2.0);
    EXPECT_FALSE(menu->getFlying().empty());
    std::size_t most = 0;
    for (int second = 0; second < 30; ++second) {
        harness->stepSeconds(1.0);
        most = std::max(most, menu->getVegetableBatch()->getChildrenCount());
        // Every vegetable in flight is below the title and on its way down.
        for (VegetableSprite* veg : menu->getFlying()) EXPECT_GE(veg->getPositionY(), -1.f);
    }
    // Six or seven vegetables at a time, each with its trail of 1.5 s.
    EXPECT_LE(menu->getFlying().size(), 7u);
    EXPECT_LT(most, 1200u);
    // Leaving the menu empties the show.
    eng::SpriteBatchNode* batch = menu->getVegetableBatch();
    batch->retain();
    harness->run(eng::Scene::create());
    harness->step(2);
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    batch->release();
}

}  // namespace

namespace {

TEST_F(MainMenuTest, WithTheBookOpenTheKeysTurnItsPages) {
    open();
    press(menu->getItem(gameMainScene::kAboutTag));
    auto* book = static_cast<playhelpLayer*>(menu->getHelpLayer());
    ASSERT_NE(book, nullptr);
    harness->stepSeconds(0.3);
    // The book's buttons hold the keys now: down from the close button reaches the forward
    // arrow, and Enter presses it.
    harness->key(eng::KeyCode::Down);
    harness->key(eng::KeyCode::Enter);
    harness->stepSeconds(0.2);
    EXPECT_EQ(book->getPage(), 2);
    EXPECT_FALSE(menu->getMenu()->isFocusMarkerShown()) << "one focus frame: the book's";
}

}  // namespace
