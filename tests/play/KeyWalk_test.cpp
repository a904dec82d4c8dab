// Every screen of the game answers Back: from each one, Back pressed again and again (and,
// in a game, the pause layer's MENU reached by the arrows) comes to the main menu, and Back on
// the main menu asks the shell to quit. The screens are opened as the game opens them, with
// every maker the launcher registers; the way back is keys alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BaseMissionScene.h"
#include "BuyInfoLayer.h"
#include "FrontEndPlayer.h"
#include "GameHooks.h"
#include "MissionWorld.h"
#include "Navigator.h"
#include "PauseLayer.h"
#include "StartTargets.h"
#include "UserData.h"
#include "buyRecommend_Layer.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/TransitionScene.h"
#include "gameMainScene.h"
#include "harness/Harness.h"
#include "recommendLayer.h"
#include "shopScene.h"
#include "ui/FrontEndFixture.h"

namespace {

class KeyWalk : public FrontEndFixture {
  protected:
    // The fixture's teardown forgets the screens the game registered.
    void bootGame(int width, int height) {
        boot(width, height);
        offline();
        GameHooks hooks;
        installGameHooks(hooks);
    }
    // The class of the layer shown, once any transition is over.
    static std::string screen() {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (!scene || dynamic_cast<eng::TransitionScene*>(scene) || scene->getChildren().empty())
            return "";
        return FrontEndPlayer::className(scene->getChildren().front());
    }
    void pressKey(eng::KeyCode k) {
        harness->key(k);
        harness->stepSeconds(0.8);  // a press, a pop-up closing or a transition
    }
    BaseScene* game() const {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty()
                   ? dynamic_cast<BaseScene*>(scene->getChildren().front())
                   : nullptr;
    }
    // In a game the pause layer's Back resumes: there the arrows go to MENU and Enter presses
    // it. Anywhere else, Back.
    void stepBack(std::string& path) {
        BaseScene* g = game();
        if (g && g->board && g->getGameState() == BaseScene::GameState::Paused) {
            PauseLayer* pause = g->pauseLayer;
            eng::Menu* menu = pause->getMenu();
            const eng::KeyCode tries[] = {eng::KeyCode::Left, eng::KeyCode::Left,
                                          eng::KeyCode::Down, eng::KeyCode::Left,
                                          eng::KeyCode::Right, eng::KeyCode::Right};
            for (eng::KeyCode k : tries) {
                if (menu->getFocusedItem() == pause->getMenuItem()) break;
                pressKey(k);
            }
            ASSERT_EQ(menu->getFocusedItem(), pause->getMenuItem()) << "MENU by the arrows";
            path += " [menu]";
            pressKey(eng::KeyCode::Enter);
            return;
        }
        pressKey(eng::KeyCode::Back);
    }
    // Back until the main menu; the screens passed on the way.
    std::string walkToMainMenu() {
        std::string path = screen();
        for (int i = 0; i < 10 && screen() != "gameMainScene"; ++i) {
            stepBack(path);
            path += " > " + screen();
        }
        return path;
    }
};

struct Case {
    const char* name;
    const char* start;
    // Opens the screen under test once `start` is shown (touches or the screen's own actions,
    // as a player's tap would).
    std::function<void(vt::Harness&)> open;
    // The profile before the game starts.
    std::function<void(UserData&)> profile;
};

eng::Node* shownLayer() {
    return eng::Director::getInstance()->getRunningScene()->getChildren().front();
}

template <class T>
T* layerAs() {
    return dynamic_cast<T*>(shownLayer());
}

void tapCentre(vt::Harness& h, const eng::Node* n) {
    const eng::Size s = n->getContentSize();
    h.tap(n->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2)));
    h.stepSeconds(0.8);
}

}  // namespace

