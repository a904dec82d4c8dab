// A player's road through the shops: coins earned in a challenge game, a vegetable, a board
// and a prop bought at the hub, the next game playing with them, and a new start of the game
// on the same data folder finding them still owned.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "AutoPlayer.h"
#include "BaseMissionScene.h"
#include "BaseScene.h"
#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "GangPlankSprite.h"
#include "GangplankShopScene.h"
#include "MissionLevels.h"
#include "MissionWorld.h"
#include "Navigator.h"
#include "PropsShopScene.h"
#include "RadioMenu.h"
#include "ShopTestSupport.h"
#include "UserData.h"
#include "VegetableShopScene.h"
#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "harness/Harness.h"
#include "harness/KillingVfs.h"
#include "infiniteScene.h"
#include "shopScene.h"

namespace {

class ShopScenario : public ::testing::Test, protected ShopFixture {
  protected:
    void SetUp() override {
        dataDir = vt::makeTempDir("veg-shop-scenario-");
        ASSERT_FALSE(dataDir.empty());
    }
    void TearDown() override {
        shutDown();
        vt::removeTree(dataDir);
    }
    // The game started (again) on the one data folder; the first time with a fresh profile.
    void start(bool fresh) {
        vt::HarnessOptions o;
        o.width = 480;
        o.height = 320;
        o.render = false;
        o.dataDir = dataDir;
        boot(o, fresh);
        eng::Random::instance().seed(11);
        Navigator::addScreen(Navigator::kShopHub, [](int stage) {
            UserData::getData()->challengeStage = 100 + stage;
            return shopScene::scene();
        });
    }

    // The built-in player, careless and never reviving, plays until the game is over and its
    // result has been counted.
    void playToTheEnd() {
        AutoPlayer::Options options;
        options.takeRevive = false;
        options.skill = AutoPlayer::Skill::Careless;
        AutoPlayer player(options);
        std::vector<eng::InputEvent> events;
        const bool ended = harness->stepUntil(
            [&] {
                events.clear();
                player.step(events);
                for (const auto& e : events) harness->app().inject(e);
                BaseScene* game = AutoPlayer::findGame();
                return game && game->getGameState() == BaseScene::GameState::Ended;
            },
            60 * 60 * 20);
        ASSERT_TRUE(ended) << "the game did not end";
        harness->stepSeconds(4.0);  // the result layer counts the reward and saves
    }

    template <class Record>
    static std::vector<int> ids(const std::vector<Record>& records) {
        std::vector<int> out;
        for (const Record& r : records) out.push_back(r.id);
        return out;
    }
    static bool has(const std::vector<int>& list, int id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    }

