// What --start opens: a screen of the navigator's one registry of screen makers, the demo for
// a name nobody registered and for "demo".
#include "StartTargets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "CommandLine.h"
#include "DemoScene.h"
#include "GameHooks.h"
#include "Navigator.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "ui/FrontEndFixture.h"

namespace {

bool isDemo(eng::Scene* scene) {
    return scene && !scene->getChildren().empty() &&
           dynamic_cast<DemoLayer*>(scene->getChildren().front()) != nullptr;
}

// Starts from no registered screen, as its teardown leaves it: a launcher run earlier in the
// same program (the launcher's tests) leaves the game's screens registered.
class StartTargetsTest : public FrontEndFixture {
  protected:
    void SetUp() override { Navigator::reset(); }
};

TEST_F(StartTargetsTest, RegisteredScreensFirstThenTheDemo) {
    boot();
    int askedFor = -1;
    eng::Scene* marker = eng::Scene::create();
    Navigator::addScreen("mission", [&](int level) {
        askedFor = level;
        return marker;
    });
    Navigator::addScreen("menu", [](int) { return static_cast<eng::Scene*>(nullptr); });
    EXPECT_EQ(StartTargets::make("mission:305"), marker);
    EXPECT_EQ(askedFor, 305);
    EXPECT_TRUE(isDemo(StartTargets::make("worlds")));  // not registered
    Navigator::addScreen("demo", [&](int) { return marker; });
    EXPECT_TRUE(isDemo(StartTargets::make("demo")));  // always the engine's own
    EXPECT_EQ(StartTargets::make("menu"), nullptr);   // a maker that failed
    EXPECT_TRUE(harness->log().contains("could not be made"));
    EXPECT_EQ(StartTargets::make("mission:999"), nullptr);
}

// The game registers each screen once: every screen a --start text names is made through the
// navigator's registry, and every move of the navigator reaches a screen of it.
TEST_F(StartTargetsTest, EveryStartTargetAndEveryMoveReachesAScreenOfTheOneRegistry) {
    boot();
    offline();
    GameHooks hooks;
    installGameHooks(hooks);
    int texts = 0;
    for (const StartTargetName& t : startTargetNames()) {
        const std::string name = t.name;
        if (name == "demo") continue;
        EXPECT_TRUE(Navigator::hasScreen(name)) << name;
        for (int n = t.low; n <= t.high; ++n) {
            const std::string text = t.high ? name + ":" + std::to_string(n) : name;
            std::string parsedName;
            int number = 0;
            if (!parseStartTarget(text, parsedName, number)) continue;
            SCOPED_TRACE(text);
            ++texts;
            eng::Scene* scene = StartTargets::make(text);
            ASSERT_NE(scene, nullptr);
            EXPECT_FALSE(isDemo(scene));
        }
    }
    EXPECT_EQ(texts, 5 + 4 + 24) << "five screens, four stages, 24 levels";

    harness->run(StartTargets::make("menu"));
    harness->step();
    auto* director = eng::Director::getInstance();
    const std::pair<const char*, std::function<bool()>> moves[] = {
        {Navigator::kStageSelection, [] { return Navigator::toChallengeStageSelection(); }},
        {Navigator::kWorldSelection, [] { return Navigator::toWorldSelection(); }},
        {Navigator::kMissionWorld, [] { return Navigator::toMissionWorld(2); }},
        {Navigator::kMissionLevel, [] { return Navigator::startMissionLevel(203); }},
        {Navigator::kShopHub, [] { return Navigator::toShopHub(2); }},
        {Navigator::kChallenge, [] { return Navigator::restartChallenge(3); }},
        {Navigator::kMainMenu, [] { return Navigator::toMainMenu(); }},
    };
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Navigator::hasScreen(name));
        eng::Scene* before = director->getRunningScene();
        EXPECT_TRUE(move());
        harness->step(2);
        EXPECT_NE(director->getRunningScene(), before);
    }
    EXPECT_FALSE(harness->log().contains("Navigator: no scene"));
}

}  // namespace
