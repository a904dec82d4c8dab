// The launch sequence, the lifecycle answers and the two audio cue functions, run against a
// temporary writable folder and a temporary resource folder holding the shipped database.
#include "AppDelegate.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CoreFixture.h"
#include "DBTool.h"
#include "UserData.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"

namespace {

using coretest::CoreTest;

// Each test starts from its own resource folder and a fresh fixture, and can start the game more
// than once through launch(). What the game writes to dir_ stays there between the starts of one
// test, so a test saves or damages something after the first start and looks at what the second
// makes of it.
class AppDelegateTest : public CoreTest {
  protected:
    // The Director, the audio engine and its list of recorded calls are process-wide, so they are
    // cleared here. Otherwise a count such as the 25 preloads could include calls from an earlier
    // test.
    void SetUp() override {
        CoreTest::SetUp();
        resources_ = coretest::makeTempDir("res");
        // runSqlInto() answers with the error text, so an empty answer means the database was
        // built. A fatal failure here makes GoogleTest skip the test body, while TearDown() still
        // runs.
        ASSERT_EQ(coretest::runSqlInto(resources_ + "vegetable_db.db", coretest::shippedSql()), "");
        eng::FileUtils::getInstance()->setResourceRoot(resources_);
        eng::Director::destroyInstance();
        eng::AudioEngine::end();
        eng::AudioEngine::clearRecorded();
        // With no factory set the launch still succeeds, which most tests rely on. A factory that
        // returns null is a different case and makes the launch fail.
        AppDelegate::setFirstSceneFactory(nullptr);
    }
    // The factory is static and would otherwise carry over into the next test. The pool is drained
    // after the Director and the audio engine are gone, and the shared FileUtils forgets the
    // folder before it is deleted. The error code keeps a failed delete from throwing.
    void TearDown() override {
        AppDelegate::setFirstSceneFactory(nullptr);
        eng::Director::destroyInstance();
        eng::AudioEngine::end();
        eng::AutoreleasePool::instance().drain();
        eng::FileUtils::getInstance()->setResourceRoot("");
        eng::FileUtils::getInstance()->setSearchPath("");
        std::error_code ec;
        std::filesystem::remove_all(resources_, ec);
        CoreTest::TearDown();
    }

    // One start of the game on a window `width` pixels wide; with checkAhead_, the saved
    // data's check started on a worker first, as the launcher starts it.
    bool launch(float width = 960.f, float height = 640.f) {
        // The shared profile and the Director are let go first, so a second start in the same test
        // does not go on with the objects of the first.
        UserData::releaseShare();
        eng::Director::destroyInstance();
        // Left empty, the check falls to the game thread. Declared before the delegate, it is
        // destroyed after it, so it outlives both the launch and the first frame.
        std::optional<DBTool::CheckAhead> check;
        if (checkAhead_) check.emplace();
        eng::Director::getInstance()->setFrameSize(width, height);
        // This delegate is gone when launch() returns. Tests that call the lifecycle methods
        // afterwards therefore make their own AppDelegate and launch that one.
        AppDelegate app;
        const bool ok = app.applicationDidFinishLaunching();
        // The frame runs even when the launch failed, but the answer was taken before it. Tests
        // that ask for the running scene after launch() count on this step.
        eng::Director::getInstance()->mainLoopStep(1.f / 60.f, nullptr);
        return ok;
    }

