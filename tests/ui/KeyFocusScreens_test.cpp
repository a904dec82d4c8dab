// Every screen that takes keys, walked by the arrows at both sizes as a player without a mouse
// would: the keys start on the screen's main action, every button the player sees can be
// reached, one focus frame shows at a time and the whole frame lies inside the window (also
// around a button at the window's edge, such as the hub's START).
#include <gmock/gmock.h>

#include <set>
#include <string>
#include <vector>

#include "AutoPlayer.h"
#include "BaseScene.h"
#include "BuyInfoLayer.h"
#include "DBTool.h"
#include "FrontEndFixture.h"
#include "MissionLevels.h"
#include "MissionWorld.h"
#include "Navigator.h"
#include "OverlapCheck.h"
#include "PauseLayer.h"
#include "UserData.h"
#include "buyRecommend_Layer.h"
#include "dayLoginLayer.h"
#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "engine/UserDefault.h"
#include "gameMainScene.h"
#include "gameOverLayer.h"
#include "infiniteScene.h"
#include "mission_loseLayer.h"
#include "mission_reliveLayer.h"
#include "mission_winLayer.h"
#include "playhelpLayer.h"
#include "recommendLayer.h"
#include "selectMissionScene.h"
#include "shopScene.h"
#include "vegetableMainFrame.h"

namespace {

using eng::KeyCode;

class KeyFocusScreens : public FrontEndFixture, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        boot(GetParam(), GetParam() * 2 / 3, true);
        store()->setBoolForKey(UserData::kReviveNewsKey, true);  // no welcome gift
        Navigator::addScreen(Navigator::kMissionLevel, makeMissionLevelScene);
        Navigator::addScreen(Navigator::kChallenge, makeChallengeScene);
    }

    // The first node of type T in the running scene's tree.
    template <class T>
    static T* find() {
        std::vector<eng::Node*> walk{eng::Director::getInstance()->getRunningScene()};
        while (!walk.empty()) {
            eng::Node* n = walk.back();
            walk.pop_back();
            if (!n) continue;
            if (auto* t = dynamic_cast<T*>(n)) return t;
            for (eng::Node* c : n->getChildren()) walk.push_back(c);
        }
        return nullptr;
    }
    static std::string nameOf(const eng::MenuItem* item) {
        if (!item) return "nothing";
        return "the button " + overlap::describe(overlap::worldBox(item)) + " tag " +
               std::to_string(item->getTag());
    }
    // A button the player sees: shown, enabled, drawn at a size, and on the screen or in a
    // scroll view that brings it there.
    static bool seen(const eng::MenuItem* item) {
        if (!item || !overlap::shown(item) || !item->isEnabled()) return false;
        const eng::Rect box = overlap::worldBox(item);
        if (box.size.width <= 0.f || box.size.height <= 0.f) return false;
        for (const eng::Node* n = item->getParent(); n; n = n->getParent())
            if (dynamic_cast<const eng::ScrollView*>(n)) return true;
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        const eng::Vec2 c(box.getMidX(), box.getMidY());
        return c.x >= 0.f && c.y >= 0.f && c.x <= win.width && c.y <= win.height;
    }
    // The frame shown around `item`: one on the screen, all of it inside the window.
    void expectFrameAround(const eng::MenuItem* item) {
        EXPECT_EQ(framesShown(), 1) << "around " << nameOf(item);
        auto* owner = item ? dynamic_cast<const eng::Menu*>(item->getParent()) : nullptr;
        ASSERT_NE(owner, nullptr);
        const eng::Rect frame = owner->focusMarkerBox();
        ASSERT_GT(frame.size.width, 0.f) << "no frame around " << nameOf(item);
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        EXPECT_TRUE(frame.getMinX() >= 0.f && frame.getMinY() >= 0.f &&
                    frame.getMaxX() <= win.width && frame.getMaxY() <= win.height)
            << "the frame " << overlap::describe(frame) << " around " << nameOf(item)
            << " leaves the window";
        // ... and around the button, which is on the screen (brought there if it scrolls).
        const eng::Rect button = overlap::worldBox(item);
        EXPECT_TRUE(button.getMidX() >= 0.f && button.getMidY() >= 0.f &&
                    button.getMidX() <= win.width && button.getMidY() <= win.height &&
                    frame.containsPoint(eng::Vec2(button.getMidX(), button.getMidY())))
            << "the frame " << overlap::describe(frame) << " is not around " << nameOf(item);
    }

    // The item with `tag` among the menus the keys span.
    static const eng::MenuItem* taggedKeyItem(int tag) {
        for (const eng::Menu* menu : eng::Menu::keyMenus())
            if (auto* item = dynamic_cast<const eng::MenuItem*>(menu->getChildByTag(tag)))
                return item;
        return nullptr;
    }

    // Walks the screen on the stage by the arrows from every button reached; `start` is the
    // button the keys must start on. The focus is put back where it started.
    void walk(const std::string& screen, const eng::MenuItem* start) {
        SCOPED_TRACE(screen);
        const eng::MenuItem* first = eng::Menu::keyFocus();
        ASSERT_NE(first, nullptr) << "nothing takes the keys";
        if (start) {
            EXPECT_EQ(first, start)
                << "the keys start on " << nameOf(first) << ", not on " << nameOf(start);
        } else {
            ADD_FAILURE() << "no button named to start on; the keys start on " << nameOf(first);
        }
        // The scroll views as the screen starts, to put back for the start's own frame.
        std::vector<std::pair<eng::ScrollView*, eng::Vec2>> scrolls;
        std::vector<eng::Node*> nodes{eng::Director::getInstance()->getRunningScene()};
        while (!nodes.empty()) {
            eng::Node* n = nodes.back();
            nodes.pop_back();
            if (auto* view = dynamic_cast<eng::ScrollView*>(n))
                scrolls.emplace_back(view, view->getContentOffset());
            for (eng::Node* c : n->getChildren()) nodes.push_back(c);
        }
        std::set<const eng::MenuItem*> reached{first};
        std::vector<const eng::MenuItem*> todo{first};
        auto focusOn = [](const eng::MenuItem* item) {
            const_cast<eng::Menu*>(dynamic_cast<const eng::Menu*>(item->getParent()))
                ->setFocusedItem(const_cast<eng::MenuItem*>(item));
        };
        while (!todo.empty()) {
            const eng::MenuItem* from = todo.back();
            todo.pop_back();
            for (KeyCode key : {KeyCode::Up, KeyCode::Down, KeyCode::Left, KeyCode::Right}) {
                focusOn(from);
                harness->key(key);
                const eng::MenuItem* to = eng::Menu::keyFocus();
                ASSERT_NE(to, nullptr) << "an arrow from " << nameOf(from) << " lost the focus";
                if (to != from) expectFrameAround(to);
                if (reached.insert(to).second) todo.push_back(to);
            }
        }
        for (auto& [view, offset] : scrolls) view->setContentOffset(offset);
        focusOn(first);
        harness->step();
        expectFrameAround(first);
        for (const eng::Menu* menu : eng::Menu::keyMenus())
            for (const eng::Node* child : menu->getChildren()) {
                auto* item = dynamic_cast<const eng::MenuItem*>(child);
                if (seen(item)) {
                    EXPECT_TRUE(reached.count(item)) << nameOf(item) << " cannot be reached";
                }
            }
    }
};

