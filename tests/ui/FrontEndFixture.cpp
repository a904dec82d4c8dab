// The front-end screens' fixture (FrontEndFixture.h).
#include "FrontEndFixture.h"

#include <vector>

#include "DBTool.h"
#include "Navigator.h"
#include "RemoteConfig.h"
#include "UserData.h"
#include "engine/Menu.h"
#include "engine/Random.h"
#include "engine/UserDefault.h"
#include "harness/LoopbackServer.h"

// Starts a harness with a fresh profile for a front-end test, points the configuration client at a
// loopback server or at nothing, and finds and presses what is on the stage. A test calls boot
// first: press needs its harness, and boot sets the service address again, so an earlier serve
// would be lost. TearDown drops the harness, the server and the shared objects, so that nothing
// carries over to the next test.
FrontEndFixture::FrontEndFixture() = default;
// Defined here because destroying the server pointer needs the complete LoopbackServer, which the
// header only declares.
FrontEndFixture::~FrontEndFixture() = default;

void FrontEndFixture::TearDown() {
    harness.reset();
    server.reset();
    Navigator::reset();
    RemoteConfig::destroyInstance();
    UserData::releaseShare();
    DBTool::shareddatarelease();
}

void FrontEndFixture::boot(int width, int height, bool render) {
    // Ends the old harness first; assigning the new one alone would have both alive for a moment.
    harness.reset();
    vt::HarnessOptions o;
    o.width = width;
    o.height = height;
    o.render = render;
    harness = std::make_unique<vt::Harness>(o);
    // A fixed seed makes the engine's random choices repeat from run to run.
    eng::Random::instance().seed(7);
    ASSERT_TRUE(harness->freshProfile());
    RemoteConfig::destroyInstance();
    RemoteConfig* config = RemoteConfig::getInstance();
    config->setupServiceAddress("");
    config->setupAppID("5a1f0c3e9b7d2e4f6a8c0b1d");
    config->setupSecretKey("3f0547fcc4dfba21");
}

void FrontEndFixture::serve(const std::string& body) {
    // Made on the first call and then kept; later calls only change the answer.
    if (!server) server = std::make_unique<vt::LoopbackServer>();
    ASSERT_TRUE(server->ok());
    server->respond({200, body, "application/json", 0});
    RemoteConfig::getInstance()->setupServiceAddress(server->url("/Quorb/index.php"));
}

void FrontEndFixture::offline() {
    RemoteConfig::getInstance()->setupServiceAddress("");
}

std::string FrontEndFixture::answerAt(long long timestamp) {
    return "{\"ret\":1000,\"data\":[{\"name\":\"vegetable_adwall\",\"status\":\"On\"}],"
           "\"timestamp\":" +
           std::to_string(timestamp) + "}";
}

eng::Vec2 FrontEndFixture::centreOf(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    // Converting to world space takes in the position and scale of the parents.
    return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
}

void FrontEndFixture::press(const eng::Node* item) {
    harness->tap(centreOf(item));
}

int FrontEndFixture::framesShown() {
    int shown = 0;
    // A stack of nodes still to visit, since a menu may sit at any depth.
    std::vector<eng::Node*> walk{eng::Director::getInstance()->getRunningScene()};
    while (!walk.empty()) {
        eng::Node* n = walk.back();
        walk.pop_back();
        if (auto* m = dynamic_cast<eng::Menu*>(n); m && m->isFocusMarkerShown()) ++shown;
        for (eng::Node* c : n->getChildren()) walk.push_back(c);
    }
    return shown;
}

eng::UserDefault* FrontEndFixture::store() const {
    return eng::UserDefault::getInstance();
}
