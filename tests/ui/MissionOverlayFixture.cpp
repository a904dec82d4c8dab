// The mission overlays' fixture (MissionOverlayFixture.h).
#include "MissionOverlayFixture.h"

#include <filesystem>

#include "DBTool.h"
#include "Navigator.h"
#include "UserData.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "numProcess.h"

// Runs mission overlays in a harness on an empty scene, then reads back what they did: sounds
// played, world selections asked for, the number drawn. A test calls start() first, since seconds,
// tap and cues go through the harness it makes. TearDown drops that harness before it releases the
// shared UserData and DBTool.
int MissionOwner::tagOf(eng::Ref* s) {
    auto* n = dynamic_cast<eng::Node*>(s);
    return n ? n->getTag() : -1;
}

void MissionOverlayTest::SetUp() {
    // A skip here also skips the test body, but TearDown still runs; resetting the still empty
    // harness does nothing.
    if (!std::filesystem::exists(VEG_RESOURCES_DIR "/Texture/pb.plist"))
        GTEST_SKIP() << "the game's resources are not built";
}

void MissionOverlayTest::TearDown() {
    Navigator::reset();
    harness.reset();
    UserData::releaseShare();
    DBTool::shareddatarelease();
}

void MissionOverlayTest::start(int width, int height, bool render) {
    vt::HarnessOptions o;
    o.width = width;
    o.height = height;
    o.render = render;
    // The same pixels on every machine.
    if (render) o.renderer = eng::HeadlessBackend::Renderer::Software;
    harness = std::make_unique<vt::Harness>(o);
    eng::Random::instance().seed(7);
    ASSERT_TRUE(harness->freshProfile());
    for (const char* atlas : {"pb.plist", "pb1.plist", "banzi.plist", "fengmian.plist"})
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    scene = eng::Scene::create();
    harness->run(scene);
    // Counts the request and returns null, so no scene is built for it.
    Navigator::addScreen(Navigator::kWorldSelection, [this]() -> eng::Scene* {
        ++worldSelections;
        return nullptr;
    });
}

void MissionOverlayTest::seconds(double s) {
    harness->stepSeconds(s);
}

void MissionOverlayTest::tap(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    harness->tap(node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2)));
}

int MissionOverlayTest::cues(int n) const {
    return harness->audioCount("playEffect", "sound" + std::to_string(n) + ".mp3");
}

eng::Size MissionOverlayTest::win() const {
    return eng::Director::getInstance()->getWinSize();
}

// Reads the number back from its digit sprites, lowest place first: sprites showing 5, 2 and 1
// give 5 + 20 + 100 = 125. A null number, or a sprite that matches none of the ten frames, gives
// -1; no digits give 0.
long long MissionOverlayTest::shownValue(const numProcess* number, const char* prefix) {
    if (!number) return -1;
    long long value = 0, place = 1;
    for (int i = 0; i < number->getDigitCount(); ++i, place *= 10) {
        int digit = -1;
        eng::Sprite* sprite = number->getDigitSprites()[i].get();
        for (int d = 0; d < 10 && digit < 0; ++d) {
            const std::string name = prefix + std::to_string(d) + ".png";
            eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->findSpriteFrame(name);
            if (f && sprite->isFrameDisplayed(f)) digit = d;
        }
        if (digit < 0) return -1;
        value += digit * place;
    }
    return value;
}
