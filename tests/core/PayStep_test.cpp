// A paying step across the profile and the database: killed on each disk operation in turn
// it leaves the old state of both files or the new one (after the next start), and a file
// that refuses the step leaves both as they were.
#include "PayStep.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>
#include <filesystem>
#include <functional>

#include "CoreFixture.h"
#include "DBTool.h"
#include "UserData.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "harness/KillingVfs.h"
#include "harness/TempDir.h"

namespace {

using coretest::CoreTest;
using Kind = DBTool::Change::Kind;

struct StepCase {
    const char* name;
    // Changes the profile and records the database writes, as the caller does.
    std::function<void(UserData*, PayStep&)> make;
    // The state of both files, as seen after a start: true for the new one.
    std::function<bool(UserData*, DBTool*)> isNew;
    std::function<bool(UserData*, DBTool*)> isOld;
};

// The steps of the game that pay or charge, each on a profile of 500 coins and 20 jems.
const StepCase kSteps[] = {
    {"vegetable bought",
     [](UserData* p, PayStep& s) {
         p->coins -= 200;
         s.write({Kind::Vegetable, 4, 0, 0});
     },
     [](UserData* p, DBTool* db) {
         return p->coins == 300 && db->getAllStateOfvegetableArray().at(3).is_buy == 1;
     },
     [](UserData* p, DBTool* db) {
         return p->coins == 500 && db->getAllStateOfvegetableArray().at(3).is_buy == 0;
     }},
    {"board bought",
     [](UserData* p, PayStep& s) {
         p->jems -= 10;
         s.write({Kind::GangplankUse, 6, 1, 1});
     },
     [](UserData* p, DBTool* db) {
         const auto& boards = db->getAllStateOfgangplankArray();
         return p->jems == 10 && boards.at(5).is_buy == 1 && boards.at(0).is_open == 0;
     },
     [](UserData* p, DBTool* db) {
         const auto& boards = db->getAllStateOfgangplankArray();
         return p->jems == 20 && boards.at(5).is_buy == 0 && boards.at(0).is_open == 1;
     }},
    {"chest opened",
     [](UserData* p, PayStep& s) {
         p->coins += 100;
         UserData::storeChestTaken(105);
         s.write({Kind::MissionReward, 105, 1, 0});
     },
     [](UserData* p, DBTool* db) {
         return p->coins == 600 && UserData::isChestTaken(105) && db->getRewardOfMission(105) == 1;
     },
     [](UserData* p, DBTool* db) {
         return p->coins == 500 && !UserData::isChestTaken(105) && db->getRewardOfMission(105) == 0;
     }},
    {"world opened",
     [](UserData*, PayStep& s) {
         UserData::storeIntegerForKey(UserData::kWorld2ByScore, 11);
         s.write({Kind::MissionLock, 200, 0, 0});
     },
     [](UserData*, DBTool* db) {
         return UserData::getIntegerForKey(UserData::kWorld2ByScore) == 11 &&
                db->getStateOfMission(200) == 1;
     },
     [](UserData*, DBTool* db) {
         return UserData::getIntegerForKey(UserData::kWorld2ByScore) != 11 &&
                db->getStateOfMission(200) == 0;
     }},
    {"stage unlocked (profile only)",
     [](UserData* p, PayStep&) {
         p->coins -= 300;
         p->stage2Open = true;
     },
     [](UserData* p, DBTool*) { return p->coins == 200 && p->stage2Open; },
     [](UserData* p, DBTool*) { return p->coins == 500 && !p->stage2Open; }},
    {"daily reward (profile and its day count)",
     [](UserData* p, PayStep&) {
         p->coins += 50;
         eng::UserDefault::getInstance()->setIntegerForKey("dayByday", 3);
     },
     [](UserData* p, DBTool*) {
         return p->coins == 550 &&
                eng::UserDefault::getInstance()->getIntegerForKey("dayByday") == 3;
     },
     [](UserData* p, DBTool*) {
         return p->coins == 500 &&
                eng::UserDefault::getInstance()->getIntegerForKey("dayByday") == 2;
     }},
};

class PayStepTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // In memory where there is such a folder: the kills are placed by count, so the
        // disk's own syncs would only make the walk slow.
        const std::string inMemory = vt::makeTempDir("veg-paystep-", "/dev/shm");
        if (!inMemory.empty()) {
            vt::removeTree(dir_);
            dir_ = inMemory;
            eng::FileUtils::getInstance()->setWritablePath(dir_);
            eng::UserDefault::openAt(storePath());
        }
        installShippedDatabase();
        ASSERT_TRUE(UserData::writeDefaults());
        UserData* p = UserData::getData();
        p->coins = 500;
        p->jems = 20;
        eng::UserDefault::getInstance()->setIntegerForKey("dayByday", 2);
        ASSERT_TRUE(p->saveData());
        eng::UserDefault::destroyInstance();
        UserData::releaseShare();
        std::error_code ec;
        for (const char* name : {"UserDefault.sqlite", DBTool::kFileName})
            std::filesystem::copy_file(dir_ + name, dir_ + name + ".before",
                                       std::filesystem::copy_options::overwrite_existing, ec);
        eng::UserDefault::openAt(storePath());
    }
    void putBack() {
        UserData::releaseShare();
        DBTool::shareddatarelease();
        eng::UserDefault::destroyInstance();
        for (const char* name : {"UserDefault.sqlite", DBTool::kFileName}) {
            std::filesystem::copy_file(dir_ + name + ".before", dir_ + name,
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::remove(dir_ + name + "-journal");
        }
        eng::UserDefault::openAt(storePath());
    }
    // The next start: the store read again and a cut step carried through.
    void nextStart() {
        restartStore();
        DBTool::shareddatarelease();
        PayStep::settle();
    }
};