TEST_P(KeyFocusScreens, TheFrontEndAndTheMaps) {
    harness->run(gameMainScene::scene());
    harness->stepSeconds(1.0);
    gameMainScene* menu = shown<gameMainScene>();
    ASSERT_NE(menu, nullptr);
    walk("main menu", menu->getItem(gameMainScene::kMissionTag));
    press(menu->getItem(gameMainScene::kChallengeTag));
    harness->stepSeconds(0.5);
    ASSERT_NE(menu->getLockAlert(), nullptr);
    walk("the locked challenge's message", menu->getLockAlert()->getFirstButton());
    menu->close_lockCallBack(nullptr);
    press(menu->getItem(gameMainScene::kAboutTag));
    harness->stepSeconds(0.6);
    auto* book = static_cast<playhelpLayer*>(menu->getHelpLayer());
    ASSERT_NE(book, nullptr);
    walk("help book", book->getForwardArrow());
    harness->key(KeyCode::Back);
    harness->stepSeconds(0.8);
    press(menu->getItem(gameMainScene::kInfoTag));
    harness->stepSeconds(0.6);
    ASSERT_NE(menu->getInfoLayer(), nullptr);
    walk("information page", taggedKeyItem(gameMainScene::kInfoPageTag));  // its close button

    store()->setIntegerForKey(UserData::kSeriesDayKey, 2);  // the second day of a series
    store()->setIntegerForKey(UserData::kCollectedDaysKey, 1);
    harness->run(dayLoginLayer::scene());
    harness->stepSeconds(0.8);
    auto* daily = shown<dayLoginLayer>();
    ASSERT_NE(daily, nullptr);
    walk("daily rewards", dynamic_cast<eng::MenuItem*>(
                              daily->getMenu()->getChildByTag(dayLoginLayer::kFirstTag + 1)));

    // The selections start on the first world and the first stage, the ones a new player
    // has open.
    harness->run(vegetableMainFrame::scene());
    harness->stepSeconds(1.0);
    walk("world selection", taggedKeyItem(101));
    harness->run(selectMissionScene::scene());
    harness->stepSeconds(1.0);
    walk("stage selection", taggedKeyItem(1));

    harness->run(makeMissionWorldScene(1));
    harness->stepSeconds(1.0);
    auto* map = find<MissionWorld>();
    ASSERT_NE(map, nullptr);
    const eng::MenuItem* level101 = nullptr;
    for (const eng::Node* c : map->pauseMenu->getChildren())
        if (c->getTag() == 101) level101 = dynamic_cast<const eng::MenuItem*>(c);
    walk("world map", level101);
    map->chooseLevel(103);
    harness->stepSeconds(0.5);
    auto* offer = find<recommendLayer>();
    ASSERT_NE(offer, nullptr);
    walk("board recommendation", offer->getBoardButton());
    press(offer->getBoardButton());
    auto* rental = find<buyRecommend_Layer>();
    ASSERT_NE(rental, nullptr);
    walk("board rental", rental->getYesButton());
}