    std::string resources_;
    // GoogleTest builds a new fixture for each test, so this is false again at the start of the
    // next one, and a test that sets it need not put it back.
    bool checkAhead_ = false;
};

TEST_F(AppDelegateTest, DesignSizeByThe800PixelRule) {
    struct Case {
        float width;
        float designW, designH;
        const char* searchPath;
    };
    // 799 and 800 sit on either side of the rule: one pixel more doubles the design size from
    // 480x320 to 960x640 and switches the folder. 2400 shows that the design size stays at 960x640
    // however wide the window gets. The height passed in is two thirds of the width, 1600 for
    // 2400.
    const Case cases[] = {{799, 480, 320, "Texture"},
                          {800, 960, 640, "HDTexture"},
                          {480, 480, 320, "Texture"},
                          {2400, 960, 640, "HDTexture"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(launch(c.width, c.width * 2 / 3));
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        EXPECT_EQ(win.width, c.designW) << c.width;
        EXPECT_EQ(win.height, c.designH) << c.width;
        EXPECT_EQ(eng::FileUtils::getInstance()->getSearchPath(), c.searchPath) << c.width;
    }
}

TEST_F(AppDelegateTest, FirstLaunchWritesTheDefaultsAndASecondResetsNothing) {
    ASSERT_TRUE(launch());
    const std::pair<int, int> defaults[] = {{1, 100}, {2, 2},   {3, 0},   {4, 0},  {5, 1},
                                            {6, 1},   {7, 0},   {18, 0},  {8, 0},  {9, 0},
                                            {10, 0},  {15, 10}, {16, 10}, {17, 10}};
    // The store is opened again before reading, so the values checked below are those the launch
    // really wrote out and not ones still held in memory.
    restartStore();
    for (const auto& [key, value] : defaults) {
        EXPECT_TRUE(eng::UserDefault::getInstance()->hasKey(UserData::keyName(key).c_str())) << key;
        EXPECT_EQ(UserData::getIntegerForKey(key), value) << key;
    }
    // True is the answer for a store the game itself has just written. The same answer is expected
    // after the reset in the next test.
    EXPECT_TRUE(UserData::isModifyFile("UserDefault.xml"));
    EXPECT_EQ(UserData::getData()->maxLives, 3);

    // The new values differ from what a first start gives, 555 against 100 coins and 4 against 0
    // revives, so a second start that wrote the defaults again would show.
    UserData* p = UserData::getData();
    p->coins = 555;
    p->jems = 9;
    p->revives = 4;
    ASSERT_TRUE(p->saveData());
    restartStore();
    ASSERT_TRUE(launch());
    EXPECT_EQ(UserData::getData()->coins, 555);
    EXPECT_EQ(UserData::getData()->jems, 9);
    EXPECT_EQ(UserData::getData()->revives, 4);
}

TEST_F(AppDelegateTest, EditedCoinsResetTheProfileEditedRevivesDoNot) {
    ASSERT_TRUE(launch());
    UserData* p = UserData::getData();
    p->coins = 700;
    p->revives = 1;
    // Set along with the coins so that a reset can be seen in a field nobody edited.
    p->stage2Open = true;
    ASSERT_TRUE(p->saveData());

    // Key 3 by hand: not guarded, kept.
    eng::UserDefault::getInstance()->setStringForKey(
        "tarrowick3", UserData::Encrypt("50", VEG_DEFAULT_PROFILE_KEY));
    // The edit goes to disk before the store is restarted, since the next launch has to meet it as
    // file content.
    eng::UserDefault::getInstance()->flush();
    restartStore();
    ASSERT_TRUE(launch());
    EXPECT_EQ(UserData::getData()->revives, 50);
    EXPECT_EQ(UserData::getData()->coins, 700);

    // Key 1 by hand, a perfectly valid enciphered value: the whole profile starts again.
    eng::UserDefault::getInstance()->setStringForKey(
        "tarrowick1", UserData::Encrypt("99999", VEG_DEFAULT_PROFILE_KEY));
    eng::UserDefault::getInstance()->flush();
    restartStore();
    ASSERT_TRUE(launch());
    // The three possible outcomes have different numbers: 99999 would be the edit taken over, 700
    // the last saved value, and 100 the default of a new profile. Revives fall from the 50
    // accepted above to 0, so the reset covers the unguarded key too.
    EXPECT_EQ(UserData::getData()->coins, 100);
    EXPECT_EQ(UserData::getData()->revives, 0);
    EXPECT_FALSE(UserData::getData()->stage2Open);
    EXPECT_TRUE(UserData::isModifyFile("UserDefault.xml"));
}

TEST_F(AppDelegateTest, LegacyStoreFileResetsTheProfile) {
    ASSERT_TRUE(launch());
    UserData::getData()->coins = 321;
    ASSERT_TRUE(UserData::getData()->saveData());
    // Opening the stream empties the file, so the saved 321 is gone and a bare root element is
    // left. The temporary stream closes at the end of the statement, which puts the text on disk
    // before the launch reads it.
    std::ofstream(dir_ + "UserDefault.xml") << "<userDefaultRoot/>";
    ASSERT_TRUE(launch());
    EXPECT_EQ(UserData::getData()->coins, 100);
}

TEST_F(AppDelegateTest, ShippedDatabaseIsInstalledOnceAndThenKept) {
    ASSERT_FALSE(std::filesystem::exists(dbPath()));
    ASSERT_TRUE(launch());
    ASSERT_TRUE(std::filesystem::exists(dbPath()));
    // The bytes are compared before the test changes anything, because the update of level 200
    // below makes the copy differ from the shipped file.
    EXPECT_EQ(coretest::readText(dbPath()), coretest::readText(resources_ + "vegetable_db.db"));
    DBTool::getdata()->updateMission_lock(200);
    ASSERT_TRUE(launch());
    // Level 200 is 0 in the shipped rows, so a 1 here can only come from the copy that was already
    // in place.
    EXPECT_EQ(DBTool::getdata()->getStateOfMission(200), 1);  // progress not overwritten
}

TEST_F(AppDelegateTest, MissingShippedDatabaseIsLoggedAndTheGameGoesOn) {
    std::filesystem::remove(resources_ + "vegetable_db.db");
    eng::LogCapture log;
    ASSERT_TRUE(launch());
    EXPECT_TRUE(log.contains("UserData: the shipped vegetable_db.db cannot be read"));
    EXPECT_FALSE(std::filesystem::exists(dbPath()));
    // SQLite creates a missing file by default when it opens one. This look-up has to answer 0
    // without leaving a new file behind, which the next check confirms. Level 101 is 1 in the
    // shipped rows, so the later start shows that the real database arrived.
    EXPECT_EQ(DBTool::getdata()->getStateOfMission(101), 0);
    EXPECT_FALSE(std::filesystem::exists(dbPath()));  // still missing: the next start copies
    ASSERT_EQ(coretest::runSqlInto(resources_ + "vegetable_db.db", coretest::shippedSql()), "");
    ASSERT_TRUE(launch());
    EXPECT_EQ(DBTool::getdata()->getStateOfMission(101), 1);
}

TEST_F(AppDelegateTest, ADamagedDatabaseCopyIsKeptAsideAndTheShippedOneCopiedAgain) {
    const std::string shipped = coretest::readText(resources_ + "vegetable_db.db");
    const std::string good = shipped;
    std::string zeroed(good.size(), '\0');
    // damage writes the bad file at the given path, and why is text the log must contain for it.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        const char* why;
    };
    auto write = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    };
    // The first three cases spoil the file format, the zeroed one while keeping the right size.
    // The last two are sound SQLite files that lack a table or a column, so a check that merely
    // opened the file would let them pass.
    const Case cases[] = {
        {"truncated", [&](const std::string& p) { write(p, good.substr(0, good.size() / 3)); }, ""},
        {"zeroed", [&](const std::string& p) { write(p, zeroed); }, ""},
        {"not a database", [&](const std::string& p) { write(p, "hello, not sqlite"); }, ""},
        {"no tables",
         [&](const std::string& p) {
             // An ASSERT leaves only this lambda, not the test, so if the SQL failed the round
             // would still go on to the launch.
             ASSERT_EQ(coretest::runSqlInto(p, "create table other(x);"), "");
         },
         "no table vegetables_info"},
        {"a column missing",
         [&](const std::string& p) {
             // The file was removed at the start of the round, so the shipped SQL can create its
             // tables from nothing before the column is dropped.
             ASSERT_EQ(coretest::runSqlInto(
                           p, coretest::shippedSql() +
                                  "alter table mission_lock drop column mission_reward;"),
                       "");
         },
         "no column mission_lock.mission_reward"},
    };
    // Five kinds of damage, each checked on both threads, make ten rounds. The flag is still true
    // after the loop, so the second damage below is also checked on a worker.
    for (bool ahead : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(ahead ? "checked on a worker" : "checked on the game thread");
            checkAhead_ = ahead;
            std::error_code ec;
            // Matching the start of the name also removes the .corrupt file of the round before.
            // If that stayed, this round's copy would be set aside as .corrupt.1 and the
            // comparison with .corrupt would read the wrong file.
            for (const auto& entry : std::filesystem::directory_iterator(dir_))
                if (entry.path().filename().string().rfind("vegetable_db.db", 0) == 0)
                    std::filesystem::remove(entry.path(), ec);
            c.damage(dbPath());
            // Read back from disk because two of the cases are made by SQL, so their bytes are not
            // known beforehand.
            const std::string damaged = coretest::readText(dbPath());
            eng::LogCapture log;
            ASSERT_TRUE(launch()) << c.name;
            EXPECT_TRUE(log.contains("cannot serve the game")) << c.name;
            EXPECT_TRUE(log.contains(c.why)) << c.name;  // "" is in every line
            EXPECT_EQ(coretest::readText(dbPath() + ".corrupt"), damaged) << c.name;
            EXPECT_EQ(coretest::readText(dbPath()), shipped) << c.name;
            EXPECT_EQ(DBTool::getdata()->getStateOfMission(101), 1) << c.name;
        }
    // A second damage keeps the first one aside too.
    std::ofstream(dbPath(), std::ios::trunc) << "again";
    // The .corrupt file of the last round is still there, so this copy has to take the next free
    // name, .corrupt.1, instead of overwriting it.
    ASSERT_TRUE(launch());
    EXPECT_TRUE(std::filesystem::exists(dbPath() + ".corrupt"));
    EXPECT_EQ(coretest::readText(dbPath() + ".corrupt.1"), "again");
}