    std::string dataDir;
};

TEST_F(ShopScenario, CoinsEarnedInPlayBuyWhatTheNextGamePlaysWithAndARestartKeepsIt) {
    // Savings for a vegetable (200), a permanent board (1000) and a prop (1500).
    constexpr int kSavings = 2700;
    start(true);
    UserData::getData()->coins = kSavings;
    UserData::getData()->challengeStage = 101;
    ASSERT_TRUE(UserData::getData()->saveData());

    harness->run(makeChallengeScene(1));
    playToTheEnd();
    const int afterGame = UserData::getIntegerForKey(UserData::kCoins);
    EXPECT_GT(afterGame, kSavings) << "coins were earned and saved";

    harness->run(shopScene::scene());
    auto* veg = enter<VegetableShopScene>(shopScene::kVegetableShopTag);
    ASSERT_NE(veg, nullptr);
    buy(veg, 2);
    leave(veg);
    auto* boards = enter<GangplankShopScene>(shopScene::kBoardShopTag);
    ASSERT_NE(boards, nullptr);
    buy(boards, 6);
    leave(boards);
    auto* props = enter<PropsShopScene>(shopScene::kPropsShopTag);
    ASSERT_NE(props, nullptr);
    buy(props, 4);
    leave(props);
    EXPECT_EQ(UserData::getData()->coins, afterGame - 2700);

    press(hub()->getStartItem());
    harness->stepSeconds(1.0);
    BaseScene* game = AutoPlayer::findGame();
    ASSERT_NE(game, nullptr) << "the hub's start button plays";
    EXPECT_TRUE(has(ids(game->ownedVegetables), 2));
    EXPECT_TRUE(has(ids(game->ownedProps), 4));
    ASSERT_NE(game->board, nullptr);
    EXPECT_EQ(game->board->kind, 6);

    // A new start of the game on the same folder.
    start(false);
    EXPECT_EQ(UserData::getData()->coins, afterGame - 2700);
    harness->run(shopScene::scene());
    veg = enter<VegetableShopScene>(shopScene::kVegetableShopTag);
    ASSERT_NE(veg, nullptr);
    auto* toggle = dynamic_cast<eng::MenuItemToggle*>(veg->controlOf(2));
    ASSERT_NE(toggle, nullptr) << "vegetable 2 is owned";
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    leave(veg);
    boards = enter<GangplankShopScene>(shopScene::kBoardShopTag);
    ASSERT_NE(boards, nullptr);
    EXPECT_EQ(boards->getRadioMenu()->getCommittedItem(), boards->controlOf(6));
    leave(boards);
    props = enter<PropsShopScene>(shopScene::kPropsShopTag);
    ASSERT_NE(props, nullptr);
    EXPECT_NE(dynamic_cast<eng::MenuItemToggle*>(props->controlOf(4)), nullptr)
        << "prop 4 is owned";
}

// Keys only, as a player without a mouse: the arrows walk to a button by where it is on
// the screen, Enter presses it. The hub starts on START; the player walks to the vegetable
// shop, buys a vegetable there and one on a card beyond the first screen (the shop scrolls
// to it), and on the first world's map, which starts on the next level, starts that level.
class KeyWalk : public ShopScenario {
  protected:
    // Arrows towards `target` (the way it lies from the focus) until it has the focus.
    void walkTo(const eng::MenuItem* target) {
        ASSERT_NE(target, nullptr);
        for (int i = 0; i < 12 && eng::Menu::keyFocus() != target; ++i) {
            const eng::MenuItem* from = eng::Menu::keyFocus();
            ASSERT_NE(from, nullptr) << "nothing holds the keys";
            const eng::Vec2 d = centreOf(target) - centreOf(from);
            harness->key(std::fabs(d.x) > std::fabs(d.y)
                             ? (d.x > 0 ? eng::KeyCode::Right : eng::KeyCode::Left)
                             : (d.y > 0 ? eng::KeyCode::Up : eng::KeyCode::Down));
        }
        ASSERT_EQ(eng::Menu::keyFocus(), target) << "the arrows did not reach it";
    }
    void enter() {
        harness->key(eng::KeyCode::Enter);
        harness->stepSeconds(0.5);
    }
};

TEST_F(KeyWalk, BuysAVegetableInTheShopAndStartsALevelFromAWorldMap) {
    start(true);
    UserData::getData()->coins = 5000;
    ASSERT_TRUE(UserData::getData()->saveData());
    harness->run(shopScene::scene());
    harness->stepSeconds(0.6);
    ASSERT_NE(hub(), nullptr);
    EXPECT_EQ(eng::Menu::keyFocus(), hub()->getStartItem()) << "the hub starts on START";

    walkTo(hub()->getEntry(shopScene::kVegetableShopTag));
    enter();
    auto* veg = shop<VegetableShopScene>(shopScene::kVegetableShopTag);
    ASSERT_NE(veg, nullptr) << "Enter opened the vegetable shop";
    ASSERT_TRUE(veg->isPriceButton(veg->controlOf(2)));
    walkTo(veg->controlOf(2));  // the price button inside the second card
    enter();
    ASSERT_NE(veg->getAlert(), nullptr) << "the purchase question";
    EXPECT_EQ(eng::Menu::keyFocus(), veg->getAlert()->getFirstButton());
    enter();
    EXPECT_EQ(UserData::getData()->coins, 4800);
    EXPECT_FALSE(veg->isPriceButton(veg->controlOf(2))) << "vegetable 2 is owned";
    // A card beyond the first screen: the arrows scroll the shop to it.
    eng::MenuItem* far = veg->controlOf(7);
    ASSERT_TRUE(veg->isPriceButton(far));
    ASSERT_GT(centreOf(far).x, eng::Director::getInstance()->getWinSize().width);
    walkTo(far);
    EXPECT_LT(centreOf(far).x, eng::Director::getInstance()->getWinSize().width) << "in view";
    enter();
    ASSERT_NE(veg->getAlert(), nullptr);
    enter();
    EXPECT_FALSE(veg->isPriceButton(veg->controlOf(7))) << "vegetable 7 is owned";
    EXPECT_LT(UserData::getData()->coins, 4800);

    Navigator::addScreen(Navigator::kMissionLevel, makeMissionLevelScene);
    harness->run(makeMissionWorldScene(1));
    harness->stepSeconds(1.0);
    const eng::MenuItem* first = eng::Menu::keyFocus();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTag(), 101) << "the map starts on the next level";
    enter();
    harness->stepSeconds(0.5);
    auto* level = dynamic_cast<BaseMissionScene*>(AutoPlayer::findGame());
    ASSERT_NE(level, nullptr) << "Enter started the level";
    EXPECT_EQ(level->missionId, 101);
}