TEST_P(KeyFocusScreens, TheHubAndTheShops) {
    UserData::getData()->challengeStage = 101;
    UserData::getData()->bestScore = 500.f;  // not a first visit
    harness->run(shopScene::scene());
    harness->stepSeconds(0.6);
    auto* hub = dynamic_cast<shopScene*>(
        eng::Director::getInstance()->getRunningScene()->getChildByTag(shopScene::kHubTag));
    ASSERT_NE(hub, nullptr);
    walk("hub", hub->getStartItem());
    for (int tag :
         {shopScene::kVegetableShopTag, shopScene::kBoardShopTag, shopScene::kPropsShopTag}) {
        press(hub->getEntry(tag));
        harness->stepSeconds(0.4);
        auto* shop = dynamic_cast<shopScene*>(
            eng::Director::getInstance()->getRunningScene()->getChildByTag(tag));
        ASSERT_NE(shop, nullptr);
        // The first card's button: to buy or to use what it offers.
        const eng::MenuItem* firstCard = nullptr;
        for (int id = 1; id <= 20 && !firstCard; ++id) firstCard = shop->controlOf(id);
        walk("shop " + std::to_string(tag), firstCard);
        if (tag == shopScene::kVegetableShopTag) {  // 100 coins: the question, then why not
            press(firstCard);
            harness->stepSeconds(0.4);
            ASSERT_NE(shop->getAlert(), nullptr);
            walk("purchase question", shop->getAlert()->getFirstButton());
            press(shop->getAlert()->getFirstButton());
            harness->stepSeconds(0.4);
            ASSERT_NE(shop->getShortfall(), nullptr);
            walk("not enough coins", shop->getShortfall()->getFirstButton());
            harness->key(KeyCode::Back);
            harness->stepSeconds(0.4);
        }
        harness->key(KeyCode::Back);
        harness->stepSeconds(0.4);
    }
}

TEST_P(KeyFocusScreens, TheOverlaysOfAGame) {
    UserData::getData()->jems = 2;  // the revive cannot be paid for: an ordinary offer
    harness->run(makeChallengeScene(1));
    harness->step();
    BaseScene* game = AutoPlayer::findGame();
    ASSERT_NE(game, nullptr);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    harness->tap(eng::Vec2(win.width / 2, win.height / 3));  // the game begins
    harness->stepSeconds(0.5);
    harness->key(KeyCode::Back);  // pauses
    harness->stepSeconds(0.5);
    auto* pause = find<PauseLayer>();
    ASSERT_NE(pause, nullptr);
    walk("pause", pause->getResumeItem());
    harness->key(KeyCode::Back);  // resumes
    harness->stepSeconds(0.5);
    game->endScene();
    harness->stepSeconds(0.5);
    auto* offer = find<mission_reliveLayer>();
    ASSERT_NE(offer, nullptr);
    walk("revive offer", offer->getReviveItem());
    harness->stepSeconds(5.0);
    auto* result = find<gameOverLayer>();
    ASSERT_NE(result, nullptr);
    harness->stepSeconds(2.0);
    walk("challenge result", result->getMenu()->getChildByTag(1)
                                 ? dynamic_cast<eng::MenuItem*>(result->getMenu()->getChildByTag(1))
                                 : nullptr);

    harness->run(makeMissionLevelScene(101));
    harness->step();
    game = AutoPlayer::findGame();
    ASSERT_NE(game, nullptr);
    game->endScene();
    harness->stepSeconds(6.0);
    auto* lost = find<mission_loseLayer>();
    ASSERT_NE(lost, nullptr);
    harness->stepSeconds(2.0);
    walk("mission result", lost->getRestartButton());

    // A level won with three stars whose reward was taken before: the next level.
    DBTool::getdata()->updateMission_reward(205, 1);
    harness->run(makeMissionLevelScene(205));
    harness->step();
    mission_winLayer* won =
        mission_winLayer::create([](eng::Ref*) {}, [](eng::Ref*) {}, 3000, 52345, 3, 205, 0);
    ASSERT_NE(won, nullptr);
    eng::Director::getInstance()->getRunningScene()->addChild(won, 10);
    harness->stepSeconds(6.0);
    walk("mission win", won->getNextButton());
}

INSTANTIATE_TEST_SUITE_P(BothSizes, KeyFocusScreens, ::testing::Values(480, 960));

}  // namespace