// A write killed half way leaves a hot journal beside pages already changed on disk. The
// start-up check must let SQLite roll it back, as any read-write open does, and keep the
// progress: setting the file aside here installs the shipped rows and wipes every level.
TEST_F(AppDelegateTest, AWriteKilledHalfWayIsRolledBackAndTheProgressKept) {
    ASSERT_TRUE(launch());
    DBTool* db = DBTool::getdata();
    db->updateMission_lock(200);
    db->updateMission_star(105, 3);
    db->updateMission_reward(105, 1);
    // Item numbers start at 1 and the array at 0, so item 4 is read back below as at(3).
    db->updateVegetable_BuyState({4, 0, 0});
    // Closed before the fork, because an SQLite connection must not be carried into a child
    // process. It also means the bytes read next are the finished state.
    DBTool::shareddatarelease();
    const std::string before = coretest::readText(dbPath());

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child opens its own connection and runs a batch that has BEGIN but no COMMIT. SIGKILL
    // cannot be caught, so nothing gets to roll back or delete the journal. _exit() keeps the
    // child from running the test program's own clean-up if the open or the kill fails.
    if (child == 0) {
        sqlite3* raw = nullptr;
        if (sqlite3_open(dbPath().c_str(), &raw) != SQLITE_OK) ::_exit(1);
        // Small cache: the changed pages reach the file before the commit, as they do for a
        // big enough write.
        sqlite3_exec(raw,
                     "PRAGMA cache_size=1; PRAGMA cache_spill=1; BEGIN;"
                     "update mission_lock set mission_lock=0, mission_star=0, mission_reward=0;"
                     "update vegetables_info set is_buy=0, is_open=0;"
                     "update gangplank_info set is_buy=0, is_open=0;"
                     "update props_info set is_buy=0, is_open=0;"
                     "update numOfMission set mission_num=0;",
                     nullptr, nullptr, nullptr);
        ::raise(SIGKILL);
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // These three checks prove the setting: the child died by a signal, its journal is there and
    // the file has changed. Without them the test could pass with nothing to roll back.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(std::filesystem::exists(dbPath() + "-journal"));
    ASSERT_NE(coretest::readText(dbPath()), before);  // the killed write reached the file

    eng::LogCapture log;
    checkAhead_ = true;  // the launcher's way: the roll-back happens on the worker
    ASSERT_TRUE(launch());
    EXPECT_FALSE(log.contains("cannot serve the game"));
    EXPECT_FALSE(std::filesystem::exists(dbPath() + ".corrupt"));
    EXPECT_FALSE(std::filesystem::exists(dbPath() + "-journal"));
    db = DBTool::getdata();
    EXPECT_EQ(db->getStateOfMission(200), 1);
    // The killed batch set every level's state to 0, so a 1 for level 101 shows the roll-back as
    // well as the kept progress.
    EXPECT_EQ(db->getStateOfMission(101), 1);
    EXPECT_EQ(db->getStarOfMission(105), 3);
    EXPECT_EQ(db->getRewardOfMission(105), 1);
    EXPECT_EQ(db->getNumOfMission(1), 40);  // the shipped target of level 101
    EXPECT_EQ(db->getAllStateOfvegetableArray().at(3).is_buy, 1);
}

// A copy that must be replaced gives the new one what it still shows of the progress, and
// the chests the profile says were paid are marked paid in it whatever the copy showed.
TEST_F(AppDelegateTest, ADatabaseSetUpAgainKeepsTheProgressAndNeverPaysAChestTwice) {
    ASSERT_TRUE(launch());
    DBTool* db = DBTool::getdata();
    db->updateMission_lock(200);
    db->updateMission_star(105, 3);
    db->updateMission_reward(104, 1);
    // Boards follow the same numbering as vegetables: board 6, updated next, is read back as
    // at(5), and at(0) serves as the untouched one.
    db->updateVegetable_BuyState({4, 0, 0});
    db->updateGangplank_UseState({6, 1, 1});
    // Chest 105 was paid; its flag reached the profile only.
    UserData::storeChestTaken(105);
    // Flushed on its own, so the payment of chest 105 is on disk in the profile while the database
    // still lacks it.
    ASSERT_TRUE(eng::UserDefault::getInstance()->flush());
    DBTool::shareddatarelease();
    // Losing this column makes the copy unfit for the game but leaves the progress tables
    // readable, so there is something to carry over.
    ASSERT_EQ(coretest::runSqlInto(dbPath(), "alter table numOfMission drop column mission_num;"),
              "");

    eng::LogCapture log;
    ASSERT_TRUE(launch());
    EXPECT_TRUE(log.contains("no column numOfMission.mission_num"));
    EXPECT_TRUE(log.contains("of the progress are carried into the new copy"));
    db = DBTool::getdata();
    EXPECT_GT(db->getNumOfMission(1), 0) << "the shipped rows are back";
    EXPECT_EQ(db->getStateOfMission(200), 1);
    EXPECT_EQ(db->getStarOfMission(105), 3);
    // Three chests, three sources: 104 was marked in the old database, 105 only in the profile,
    // and 106 in neither. The 0 for 106 shows that the new copy does not simply mark them all.
    EXPECT_EQ(db->getRewardOfMission(104), 1);
    EXPECT_EQ(db->getRewardOfMission(105), 1);
    EXPECT_EQ(db->getRewardOfMission(106), 0);
    EXPECT_EQ(db->getAllStateOfvegetableArray().at(3).is_buy, 1);
    const auto& boards = db->getAllStateOfgangplankArray();
    EXPECT_EQ(boards.at(5).is_open, 1);
    EXPECT_EQ(boards.at(0).is_open, 0);
    DBTool::shareddatarelease();

    // Nothing readable left: the chests are still known.
    std::ofstream(dbPath(), std::ios::binary | std::ios::trunc) << "not a database";
    ASSERT_TRUE(launch());
    db = DBTool::getdata();
    EXPECT_EQ(db->getRewardOfMission(105), 1);
    // Level 200 was known to the database alone, so it is locked again, while chest 105 survives
    // through the profile.
    EXPECT_EQ(db->getStateOfMission(200), 0);
}

TEST_F(AppDelegateTest, AudioIsPreloadedInOrder) {
    ASSERT_TRUE(launch());
    std::vector<std::pair<std::string, std::string>> preloads;
    for (const auto& call : eng::AudioEngine::recorded())
        if (call.name.rfind("preload", 0) == 0) preloads.emplace_back(call.name, call.file);
    // Two pieces of music and 23 effects make 25. Effect n sits at index 1 + n, so sound1.mp3 is
    // at 2 and sound23.mp3 at 24.
    ASSERT_EQ(preloads.size(), 25u);
    EXPECT_EQ(preloads[0],
              std::make_pair(std::string("preloadBackgroundMusic"), std::string("index1.mp3")));
    EXPECT_EQ(preloads[1],
              std::make_pair(std::string("preloadBackgroundMusic"), std::string("index2.mp3")));
    for (int n = 1; n <= 23; ++n)
        EXPECT_EQ(preloads[1 + n], std::make_pair(std::string("preloadEffect"),
                                                  "sound" + std::to_string(n) + ".mp3"));
    // Preloading must not start anything, so no play call of either kind may be recorded yet.
    EXPECT_EQ(eng::AudioEngine::countRecorded("playBackgroundMusic"), 0);
    EXPECT_EQ(eng::AudioEngine::countRecorded("playEffect"), 0);
}

TEST_F(AppDelegateTest, FirstSceneComesFromTheFactoryAtSixtyFrames) {
    eng::Scene* made = nullptr;
    // The lambda notes the scene it made, so the test can check that this very object is running
    // and not just some scene.
    AppDelegate::setFirstSceneFactory([&made] { return made = eng::Scene::create(); });
    ASSERT_TRUE(launch());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), made);
    EXPECT_DOUBLE_EQ(eng::Director::getInstance()->getAnimationInterval(), 1.0 / 60.0);

    AppDelegate::setFirstSceneFactory([] { return static_cast<eng::Scene*>(nullptr); });
    eng::LogCapture log;
    EXPECT_FALSE(launch());
    EXPECT_TRUE(log.contains("AppDelegate: the first scene could not be made"));
}