TEST_F(KeyWalk, BackFromEveryScreenReachesTheMainMenuWhichAsksToQuit) {
    auto map = [](int world) {
        return [world](vt::Harness& h) {
            Navigator::toMissionWorld(world);
            h.stepSeconds(1.0);
        };
    };
    auto level = [](int id) {
        return [id](vt::Harness& h) {
            Navigator::startMissionLevel(id);
            h.stepSeconds(1.0);
        };
    };
    const Case cases[] = {
        {"main menu", "menu", nullptr, nullptr},
        {"main menu's help", "menu",
         [](vt::Harness& h) {
             tapCentre(h, layerAs<gameMainScene>()->getItem(gameMainScene::kAboutTag));
         },
         nullptr},
        {"main menu's information", "menu",
         [](vt::Harness& h) {
             tapCentre(h, layerAs<gameMainScene>()->getItem(gameMainScene::kInfoTag));
         },
         nullptr},
        {"stage selection", "stages", nullptr, nullptr},
        {"world selection", "worlds", nullptr, nullptr},
        {"map of world 1", "worlds", map(1), nullptr},
        {"map of world 2", "worlds", map(2), nullptr},
        {"map of world 3", "worlds", map(3), nullptr},
        {"map of world 4", "worlds", map(4), nullptr},
        {"a first recommendation the purse cannot pay", "worlds",
         [map](vt::Harness& h) {
             map(2)(h);
             layerAs<MissionWorld>()->chooseLevel(201);
             h.stepSeconds(1.0);
         },
         [](UserData& p) { p.coins = 0; }},
        {"its purchase dialog and \"Not enough coins!\"", "worlds",
         [map](vt::Harness& h) {
             map(3)(h);
             auto* m = layerAs<MissionWorld>();
             m->chooseLevel(301);
             h.stepSeconds(1.0);
             tapCentre(h, m->recommendPopup->getBoardButton());
             tapCentre(h, m->buyRecommendPopup->getYesButton());
         },
         [](UserData& p) { p.coins = 0; }},
        {"a level before its start", "worlds", level(101), nullptr},
        {"a level in play", "worlds",
         [level](vt::Harness& h) {
             level(104)(h);
             h.key(eng::KeyCode::Enter);
             h.stepSeconds(2.0);
         },
         nullptr},
        {"a lost level's offer and result", "worlds",
         [level](vt::Harness& h) {
             level(201)(h);
             h.key(eng::KeyCode::Enter);
             h.stepSeconds(1.0);
             auto* g = dynamic_cast<BaseScene*>(shownLayer());
             g->lives = 0;
             g->endScene();
             h.stepSeconds(1.0);
         },
         nullptr},
        {"a challenge game in play", "stages",
         [](vt::Harness& h) {
             Navigator::restartChallenge(1);
             h.stepSeconds(2.0);
             h.key(eng::KeyCode::Right);
             h.stepSeconds(2.0);
         },
         nullptr},
        {"the shop hub", "shop", nullptr, nullptr},
        {"a shop", "shop",
         [](vt::Harness& h) {
             tapCentre(h, layerAs<shopScene>()->getEntry(shopScene::kBoardShopTag));
         },
         nullptr},
    };
    for (auto [width, height] : {std::pair{480, 320}, std::pair{960, 640}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
            bootGame(width, height);
            if (c.profile) {
                c.profile(*UserData::getData());
                UserData::getData()->saveData();
            }
            harness->run(StartTargets::make(c.start));
            harness->stepSeconds(1.5);
            if (c.open) c.open(*harness);
            const std::string path = walkToMainMenu();
            ASSERT_EQ(screen(), "gameMainScene") << path;
            // On the main menu Back first closes what is open on it (a page, a message), then
            // asks to quit.
            int presses = 0;
            while (harness->shell().count("exitGame") == 0 && presses < 4) {
                pressKey(eng::KeyCode::Back);
                ++presses;
                if (harness->shell().count("exitGame") == 0) {
                    EXPECT_EQ(screen(), "gameMainScene") << path;
                }
            }
            EXPECT_EQ(harness->shell().count("exitGame"), 1) << path;
            TearDown();
        }
    }
}
