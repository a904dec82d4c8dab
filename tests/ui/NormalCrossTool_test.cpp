// NormalCrossTool: the requests to the Java shell through the engine's Java bridge (with no
// host, and with the in-process host the desktop shell uses), the sharing screenshot, and
// the offer-wall points reported from the shell's thread and credited on the game thread.
#include <dlfcn.h>
#ifdef VEG_HAVE_JNI
#include <jni.h>
#endif
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "DesktopShell.h"
#include "Launcher.h"
#include "NormalCrossTool.h"
#include "UiTestSupport.h"
#include "UserData.h"
#include "engine/JavaBridge.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/UserDefault.h"
#include "harness/Programs.h"
#include "harness/TempDir.h"

using namespace uitest;

namespace {

// A shell whose activity records every external call.
struct FakeShell {
    static constexpr const char* kActivity = "org/vegetable/test/Activity";
    std::vector<std::vector<std::string>> calls;

    void install(bool withActivity = true, bool withCall = true) {
        eng::JavaBridge::registerHost(
            NormalCrossTool::kPluginClass, NormalCrossTool::kActivityMethod,
            NormalCrossTool::kActivitySignature, [withActivity](const eng::HostCall&) {
                eng::HostResult r;
                r.object = withActivity ? kActivity : "";
                return r;
            });
        if (!withCall) return;
        eng::JavaBridge::registerHost(kActivity, NormalCrossTool::kCallMethod,
                                      NormalCrossTool::kCallSignature,
                                      [this](const eng::HostCall& call) {
                                          calls.push_back(call.args);
                                          return eng::HostResult{};
                                      });
    }
};

using NormalCrossToolTest = UiTest;

TEST_F(NormalCrossToolTest, WithoutAShellEveryRequestLogsAndReturnsZero) {
    const std::vector<std::vector<const char*>> requests = {{"MoreGame", "pointWall", "", ""},
                                                            {"RateGame", "pointWall", "", ""},
                                                            {"Share", "/tmp/x/share.png", "", ""},
                                                            {"InsertAD", "start", "", ""},
                                                            {"InsertAD", "pause", "", ""},
                                                            {"InsertAD", "gameover", "", ""},
                                                            {"exitGame", "", "", ""}};
    for (const auto& r : requests) {
        SCOPED_TRACE(r[0]);
        eng::LogCapture log;
        EXPECT_EQ(NormalCrossTool::callExternal_Android(r[0], r[1], r[2], r[3]), 0);
        EXPECT_TRUE(log.contains("you have call android_callExternal function"));
        EXPECT_TRUE(log.contains("getActivity:This function does not exist"));
        EXPECT_FALSE(log.contains("jni-callExternal is finished"));
        // The void form carries on the same way.
        NormalCrossTool::callExternal(r[0], r[1], r[2], r[3]);
    }
}

TEST_F(NormalCrossToolTest, TheShellReceivesTheCommandAndItsThreeTexts) {
    FakeShell shell;
    shell.install();
    eng::LogCapture log;
    EXPECT_EQ(NormalCrossTool::callExternal_Android("MoreGame", "pointWall", "", ""), 1);
    NormalCrossTool::callExternal("exitGame", nullptr, nullptr, nullptr);
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[0], (std::vector<std::string>{"MoreGame", "pointWall", "", ""}));
    EXPECT_EQ(shell.calls[1], (std::vector<std::string>{"exitGame", "", "", ""}));
    EXPECT_EQ(log.count("Get to the jobj correctly"), 2);
    EXPECT_EQ(log.count("jni-callExternal is finished"), 2);
}

TEST_F(NormalCrossToolTest, AMissingActivityOrCallIsLoggedAndReturnsZero) {
    {
        FakeShell shell;
        shell.install(/*withActivity=*/false);
        eng::LogCapture log;
        EXPECT_EQ(NormalCrossTool::callExternal_Android("RateGame", "pointWall", "", ""), 0);
        EXPECT_TRUE(log.contains("Unget to the jobj correctly"));
        EXPECT_TRUE(shell.calls.empty());
    }
    eng::JavaBridge::clearHost();
    {
        FakeShell shell;
        shell.install(/*withActivity=*/true, /*withCall=*/false);
        eng::LogCapture log;
        EXPECT_EQ(NormalCrossTool::callExternal_Android("RateGame", "pointWall", "", ""), 0);
        EXPECT_TRUE(log.contains("Get to the jobj correctly"));
        EXPECT_TRUE(log.contains("callExternal:This function does not exist"));
    }
}