TEST_F(AppDelegateTest, LostContextReloadsAndTellsTheGameWithoutNewScenes) {
    AppDelegate app;
    eng::Director::getInstance()->setFrameSize(960, 640);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    eng::Director::getInstance()->mainLoopStep(1.f / 60.f, nullptr);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    int told = 0;
    // The observer is registered under the fixture and holds a reference to a local counter, so it
    // is removed as soon as the call has been made.
    eng::NotificationCenter::getInstance()->addObserver(this, "event_come_to_foreground",
                                                        [&told](eng::Ref*) { ++told; });
    app.applicationDidRecreateSurface();
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    EXPECT_EQ(told, 1);
    // One more frame gives a scene change queued by the reload the chance to happen, so the
    // comparison after it would catch one.
    eng::Director::getInstance()->mainLoopStep(1.f / 60.f, nullptr);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), scene);
    EXPECT_EQ(eng::Director::getInstance()->getNextScene(), nullptr);
}

TEST_F(AppDelegateTest, BackgroundAndForeground) {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(AppDelegate::getInstance(), &app);
    playMusicEffect(1);
    const unsigned fuse = playSoundEffect(19);
    // An id of 0 means nothing was played, and the later question whether the fuse still sounds
    // would then have no meaning.
    ASSERT_NE(fuse, 0u);
    eng::AudioEngine::clearRecorded();
    UserData::getData()->coins = 321;  // caught in a game, not yet saved

    app.applicationDidEnterBackground();
    EXPECT_TRUE(eng::Director::getInstance()->isPaused());
    EXPECT_EQ(eng::AudioEngine::countRecorded("pauseBackgroundMusic"), 1);
    EXPECT_EQ(eng::AudioEngine::countRecorded("pauseAllEffects"), 1);
    EXPECT_FALSE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());

    app.applicationWillEnterForeground();
    EXPECT_FALSE(eng::Director::getInstance()->isPaused());
    EXPECT_EQ(eng::AudioEngine::countRecorded("resumeBackgroundMusic"), 1);
    EXPECT_EQ(eng::AudioEngine::countRecorded("resumeAllEffects"), 1);
    EXPECT_TRUE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_TRUE(eng::AudioEngine::getInstance()->isEffectPlaying(fuse));
    // The test does not save the 321 coins itself, so reading them from a restarted store shows
    // that the lifecycle calls did.
    restartStore();  // the app ended while away
    EXPECT_EQ(UserData::getData()->coins, 321);

    // Ended without going away first (a window closed): kept all the same.
    UserData::getData()->coins = 322;
    app.applicationWillTerminate();
    restartStore();
    EXPECT_EQ(UserData::getData()->coins, 322);
}

