// The logo scene and the daily series: the date arithmetic, the configuration answer's
// effect, and the series over many starts of the game, day after day, through the real
// logo, comic, request and reward layer.
#include "logoScene.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "FrontEndFixture.h"
#include "Navigator.h"
#include "RemoteConfig.h"
#include "UserData.h"
#include "dayLoginLayer.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "harness/LoopbackServer.h"

namespace {

TEST(diffday, WholeCalendarDaysOrMinusOne) {
    const struct {
        const char* first;
        const char* second;
        int days;
    } cases[] = {
        {"20131231", "20140101", 1},  // over the year's end
        {"20140101", "20131231", 1},  // either order
        {"20140101", "20140101", 0},    {"20140228", "20140301", 1},
        {"20160228", "20160301", 2},  // a leap year
        {"20140330", "20140331", 1},  // the night clocks change in much of Europe
        {"20140101", "20150101", 365},  {"2013", "20140101", -1},  // a year alone
        {"20140101", "", -1},           {"", "", -1},
        {"2014-01-01", "20140101", -1}, {"20140101x", "20140101", -1},
        {"20141301", "20140101", -1},  // month 13
    };
    for (const auto& c : cases) {
        EXPECT_EQ(diffday(c.first, c.second, "%Y%m%d"), c.days) << c.first << " / " << c.second;
    }
}

class LogoSceneTest : public FrontEndFixture {
  protected:
    void SetUp() override {
        boot();
        Navigator::addScreen(Navigator::kMainMenu, [] {
            eng::Scene* menu = eng::Scene::create();
            menu->setTag(kMenuTag);
            return menu;
        });
    }
    static constexpr int kMenuTag = 777;
    static constexpr double kSeriesDelay = logoScene::kSeriesDelay;

    bool onMenu() const {
        eng::Scene* s = eng::Director::getInstance()->getRunningScene();
        return s && s->getTag() == kMenuTag;
    }

    void TearDown() override {
        releaseAnswer();  // the server thread may be holding one
        FrontEndFixture::TearDown();
    }

    // One start of the game: the logo scene runs until it has handed over to the reward
    // layer or the menu. With a service, its answer is in before the comic can end: the
    // game's clock stands still while the answer travels, however slow the machine.
    void startGame() {
        harness->run(logoScene::scene());
        if (server && !RemoteConfig::getInstance()->serviceAddress().empty()) waitForTheDate();
        harness->stepSeconds(12.0);
        ASSERT_TRUE(onMenu() || shown<dayLoginLayer>());
    }
    // Waits for the service's date with the game's clock held, so that no part of the logo
    // or the comic goes by while the answer travels.
    void waitForTheDate() {
        eng::Director::getInstance()->pause();
        const bool answered =
            harness->waitFor([&] { return !UserData::getData()->serverDate.empty(); }, 60000);
        eng::Director::getInstance()->resume();
        ASSERT_TRUE(answered);
    }
    // The service answers `body` only once releaseAnswer() is called: as late as a test
    // wants, with no timer.
    void holdAnswer(const std::string& body) {
        serve(body);
        auto gate = gate_ = std::make_shared<Gate>();
        server->respondWith([gate, body](const vt::LoopbackServer::Request&) {
            std::unique_lock<std::mutex> lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->open; });
            return vt::LoopbackServer::Response{200, body, "application/json", 0};
        });
    }
    void releaseAnswer() {
        if (!gate_) return;
        {
            std::lock_guard<std::mutex> lock(gate_->mutex);
            gate_->open = true;
        }
        gate_->opened.notify_all();
    }
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    std::shared_ptr<Gate> gate_;
    // The start of a given day (noon UTC of day `n` of January 2014).
    void startOn(int n) {
        UserData::getData()->serverDate.clear();
        serve(answerAt(1388577600LL + (n - 1) * 86400LL));
        startGame();
    }

    struct Series {
        std::string lastDate;
        int days, collected;
        bool pending;
        bool operator==(const Series&) const = default;
    };
    Series series() {
        return {store()->getStringForKey("lastDate"), store()->getIntegerForKey("tarrowick19"),
                store()->getIntegerForKey("dayByday"), store()->getBoolForKey("seriesOut", true)};
    }
    // Which cards can be collected now, as a text like "..x.." (x: collectable).
    std::string collectable() {
        dayLoginLayer* layer = shown<dayLoginLayer>();
        if (!layer) return "";
        std::string s;
        for (int i = 0; i < dayLoginLayer::kDays; ++i)
            s += layer->getDayItem(i)->isEnabled() ? 'x' : '.';
        return s;
    }
    // Collects card `day` (1 to 5) with a tap, and lets the layer go on to the menu.
    void collect(int day) {
        dayLoginLayer* layer = shown<dayLoginLayer>();
        ASSERT_NE(layer, nullptr);
        press(layer->getDayItem(day - 1));
        harness->stepSeconds(0.5);
        ASSERT_TRUE(onMenu());
    }
};