// The desktop's shell answers through the same registry the phone's shell is reached by.
TEST_F(NormalCrossToolTest, TheDesktopShellAnswersEveryRequestAndShowsTheCredit) {
    DesktopShell::Options options;
    options.interactive = false;
    options.picturesDir = dir + "pictures";
    options.confirmQuit = [] { return false; };
    DesktopShell shell(options);
    for (const char* command : {"MoreGame", "RateGame", "InsertAD"}) {
        EXPECT_EQ(NormalCrossTool::callExternal_Android(command, "pointWall", "", ""), 1);
        EXPECT_EQ(shell.count(command), 1) << command;
    }
    EXPECT_EQ(NormalCrossTool::callExternal_Android("exitGame", "", "", ""), 1);
    EXPECT_EQ(shell.calls().back().result, "stay");

    ASSERT_TRUE(NormalCrossTool::shareCutScreen(NormalCrossTool::kShareFile));
    std::string path = NormalCrossTool::sharedFilePath(NormalCrossTool::kShareFile);
    EXPECT_EQ(NormalCrossTool::callExternal_Android("Share", path.c_str(), "", ""), 1);
    ASSERT_EQ(shell.count("Share"), 1);
    EXPECT_NE(shell.calls().back().result.find(options.picturesDir), std::string::npos)
        << shell.calls().back().result;

    NormalCrossTool::collectEarnedPoints();
    UserData::getData()->wallJems = 0.f;
    NormalCrossTool::addEarnedPoints(12);
    const std::size_t shown = shell.messages().size();
    EXPECT_EQ(NormalCrossTool::creditWallJems(), 12);
    ASSERT_EQ(shell.messages().size(), shown + 1);
    EXPECT_EQ(shell.messages().back().first, "Congratulation,you got 12 jems");
    EXPECT_EQ(shell.messages().back().second, "Alert");
}

TEST_F(NormalCrossToolTest, InstanceIsMadeOnceAndReleasingNothingIsLogged) {
    NormalCrossTool* first = NormalCrossTool::getInstance();
    EXPECT_EQ(NormalCrossTool::getInstance(), first);
    NormalCrossTool::releaseInstance();
    eng::LogCapture log;
    NormalCrossTool::releaseInstance();
    EXPECT_TRUE(log.contains("sorry,can't delete Instance,becasue it is null"));
}

TEST_F(NormalCrossToolTest, ScreenshotIsAJpegInTheWritableFolder) {
    scene->addChild(eng::LayerColor::create(eng::Color4B{200, 40, 40, 255}));
    std::string path = NormalCrossTool::sharedFilePath("share.png");
    EXPECT_EQ(path, dir + "share.png");
    EXPECT_EQ(path.front(), '/') << "the shell must get a full path";
    ASSERT_TRUE(NormalCrossTool::shareCutScreen("share.png"));
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good());
    unsigned char magic[3] = {};
    in.read(reinterpret_cast<char*>(magic), 3);
    EXPECT_EQ(magic[0], 0xFF);
    EXPECT_EQ(magic[1], 0xD8);  // JPEG, whatever the name says
    EXPECT_EQ(magic[2], 0xFF);
}