TEST_F(AppDelegateTest, CuesFollowTheSwitches) {
    ASSERT_TRUE(launch());
    UserData* p = UserData::getData();
    eng::AudioEngine::clearRecorded();

    p->musicOn = true;
    playMusicEffect(2);
    ASSERT_EQ(eng::AudioEngine::countRecorded("playBackgroundMusic", "index2.mp3"), 1);
    // back() is the play call just made, so its loop flag belongs to index2.mp3: music repeats,
    // while the effect below plays once.
    EXPECT_TRUE(eng::AudioEngine::recorded().back().loop);
    p->musicOn = false;
    playMusicEffect(1);
    // Counted without a file name, so the total stays at the 1 from index2.mp3 and any music
    // started with the switch off would raise it.
    EXPECT_EQ(eng::AudioEngine::countRecorded("playBackgroundMusic"), 1);

    p->soundOn = true;
    const unsigned id = playSoundEffect(8);
    EXPECT_NE(id, 0u);
    ASSERT_EQ(eng::AudioEngine::countRecorded("playEffect", "sound8.mp3"), 1);
    EXPECT_FALSE(eng::AudioEngine::recorded().back().loop);
    EXPECT_EQ(eng::AudioEngine::recorded().back().id, id);
    EXPECT_NE(playSoundEffect(8), id);  // every effect its own id

    p->soundOn = false;
    // With sound off the cue returns 0, and storing that leaves no id of an earlier effect in the
    // profile.
    p->bombEffectId = playSoundEffect(19);
    EXPECT_EQ(p->bombEffectId, 0u);
    EXPECT_EQ(eng::AudioEngine::countRecorded("playEffect", "sound19.mp3"), 0);
}