TEST_F(LogoSceneTest, LogoThenComicWithItsCuesThenTheRequest) {
    serve(answerAt(1388577600LL));
    harness->run(logoScene::scene());
    logoScene* logo = shown<logoScene>();
    ASSERT_NE(logo, nullptr);
    harness->stepSeconds(6.9);  // the logo's fade in, hold and fade out
    EXPECT_EQ(logo->getChildByTag(1), nullptr);
    harness->stepSeconds(0.2);
    ASSERT_NE(logo->getChildByTag(4), nullptr);
    EXPECT_FALSE(logo->getChildByTag(4)->isVisible());
    harness->stepSeconds(4.2);
    for (int tag = 1; tag <= 4; ++tag) EXPECT_TRUE(logo->getChildByTag(tag)->isVisible()) << tag;
    for (int cue : {20, 21, 22}) {
        EXPECT_EQ(harness->audioCount("playEffect", "sound" + std::to_string(cue) + ".mp3"), 1)
            << cue;
    }
    ASSERT_TRUE(server->waitForRequests(1, 60000));
    EXPECT_EQ(server->requests()[0].path,
              "/Quorb/index.php/serviceconf/getModelConf/5a1f0c3e9b7d2e4f6a8c0b1d/model");
    harness->stepSeconds(1.0);
    EXPECT_TRUE(shown<dayLoginLayer>());  // a first run: day 1 of the series
    EXPECT_EQ(harness->shell().count("InsertAD"), 1);
}

TEST_F(LogoSceneTest, ATouchOrAKeySkipsTheIntroOnlyAfterTheFirstLaunch) {
    // The first launch: a tap and a key change nothing, the comic plays to its end.
    serve(answerAt(1388577600LL));
    harness->run(logoScene::scene());
    waitForTheDate();
    harness->stepSeconds(1.0);
    harness->tap(eng::Vec2(240, 160));
    harness->key(eng::KeyCode::Enter);
    harness->stepSeconds(6.2);
    logoScene* logo = shown<logoScene>();
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->getChildByTag(4), nullptr);  // the comic has started
    EXPECT_FALSE(logo->isSkipping());
    harness->stepSeconds(5.0);
    ASSERT_TRUE(shown<dayLoginLayer>());
    collect(1);

    // Later launches, the next day each time: a tap or a key during the logo or the comic
    // leaves at once, and the day's answer is still applied (its reward is offered).
    struct Skip {
        double after;
        bool byKey;
    };
    const Skip skips[] = {{0.5, false}, {3.0, true}, {8.0, false}};
    int day = 2;
    for (const Skip& skip : skips) {
        SCOPED_TRACE(skip.after);
        UserData::getData()->serverDate.clear();
        serve(answerAt(1388577600LL + (day - 1) * 86400LL));
        harness->run(logoScene::scene());
        waitForTheDate();
        harness->stepSeconds(skip.after);
        if (skip.byKey)
            harness->key(eng::KeyCode::Enter);
        else
            harness->tap(eng::Vec2(100, 100));
        harness->stepSeconds(kSeriesDelay + 0.2);
        ASSERT_TRUE(shown<dayLoginLayer>());
        EXPECT_EQ(collectable()[static_cast<std::size_t>(day - 1)], 'x');
        collect(day);
        ++day;
    }

    // Without any network the skip waits only a moment for the answer, then the menu.
    offline();
    UserData::getData()->serverDate.clear();
    harness->run(logoScene::scene());
    harness->stepSeconds(0.5);
    harness->key(eng::KeyCode::Back);
    harness->stepSeconds(logoScene::kSkipAnswerWait + 0.2);
    EXPECT_TRUE(onMenu());
}