TEST_F(NormalCrossToolTest, ScreenshotNamesWithAFolderPartAreRefused) {
    for (const char* bad : {"../share.png", "a/b.png", "", "..", "/etc/x.png"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(NormalCrossTool::shareCutScreen(bad));
    }
    EXPECT_FALSE(NormalCrossTool::shareCutScreen(nullptr));
}

// --- offer-wall points -------------------------------------------------------------------

class WallPointsTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // Every report is committed on its own before it returns; in a folder in memory
        // these tests measure the interleaving of threads, not the disk's fsync.
        storeDir = vt::makeTempDir("veg-wall-", "/dev/shm");
        storePath = (storeDir.empty() ? dir : storeDir) + "UserDefault.sqlite";
        eng::UserDefault::openAt(storePath);
        UserData::releaseShare();
        UserData::getData()->jems = 2;
        eng::setMessageBoxHandler([this](const std::string& message, const std::string& title) {
            boxes.emplace_back(message, title);
        });
    }
    void TearDown() override {
        UiTest::TearDown();
        std::error_code ec;
        if (!storeDir.empty()) std::filesystem::remove_all(storeDir, ec);
    }
    // The process ends and a new one starts on the same store.
    void restart() {
        UserData::releaseShare();
        eng::UserDefault::destroyInstance();
        eng::UserDefault::openAt(storePath);
    }
    std::string storeDir, storePath;
    std::vector<std::pair<std::string, std::string>> boxes;
};

// Points reported and not yet credited survive the end of the process; crediting them is
// saved with the cleared count, so a later start credits nothing again. A profile save made
// between the report and the credit does not undo the report.
TEST_F(WallPointsTest, ReportedPointsOutliveARestartAndAreCreditedOnce) {
    UserData* profile = UserData::getData();
    profile->jems = 5;
    profile->saveData();
    std::thread shell([] { NormalCrossTool::addEarnedPoints(30); });
    shell.join();
    profile->coins = 77;
    profile->saveData();  // the game thread saves, unaware of the report
    restart();
    EXPECT_EQ(NormalCrossTool::pendingEarnedPoints(), 30);
    EXPECT_FLOAT_EQ(UserData::getData()->wallJems, 30.f) << "loaded with the profile";
    EXPECT_EQ(UserData::getData()->coins, 77);
    EXPECT_EQ(NormalCrossTool::creditWallJems(), 30);
    ASSERT_EQ(boxes.size(), 1u);
    restart();
    EXPECT_EQ(UserData::getData()->jems, 35);
    EXPECT_EQ(NormalCrossTool::creditWallJems(), 0);
    EXPECT_EQ(boxes.size(), 1u) << "nothing was waiting, so nothing is shown";
    EXPECT_EQ(UserData::getData()->jems, 35);
}

TEST_F(WallPointsTest, ReportsAddUpAndOnlyCreditingChangesJems) {
    UserData* profile = UserData::getData();
    profile->jems = 7;
    std::thread shell([] {
        NormalCrossTool::addEarnedPoints(30);
        NormalCrossTool::addEarnedPoints(20);
    });
    shell.join();
    EXPECT_EQ(NormalCrossTool::pendingEarnedPoints(), 50);
    EXPECT_FLOAT_EQ(NormalCrossTool::collectEarnedPoints(), 50.f);
    EXPECT_FLOAT_EQ(profile->wallJems, 50.f);
    EXPECT_EQ(profile->jems, 7);
    EXPECT_TRUE(boxes.empty());

    EXPECT_EQ(NormalCrossTool::creditWallJems(), 50);
    EXPECT_EQ(profile->jems, 57);
    EXPECT_FLOAT_EQ(profile->wallJems, 0.f);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Congratulation,you got 50 jems");
    EXPECT_EQ(boxes[0].second, "Alert");
    // The credit was saved: a fresh profile read from the store has it.
    UserData::releaseShare();
    EXPECT_EQ(UserData::getData()->jems, 57);
}

