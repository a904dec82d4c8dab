// The selection screens' fixture (SelectionTestSupport.h).
#include "SelectionTestSupport.h"

#include <algorithm>

#include "DBTool.h"
#include "Navigator.h"
#include "UserData.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/UserDefault.h"

void SelectionTest::SetUp() {
    vt::HarnessOptions o;
    o.width = 480;
    o.height = 320;
    o.render = false;
    harness = std::make_unique<vt::Harness>(o);
    eng::Random::instance().seed(3);
    ASSERT_TRUE(harness->freshProfile());
    Navigator::reset();
    // Builds the maker for one destination: each call logs its place and argument, such as hub:1,
    // and answers with an empty scene, so a screen can navigate without the real target being
    // built.
    auto record = [this](const std::string& where) {
        return [this, where](int n) {
            visits.push_back(where + ":" + std::to_string(n));
            return eng::Scene::create();
        };
    };
    Navigator::addScreen(Navigator::kShopHub, record("hub"));
    Navigator::addScreen(Navigator::kMissionWorld, record("world"));
    Navigator::addScreen(Navigator::kChallenge, record("challenge"));
    // This maker and the next take no argument, so the recorder is called with 0 and logs menu:0
    // or stages:0.
    Navigator::addScreen(Navigator::kMainMenu, [record] { return record("menu")(0); });
    Navigator::addScreen(Navigator::kStageSelection, [record] { return record("stages")(0); });
}

void SelectionTest::TearDown() {
    // The makers hold `this`, so they must be gone before the fixture is.
    Navigator::reset();
    harness.reset();
    UserData::releaseShare();
    DBTool::shareddatarelease();
}

UserData* SelectionTest::reloaded() {
    // Drops the shared copy, so changes that were not saved are lost; use the returned pointer,
    // not one taken earlier.
    UserData::releaseShare();
    return UserData::getData();
}

void SelectionTest::collect(eng::Node* node, const std::function<void(eng::Node*)>& visit) {
    if (!node) return;
    visit(node);
    for (eng::Node* child : node->getChildren()) collect(child, visit);
}

std::vector<eng::MenuItem*> SelectionTest::buttonsOf(eng::Node* alert) {
    std::vector<eng::MenuItem*> items;
    collect(alert, [&](eng::Node* n) {
        if (auto* item = dynamic_cast<eng::MenuItem*>(n)) items.push_back(item);
    });
    // Sorted by the world x of each item's own origin, as tree order need not follow the layout;
    // tests take front() for the leftmost button and back() for the rightmost.
    std::sort(items.begin(), items.end(), [](eng::MenuItem* a, eng::MenuItem* b) {
        return a->convertToWorldSpace({}).x < b->convertToWorldSpace({}).x;
    });
    return items;
}

std::string SelectionTest::textOf(eng::Node* node) {
    std::string text;
    collect(node, [&](eng::Node* n) {
        if (auto* label = dynamic_cast<eng::Label*>(n)) text += label->getString() + "\n";
    });
    return text;
}

eng::Vec2 SelectionTest::centreOf(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

void SelectionTest::press(const eng::Node* node) {
    // A failed assert returns from this helper only; the calling test runs on.
    ASSERT_NE(node, nullptr);
    harness->tap(centreOf(node));
    harness->stepSeconds(0.3);
}

bool SelectionTest::storeFlag(const char* key, bool fallback) {
    return eng::UserDefault::getInstance()->getBoolForKey(key, fallback);
}