// The game is killed on each disk operation of a purchase in turn (the first, the second,
// ... until one gets through): the next start finds the vegetable owned and its price paid,
// or neither, never the vegetable for nothing or the coins gone without it.
TEST_F(ShopScenario, AKillAtAnyMomentOfAPurchaseGivesNothingForFreeAndTakesNothingForNothing) {
    constexpr int kCoins = 500, kPrice = 200;
    start(true);
    UserData::getData()->coins = kCoins;
    ASSERT_TRUE(UserData::getData()->saveData());
    shutDown();
    const std::string before = vt::makeTempDir("veg-shop-before-");
    namespace fs = std::filesystem;
    fs::copy(dataDir, before, fs::copy_options::recursive | fs::copy_options::overwrite_existing);

    int kills = 0, bought = 0, notBought = 0;
    bool through = false;
    for (int killAt = 1; killAt <= 200 && !through; ++killAt) {
        fs::remove_all(dataDir);
        fs::copy(before, dataDir, fs::copy_options::recursive);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            killingvfs::install(0);  // every file of the game opened through it, counting
            start(false);
            harness->run(shopScene::scene());
            auto* veg = enter<VegetableShopScene>(shopScene::kVegetableShopTag);
            if (!veg) ::_exit(2);
            killingvfs::killAfter(killAt);
            buy(veg, 2);
            ::_exit(::testing::Test::HasFailure() ? 3 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the purchase itself failed";
            through = true;
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            ++kills;
        }
        // The next start, as the game makes it.
        start(false);
        AppDelegate::setFirstSceneFactory(nullptr);
        ASSERT_TRUE(AppDelegate().applicationDidFinishLaunching());
        const int coins = UserData::getData()->coins;
        bool owned = false;
        for (const Vegetable& v : DBTool::getdata()->getAllStateOfvegetableArray())
            if (v.id == 2) owned = v.is_buy == 1;
        DBTool::shareddatarelease();
        if (owned) {
            EXPECT_EQ(coins, kCoins - kPrice) << "kill at " << killAt;
            ++bought;
        } else {
            EXPECT_EQ(coins, kCoins) << "kill at " << killAt;
            ++notBought;
        }
        for (const auto& entry : fs::directory_iterator(dataDir))
            EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos)
                << "kill at " << killAt;
        shutDown();
        if (::testing::Test::HasFailure()) break;
    }
    vt::removeTree(before);
    EXPECT_TRUE(through) << "no purchase got through";
    EXPECT_GT(kills, 0);
    EXPECT_GT(notBought, 0);
    EXPECT_GT(bought, 1) << "kills after the purchase was committed find it";
    RecordProperty("kills", kills);
}

}  // namespace