TEST_F(WallPointsTest, NothingWaitingShowsNothingAndBadReportsAreIgnored) {
    NormalCrossTool::addEarnedPoints(0);
    NormalCrossTool::addEarnedPoints(-40);
    EXPECT_EQ(NormalCrossTool::creditWallJems(), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(UserData::getData()->jems, 2);
}

TEST_F(WallPointsTest, CreditingNeverOverflowsJems) {
    UserData* profile = UserData::getData();
    profile->jems = INT_MAX - 10;
    NormalCrossTool::addEarnedPoints(25);
    EXPECT_EQ(NormalCrossTool::creditWallJems(), 10);
    EXPECT_EQ(profile->jems, INT_MAX);
    EXPECT_FLOAT_EQ(profile->wallJems, 15.f) << "what did not fit stays waiting";
}

// Another process that holds the write lock of a store until released.
class StoreLockHolder {
  public:
    explicit StoreLockHolder(const std::string& path) {
        int locked[2], release[2];
        if (::pipe(locked) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            sqlite3* other = nullptr;
            char byte = 0;
            if (sqlite3_open(path.c_str(), &other) != SQLITE_OK ||
                sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK ||
                ::write(locked[1], "1", 1) != 1 || ::read(release[0], &byte, 1) != 1)
                ::_exit(1);
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            ::_exit(0);
        }
        char byte = 0;
        holding_ = pid_ > 0 && ::read(locked[0], &byte, 1) == 1;
        releaseFd_ = release[1];
        for (int fd : {locked[0], locked[1], release[0]}) ::close(fd);
    }
    ~StoreLockHolder() { release(); }
    bool holding() const { return holding_; }
    // True when the other process let go of the lock and ended cleanly.
    bool release() {
        if (pid_ <= 0) return false;
        const bool told = ::write(releaseFd_, "1", 1) == 1;
        ::close(releaseFd_);
        int status = 0;
        const bool ended = ::waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return told && ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

  private:
    pid_t pid_ = -1;
    int releaseFd_ = -1;
    bool holding_ = false;
};

// Another process holds the store's write lock while the points are credited: the save
// fails, and the failed credit must leave nothing behind for a later, unrelated save to
// commit (new jems beside the old waiting points would be credited again at the next start).
TEST_F(WallPointsTest, ACreditRefusedByALockedStoreIsCreditedOnceAfterTheLockIsReleased) {
    UserData* profile = UserData::getData();
    profile->jems = 17;
    ASSERT_TRUE(profile->saveData());
    NormalCrossTool::addEarnedPoints(50);

    StoreLockHolder other(storePath);
    ASSERT_TRUE(other.holding()) << "the other process could not take the lock";
    {
        eng::LogCapture log;
        EXPECT_EQ(NormalCrossTool::creditWallJems(), 0);
        EXPECT_TRUE(log.contains("stay waiting"));
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(profile->jems, 17);
    EXPECT_TRUE(other.release());

    // Something else is saved meanwhile (a stage's badge cleared), then the game restarts.
    eng::UserDefault::getInstance()->setBoolForKey("infinite1", false);
    ASSERT_TRUE(eng::UserDefault::getInstance()->flush());
    restart();
    EXPECT_EQ(UserData::getData()->jems, 17);
    EXPECT_EQ(NormalCrossTool::pendingEarnedPoints(), 50);
    EXPECT_EQ(NormalCrossTool::creditWallJems(), 50);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Congratulation,you got 50 jems");
    restart();
    EXPECT_EQ(UserData::getData()->jems, 67);
    EXPECT_EQ(NormalCrossTool::creditWallJems(), 0);
    EXPECT_EQ(boxes.size(), 1u);
}

// A report the disk refuses is not lost: it waits in memory and the next credit takes it.
TEST_F(WallPointsTest, AReportRefusedByALockedStoreIsCreditedLater) {
    UserData* profile = UserData::getData();
    profile->jems = 4;
    ASSERT_TRUE(profile->saveData());
    {
        StoreLockHolder other(storePath);
        ASSERT_TRUE(other.holding());
        eng::LogCapture log;
        NormalCrossTool::addEarnedPoints(6);
        EXPECT_TRUE(log.contains("could not be stored yet"));
        EXPECT_EQ(NormalCrossTool::pendingEarnedPoints(), 6);
        EXPECT_EQ(NormalCrossTool::creditWallJems(), 0);
        EXPECT_TRUE(other.release());
    }
    EXPECT_EQ(NormalCrossTool::creditWallJems(), 6);
    restart();
    EXPECT_EQ(UserData::getData()->jems, 10);
    EXPECT_EQ(NormalCrossTool::pendingEarnedPoints(), 0);
}

// Eight shell threads report while the game thread keeps crediting: every point ends up in
// jems exactly once. Run under the thread sanitizer build as well.
TEST_F(WallPointsTest, ConcurrentReportsAreNeitherLostNorTorn) {
    UserData* profile = UserData::getData();
    profile->jems = 0;
    constexpr int kThreads = 8;
    constexpr int kReports = 2000;
    std::atomic<bool> go{false};
    std::vector<std::thread> shells;
    long long expected = 0;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kReports; ++i) expected += 1 + (i + t) % 3;
        shells.emplace_back([t, &go] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kReports; ++i) NormalCrossTool::addEarnedPoints(1 + (i + t) % 3);
        });
    }
    go = true;
    long long credited = 0;
    for (int round = 0; round < 200; ++round) credited += NormalCrossTool::creditWallJems();
    for (std::thread& s : shells) s.join();
    credited += NormalCrossTool::creditWallJems();
    EXPECT_EQ(credited, expected);
    EXPECT_EQ(profile->jems, expected);
    EXPECT_FLOAT_EQ(profile->wallJems, 0.f);
    EXPECT_EQ(NormalCrossTool::pendingEarnedPoints(), 0);
}