TEST_F(LogoSceneTest, RefusedAnswersChangeNothing) {
    store()->setStringForKey("lastDate", "20140101");
    store()->flush();
    const Series before = series();
    for (const char* body : {"not json at all", "{\"ret\":999,\"timestamp\":1388577600}",
                             "{\"data\":[],\"timestamp\":1388577600}", "[1000]"}) {
        EXPECT_FALSE(logoScene::applyConfAnswer(body)) << body;
        EXPECT_TRUE(UserData::getData()->serverDate.empty()) << body;
        EXPECT_EQ(series(), before) << body;
    }
    // Accepted without a clock: the date stays unknown.
    for (const char* body : {"{\"ret\":1000}", "{\"ret\":1000,\"data\":[],\"timestamp\":0}"}) {
        EXPECT_TRUE(logoScene::applyConfAnswer(body)) << body;
        EXPECT_TRUE(UserData::getData()->serverDate.empty()) << body;
        EXPECT_EQ(series(), before) << body;
    }
    // A clock one second before midnight UTC is still that day, whatever the local zone.
    EXPECT_TRUE(logoScene::applyConfAnswer("{\"ret\":1000,\"timestamp\":1388534399}"));
    EXPECT_EQ(UserData::getData()->serverDate, "20131231");
    EXPECT_TRUE(logoScene::applyConfAnswer("{\"ret\":1000,\"timestamp\":1388534400}"));
    EXPECT_EQ(UserData::getData()->serverDate, "20140101");
    EXPECT_EQ(series(), before);  // not a first run: the series waits for the comic's end
}