TEST_F(PayStepTest, AKillOnAnyDiskOperationLeavesTheOldOrTheNewStateOfBothFiles) {
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.name);
        int kills = 0, oldState = 0, newState = 0;
        bool through = false;
        for (int killAt = 1; killAt <= 100 && !through; ++killAt) {
            putBack();
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                killingvfs::install(0);
                restartStore();  // opened through the killing file layer
                killingvfs::killAfter(killAt);
                PayStep step;
                c.make(UserData::getData(), step);
                ::_exit(step.commit() ? 0 : 3);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (WIFEXITED(status)) {
                ASSERT_EQ(WEXITSTATUS(status), 0) << "the step failed without a kill";
                through = true;
            } else {
                ASSERT_TRUE(WIFSIGNALED(status));
                ++kills;
            }
            nextStart();
            UserData* p = UserData::getData();
            DBTool* db = DBTool::getdata();
            const bool isNew = c.isNew(p, db), isOld = c.isOld(p, db);
            ASSERT_TRUE(isNew || isOld) << "kill at " << killAt << ": a half step";
            ASSERT_TRUE(!through || isNew) << "a step that got through is kept";
            ++(isNew ? newState : oldState);
            EXPECT_TRUE(
                eng::UserDefault::getInstance()->getStringForKey(UserData::kPayIntentKey).empty());
            EXPECT_FALSE(std::filesystem::exists(dbPath() + ".corrupt"));
        }
        EXPECT_TRUE(through);
        EXPECT_GT(oldState, 0);
        EXPECT_GT(newState, 0);
        RecordProperty(std::string("kills: ") + c.name, kills);
    }
}

// Another connection holds a file's write lock: the step is refused, memory and both files
// stay as they were, and once the lock is gone the same step goes through.
TEST_F(PayStepTest, AFileThatRefusesTheStepLeavesBothAsTheyWere) {
    // A refused profile stops every step at its first commit, the same for all of them.
    for (const std::string locked : {"database", "profile"}) {
        for (const StepCase& c : kSteps) {
            if (locked == "profile" && &c != &kSteps[0]) continue;
            SCOPED_TRACE(locked + ": " + c.name);
            putBack();
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open((locked == "database" ? dbPath() : storePath()).c_str(), &other),
                      SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
            UserData* p = UserData::getData();
            {
                PayStep step;
                c.make(p, step);
                eng::LogCapture log;
                const bool committed = step.commit();
                // A step without a database write does not notice a locked database.
                if (committed) {
                    EXPECT_TRUE(c.isNew(p, DBTool::getdata()));
                    sqlite3_close(other);
                    continue;
                }
                EXPECT_TRUE(log.contains("nothing is paid") || log.contains("back as it was"));
            }
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            EXPECT_TRUE(c.isOld(p, DBTool::getdata())) << "in memory";
            nextStart();
            EXPECT_TRUE(c.isOld(UserData::getData(), DBTool::getdata())) << "after a start";
            PayStep again;
            c.make(UserData::getData(), again);
            EXPECT_TRUE(again.commit());
            nextStart();
            EXPECT_TRUE(c.isNew(UserData::getData(), DBTool::getdata()));
        }
    }
}

TEST_F(PayStepTest, TheIntentTextRoundTripsAndAnythingElseIsRefused) {
    const std::vector<DBTool::Change> changes = {{Kind::Vegetable, 4, 0, 0},
                                                 {Kind::GangplankUse, 6, 1, 1},
                                                 {Kind::MissionReward, 105, 1, 0},
                                                 {Kind::MissionBestScore, 201, -3, 0}};
    std::vector<DBTool::Change> back;
    ASSERT_TRUE(DBTool::decode(DBTool::encode(changes), back));
    EXPECT_EQ(back, changes);
    for (const char* bad : {"", "x 1 2 3", "v 1 2", "v 1 2 3;", "v 1 2 3 4", "v 1 2 99999999999",
                            "v  1 2 3", "r 105 1 0;;l 200 0 0"}) {
        EXPECT_FALSE(DBTool::decode(bad, back)) << bad;
    }
}

}  // namespace