// The loaded library keeps its own profile store in its default writable folder; point that
// at a temporary folder so that no test writes into the player's real one. In memory where
// there is such a folder: each offer-wall report is committed on its own.
struct ScopedDataHome {
    std::string dir;
    std::string previous;
    bool hadPrevious = false;
    ScopedDataHome() {
        dir = vt::makeTempDir("veg-home-", "/dev/shm");
        if (dir.empty()) dir = makeTempDir("home");
        if (const char* old = std::getenv("XDG_DATA_HOME")) previous = old, hadPrevious = true;
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    ~ScopedDataHome() {
        if (hadPrevious)
            ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The library the Java shell loads (its test twin here, which also shows an internal
// counter) answers the two entry points under their JNI names.
TEST(JniLibrary, ExportsTheLoadHookAndTheOfferWallEntry) {
#ifndef VEG_HAVE_JNI
    GTEST_SKIP() << "built without a JDK: the library has no JNI entry points";
#else
    std::string lib = std::string(VEG_BINARY_DIR) + "/libvegetable_test.so";
    if (!std::ifstream(lib).good()) GTEST_SKIP() << lib << " is not built";
    ScopedDataHome home;
    void* handle = ::dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    // The entry's own type: a call through any other is undefined (UBSan checks it).
    using Report = void (*)(JNIEnv*, jobject, jint);
    using Pending = long long (*)();
    auto report = reinterpret_cast<Report>(
        ::dlsym(handle, "Java_com_vornik_vegetable_PointWall_sendEarnedPoint"));
    auto pending =
        reinterpret_cast<Pending>(::dlsym(handle, "_ZN15NormalCrossTool19pendingEarnedPointsEv"));
    EXPECT_NE(::dlsym(handle, "JNI_OnLoad"), nullptr);
    ASSERT_NE(report, nullptr);
    ASSERT_NE(pending, nullptr);
    long long before = pending();
    // The entry point reads neither its environment nor its object.
    std::thread shell([report] {
        report(nullptr, nullptr, 30);
        report(nullptr, nullptr, 20);
    });
    shell.join();
    EXPECT_EQ(pending() - before, 50);
    // The library stays loaded, as a JVM keeps it: unloading it would orphan its singletons
    // (the profile store and its database connection), which LeakSanitizer reports.
#endif
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VEG_UI_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VEG_UI_SANITIZED 1
#endif
#endif

// The Java test shell (jni/java) compiled and run in a real JVM: `mainClass` with the
// library's path and `args`. `skip` says why this machine cannot run it.
struct JvmRun {
    std::string skip;
    int rc = -1;
    std::string out;
};
JvmRun runJavaShell(const std::string& mainClass, const std::string& args) {
    JvmRun run;
    const std::string javac = vt::findJdkTool("javac"), java = vt::findJdkTool("java");
    const std::string lib = std::string(VEG_BINARY_DIR) + "/libvegetable_test.so";
    if (javac.empty() || java.empty()) {
        run.skip = "no JDK (javac and java) found";
        return run;
    }
    if (!std::filesystem::exists(lib)) {
        run.skip = lib + " is not built";
        return run;
    }
    const std::string classes = makeTempDir("jvm");
    std::string sources;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(VEG_SOURCE_DIR) + "/jni/java"))
        if (entry.path().extension() == ".java") sources += " '" + entry.path().string() + "'";
    if (classes.empty() ||
        vt::runCommand(javac + " -d '" + classes + "'" + sources, run.out) != 0) {
        run.out = "the Java shell did not compile: " + run.out;
    } else {
        run.rc = vt::runCommand(
            java + " -Xcheck:jni -cp '" + classes + "' " + mainClass + " '" + lib + "' " + args,
            run.out);
    }
    std::error_code ec;
    if (!classes.empty()) std::filesystem::remove_all(classes, ec);
    return run;
}

// The library in a real JVM: the game's requests reach the test shell's activity and the
// offer wall's reports from nine Java threads all arrive (the Java side checks both).
TEST(JniLibrary, InARealJvmRequestsReachTheShellAndWallPointsArrive) {
#ifdef VEG_UI_SANITIZED
    GTEST_SKIP() << "a sanitized library cannot be loaded by a plain JVM";
#endif
    ScopedDataHome home;
    const JvmRun run = runJavaShell("com.vornik.vegetable.GameShellCheck", "");
    if (!run.skip.empty()) GTEST_SKIP() << run.skip;
    const std::string& out = run.out;
    EXPECT_EQ(run.rc, 0) << out;
    EXPECT_NE(out.find("SHELL OK"), std::string::npos) << out;
    EXPECT_EQ(out.find("WARNING in native method"), std::string::npos) << out;
    EXPECT_EQ(out.find("FATAL ERROR"), std::string::npos) << out;
}

// The offer wall end to end: a real JVM loads the library and reports points from a Java
// thread, then exits; the launcher starts on that data folder and opens the shop hub, which
// credits the jems with the message box; a second start credits nothing more.
TEST(JniLibrary, WallPointsFromARealJvmAreCreditedOnceAfterTheLauncherRestarts) {
#ifdef VEG_UI_SANITIZED
    GTEST_SKIP() << "a sanitized library cannot be loaded by a plain JVM";
#endif
    struct stat st {};
    if (stat(VEG_RESOURCES_DIR, &st) != 0) GTEST_SKIP() << "built without the game's resources";
    ScopedDataHome home;
    const JvmRun run = runJavaShell("com.vornik.vegetable.OfferWallCheck", "25");
    if (!run.skip.empty()) GTEST_SKIP() << run.skip;
    const std::string& out = run.out;
    ASSERT_EQ(run.rc, 0) << out;
    EXPECT_NE(out.find("REPORTED 25"), std::string::npos) << out;
    EXPECT_EQ(out.find("WARNING in native method"), std::string::npos) << out;

    // The launcher, as the player starts the game again; the library's default folder.
    auto launch = [&home](std::string& stats) {
        LaunchOptions o;
        o.headless = true;
        o.noRender = true;
        o.frames = 30;
        o.dataDir = home.dir + "vegetable";
        o.resources = VEG_RESOURCES_DIR;
        o.start = "shop";
        o.stats = true;
        std::ostringstream printed;
        eng::Log::setQuiet(true);
        const int code = runLauncher(o, printed);
        eng::Log::setQuiet(false);
        stats = printed.str();
        return code;
    };
    std::string stats;
    {
        eng::LogCapture log;
        ASSERT_EQ(launch(stats), 0);
        EXPECT_NE(stats.find("\"scene\":\"shopScene\""), std::string::npos) << stats;
        // A fresh profile holds 2 jems; the 25 reported are added once.
        EXPECT_NE(stats.find("\"jems\":27"), std::string::npos) << stats;
        EXPECT_TRUE(log.contains("Alert: Congratulation,you got 25 jems"));
    }
    {
        eng::LogCapture log;
        ASSERT_EQ(launch(stats), 0);
        EXPECT_NE(stats.find("\"jems\":27"), std::string::npos) << stats;
        EXPECT_FALSE(log.contains("Congratulation")) << "credited twice";
    }
}

}  // namespace