TEST_F(AppDelegateTest, ZeroCueIsACallerErrorThatPlaysNothing) {
    ASSERT_TRUE(launch());
    // Both switches are on, so the silence checked below comes from the zero cue and not from a
    // switch.
    UserData::getData()->musicOn = true;
    UserData::getData()->soundOn = true;
    eng::AudioEngine::clearRecorded();
    eng::LogCapture log;
    playMusicEffect(0);
    EXPECT_EQ(playSoundEffect(0), 0u);
    // Exactly two lines, music first and then sound. The size is asserted before the lines are
    // indexed, and reaching this point shows that the Assert level logs and lets the program go
    // on.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Assert);
    EXPECT_EQ(log.lines()[0].text, "music_Id can't null");
    EXPECT_EQ(log.lines()[1].level, eng::LogLevel::Assert);
    EXPECT_EQ(log.lines()[1].text, "sound_Id can't null");
    EXPECT_EQ(eng::AudioEngine::countRecorded("playBackgroundMusic"), 0);
    EXPECT_EQ(eng::AudioEngine::countRecorded("playEffect"), 0);
}

TEST_F(AppDelegateTest, RemoteConfigurationSettingsFromEnvironmentOrBuild) {
    ::unsetenv("VEGETABLE_CONFIG_URL");
    ::unsetenv("VEGETABLE_APP_ID");
    ::unsetenv("VEGETABLE_CONFIG_SECRET");
    // The variables are unset first, so values from the machine running the test cannot hide the
    // build's defaults.
    RemoteConfigSettings s = RemoteConfigSettings::fromEnvironment();
    EXPECT_EQ(s.serviceAddress, VEG_DEFAULT_CONFIG_URL);
    EXPECT_EQ(s.appId, VEG_DEFAULT_APP_ID);
    EXPECT_EQ(s.secretKey, VEG_DEFAULT_CONFIG_SECRET);

    ::setenv("VEGETABLE_CONFIG_URL", "http://127.0.0.1:9/Quorb/index.php", 1);
    ::setenv("VEGETABLE_APP_ID", "0123456789abcdef01234567", 1);
    ::setenv("VEGETABLE_CONFIG_SECRET", "fedcba9876543210", 1);
    // The environment is read at each call, so the same function now returns the new values. They
    // are unset right afterwards so that later tests see the defaults again.
    s = RemoteConfigSettings::fromEnvironment();
    ::unsetenv("VEGETABLE_CONFIG_URL");
    ::unsetenv("VEGETABLE_APP_ID");
    ::unsetenv("VEGETABLE_CONFIG_SECRET");
    EXPECT_EQ(s.serviceAddress, "http://127.0.0.1:9/Quorb/index.php");
    EXPECT_EQ(s.appId, "0123456789abcdef01234567");
    EXPECT_EQ(s.secretKey, "fedcba9876543210");

    AppDelegate::setRemoteConfigSettings(s);
    EXPECT_EQ(AppDelegate::remoteConfigSettings().secretKey, "fedcba9876543210");
    eng::LogCapture log;
    std::filesystem::remove(resources_ + "vegetable_db.db");  // provoke some logging
    ASSERT_TRUE(launch());
    // Neither the configured secret nor the profile key may appear in any line logged during the
    // launch.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("fedcba9876543210"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(VEG_DEFAULT_PROFILE_KEY), std::string::npos) << line.text;
    }
    // The settings are static in AppDelegate and outlive the test, so the defaults are put back
    // for the tests that follow.
    AppDelegate::setRemoteConfigSettings(RemoteConfigSettings::fromEnvironment());
}

}  // namespace