// The log of a start says "date format error!" only for a date that is there and cannot be
// read, not for one that is missing (a fresh profile, no network): that is no fault.
TEST_F(LogoSceneTest, OnlyADateThatCannotBeReadIsLoggedAsAFormatError) {
    const struct {
        const char* what;
        const char* lastDate;  // stored before the start; null: none
        bool online;
        int formatErrors;
        int noDate;
    } cases[] = {
        {"a fresh profile without network", nullptr, false, 0, 1},
        {"a known player without network", "20140101", false, 0, 1},
        {"a fresh profile online", nullptr, true, 0, 0},
        {"a stored date that cannot be read", "2014-01-01", true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();  // a fresh profile
        UserData::getData()->serverDate.clear();
        if (c.lastDate) {
            store()->setStringForKey("lastDate", c.lastDate);
            store()->flush();
        }
        if (c.online) {
            serve(answerAt(1388577600LL));
        } else {
            offline();
        }
        harness->log().clear();
        startGame();
        EXPECT_EQ(harness->log().count("date format error!"), c.formatErrors);
        EXPECT_EQ(harness->log().count("no date from the server yet"), c.noDate);
    }
}

TEST_F(LogoSceneTest, TheSeriesOverTwoWeeksOfStarts) {
    UserData* profile = UserData::getData();
    const int coins = profile->coins, jems = profile->jems;

    // First start ever: day 1 is offered and taken.
    startOn(1);
    EXPECT_EQ(series(), (Series{"20140101", 1, 0, false}));
    EXPECT_EQ(collectable(), "x....");
    collect(1);
    EXPECT_EQ(profile->coins, coins + 20);
    EXPECT_EQ(series().collected, 1);

    // The same day again: straight to the menu, nothing changes.
    const Series sameDay = series();
    startOn(1);
    EXPECT_TRUE(onMenu());
    EXPECT_EQ(series(), sameDay);

    // The next day: day 2, a jem.
    startOn(2);
    EXPECT_EQ(collectable(), ".x...");
    collect(2);
    EXPECT_EQ(profile->jems, jems + 1);

    // A day skipped: the series starts again at day 1.
    startOn(4);
    EXPECT_EQ(series(), (Series{"20140104", 1, 0, false}));
    EXPECT_EQ(collectable(), "x....");
    collect(1);

    // Four more days in a row up to day 5, then the series stays at 6 and day 5 is there
    // to collect every day.
    for (int day = 2; day <= 5; ++day) {
        startOn(3 + day);
        ASSERT_EQ(collectable()[static_cast<std::size_t>(day - 1)], 'x') << day;
        collect(day);
    }
    const int coinsBeforeDay6 = profile->coins, jemsBeforeDay6 = profile->jems;
    for (int n = 9; n <= 11; ++n) {
        startOn(n);
        EXPECT_EQ(series().days, 6) << n;
        EXPECT_EQ(collectable(), "....x") << n;
        collect(5);
    }
    EXPECT_EQ(profile->coins, coinsBeforeDay6 + 3 * 100);
    EXPECT_EQ(profile->jems, jemsBeforeDay6 + 3 * 5);
    EXPECT_EQ(series().collected, 4);

    // A day later but without any network: no date, nothing changes, the menu follows.
    const Series offlineBefore = series();
    UserData::getData()->serverDate.clear();
    offline();
    startGame();
    EXPECT_TRUE(onMenu());
    EXPECT_EQ(series(), offlineBefore);
    EXPECT_EQ(profile->coins, coinsBeforeDay6 + 300);
}

TEST_F(LogoSceneTest, ACardIsCollectedOnceEvenWhenTappedTwice) {
    startOn(1);
    dayLoginLayer* layer = shown<dayLoginLayer>();
    ASSERT_NE(layer, nullptr);
    const int coins = UserData::getData()->coins;
    harness->stepSeconds(0.3);
    press(layer->getDayItem(0));
    layer->getSeries_selector(layer->getDayItem(0));  // a second press before the layer goes
    EXPECT_EQ(UserData::getData()->coins, coins + 20);
    EXPECT_FALSE(layer->getDayItem(0)->isEnabled());
    EXPECT_TRUE(layer->getPlate(0)->isVisible());
    // Saved at once: a new profile read from the store has the coins.
    UserData::releaseShare();
    EXPECT_EQ(UserData::getData()->coins, coins + 20);
}

TEST_F(LogoSceneTest, AnAnswerAfterTheComicNeverOffersADayTakenAgain) {
    const int coins = UserData::getData()->coins;
    // The first start: the comic ends before the answer, and day 1 is offered without a date.
    holdAnswer(answerAt(1388577600LL));
    harness->run(logoScene::scene());
    harness->stepSeconds(12.0);
    ASSERT_TRUE(shown<dayLoginLayer>());
    EXPECT_EQ(collectable(), "x....");
    releaseAnswer();
    waitForTheDate();
    collect(1);
    EXPECT_EQ(UserData::getData()->coins, coins + 20);

    // Later that day, twice: the menu, and nothing paid again.
    for (int again = 0; again < 2; ++again) {
        startOn(1);
        EXPECT_TRUE(onMenu()) << again;
    }
    EXPECT_EQ(UserData::getData()->coins, coins + 20);
    EXPECT_EQ(series(), (Series{"20140101", 1, 1, false}));
    // The next day the series goes on.
    startOn(2);
    EXPECT_EQ(collectable(), ".x...");
}

TEST_F(LogoSceneTest, ADayTakenWithoutNetworkIsNotPaidAgainWhenTheDateArrives) {
    const int coins = UserData::getData()->coins;
    offline();
    startGame();
    EXPECT_EQ(collectable(), "x....");
    collect(1);
    startOn(1);  // online, the same day
    EXPECT_TRUE(onMenu());
    EXPECT_EQ(UserData::getData()->coins, coins + 20);
    startOn(2);
    EXPECT_EQ(collectable(), ".x...");
}

// The game closed on the reward layer before its card was taken: the next start the same
// day offers that card again, with or without the network, and once taken it is not offered
// a third time.
TEST_F(LogoSceneTest, ARewardLeftUntakenIsOfferedAgainTheSameDay) {
    UserData* profile = UserData::getData();
    const int coins = profile->coins;
    const int jems = profile->jems;
    startOn(1);
    ASSERT_EQ(collectable(), "x....");
    startOn(1);  // started again without taking it
    ASSERT_EQ(collectable(), "x....");
    collect(1);
    startOn(1);
    EXPECT_TRUE(onMenu());
    EXPECT_EQ(profile->coins, coins + 20);

    startOn(2);
    ASSERT_EQ(collectable(), ".x...");
    offline();
    UserData::getData()->serverDate.clear();
    startGame();
    ASSERT_EQ(collectable(), ".x...");
    collect(2);
    startGame();
    EXPECT_TRUE(onMenu());
    EXPECT_EQ(profile->jems, jems + 1);
    EXPECT_EQ(series().days, 2);
}

TEST_F(LogoSceneTest, AServerDateBeforeTheLastCountedDayPaysNothing) {
    startOn(5);
    collect(1);
    startOn(6);
    collect(2);
    const Series before = series();
    const int coins = UserData::getData()->coins, jems = UserData::getData()->jems;
    int logged = 0;
    for (int day : {5, 1}) {  // a clock a day back, then days back
        SCOPED_TRACE(day);
        startOn(day);
        EXPECT_TRUE(onMenu());
        EXPECT_EQ(series(), before);
        EXPECT_EQ(harness->log().count("is before the last counted day"), ++logged);
    }
    EXPECT_EQ(UserData::getData()->coins, coins);
    EXPECT_EQ(UserData::getData()->jems, jems);
    startOn(7);  // the clock is right again: the series goes on
    EXPECT_EQ(collectable(), "..x..");
}

TEST_F(LogoSceneTest, TheRewardLayerAlwaysLetsThePlayerGo) {
    struct State {
        const char* what;
        int series, collected;
        const char* paid;
    };
    // A layer with nothing to take: what an older game left (day 1 taken, counted again the
    // same day), and a day already paid.
    const State states[] = {{"day 1 taken, counted again", 1, 1, ""},
                            {"today paid already", 2, 1, "20140102"}};
    enum class Way { Wait, Back, TouchBeside };
    for (const State& state : states) {
        for (Way way : {Way::Wait, Way::Back, Way::TouchBeside}) {
            SCOPED_TRACE(std::string(state.what) + " / way " + std::to_string(int(way)));
            store()->setStringForKey("lastDate", "20140102");
            store()->setIntegerForKey("tarrowick19", state.series);
            store()->setIntegerForKey("dayByday", state.collected);
            store()->setStringForKey(UserData::kSeriesPaidKey, state.paid);
            store()->flush();
            const int coins = UserData::getData()->coins, jems = UserData::getData()->jems;
            harness->run(dayLoginLayer::scene());
            harness->stepSeconds(dayLoginLayer::kOpenSeconds);
            ASSERT_TRUE(shown<dayLoginLayer>());
            EXPECT_EQ(collectable(), ".....");
            if (way == Way::Back) harness->key(eng::KeyCode::Back);
            if (way == Way::TouchBeside) harness->tap(eng::Vec2(240, 300));
            if (way == Way::Wait) {
                harness->stepSeconds(dayLoginLayer::kNothingToCollectSeconds - 0.1);
                EXPECT_TRUE(shown<dayLoginLayer>());  // the cards show a moment
                harness->stepSeconds(0.2);
            }
            harness->step();
            EXPECT_TRUE(onMenu());
            EXPECT_EQ(UserData::getData()->coins, coins);
            EXPECT_EQ(UserData::getData()->jems, jems);
        }
    }
    // With a card to take, Back takes it on the way out (a new player's first day).
    boot();
    startOn(1);
    ASSERT_EQ(collectable(), "x....");
    const int coins = UserData::getData()->coins;
    harness->key(eng::KeyCode::Back);
    harness->stepSeconds(0.5);
    EXPECT_TRUE(onMenu());
    EXPECT_EQ(UserData::getData()->coins, coins + 20);
}

TEST_F(LogoSceneTest, AFailedRequestLogsNothingThatIdentifiesTheBuildOrThePlayer) {
    const char* appId = "a11d0c3e9b7d2e4f6a8c0b1d";
    const char* secret = "5ec7e71c7e5b2d8f";
    serve("busy");
    server->respond({503, "busy", "text/plain", 0});
    const std::string address = server->url("/Quorb/index.php");
    const std::string hostAndPort = address.substr(7, address.find("/Quorb") - 7);
    RemoteConfig* config = RemoteConfig::getInstance();
    config->setupServiceAddress(address + "?token=QUERYPART");
    config->setupAppID(appId);
    config->setupSecretKey(secret);
    harness->run(logoScene::scene());
    eng::Director::getInstance()->pause();  // the comic waits for the failure
    const bool failed =
        harness->waitFor([&] { return harness->log().contains("failed: HTTP status 503"); }, 60000);
    eng::Director::getInstance()->resume();
    ASSERT_TRUE(failed);
    harness->stepSeconds(12.0);

    // What the terminal shows by default (warnings), and with --verbose (every line).
    std::string byDefault, verbose;
    for (const eng::LogLine& line : harness->log().lines()) {
        verbose += line.text + "\n";
        if (line.level != eng::LogLevel::Info) byDefault += line.text + "\n";
    }
    EXPECT_NE(byDefault.find("HttpClient: the request \"getModelConf\" failed: HTTP status 503"),
              std::string::npos)
        << byDefault;
    EXPECT_EQ(byDefault.find(hostAndPort), std::string::npos) << byDefault;
    EXPECT_NE(verbose.find(hostAndPort + "/Quorb/index.php"), std::string::npos) << verbose;
    for (const std::string& text : {byDefault, verbose}) {
        for (const char* hidden : {appId, secret, VEG_DEFAULT_PROFILE_KEY, "QUERYPART"})
            EXPECT_EQ(text.find(hidden), std::string::npos) << hidden << " in\n" << text;
    }
}

}  // namespace
