// The item and progress database: the shipped rows, every operation on them, and what the
// game sees when the file is damaged, missing, locked or not a file at all.
#include "DBTool.h"

#include <filesystem>
#include <fstream>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CoreFixture.h"
#include "engine/Log.h"

namespace {

using coretest::CoreTest;

template <class R>
std::vector<std::tuple<int, int, int>> rows(const std::vector<R>& list) {
    std::vector<std::tuple<int, int, int>> out;
    for (const R& r : list) out.emplace_back(r.id, r.is_open, r.is_buy);
    return out;
}

class DBToolTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        installShippedDatabase();
    }
    DBTool* db() { return DBTool::getdata(); }
};

TEST_F(DBToolTest, ShippedItemsAndLocks) {
    const auto veg = rows(db()->getAllStateOfvegetableArray());
    ASSERT_EQ(veg.size(), 15u);
    for (int k = 1; k <= 15; ++k)
        EXPECT_EQ(veg[k - 1], std::make_tuple(k, k == 1 ? 1 : 0, k == 1 ? 1 : 0));
    const auto boards = rows(db()->getAllStateOfgangplankArray());
    ASSERT_EQ(boards.size(), 8u);
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(boards[k - 1], std::make_tuple(k, k == 1 ? 1 : 0, k == 1 ? 1 : 0));
    const auto props = rows(db()->getAllStateOfpropsArray());
    ASSERT_EQ(props.size(), 4u);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(props[k - 1], std::make_tuple(k, 0, 0));

    EXPECT_EQ(rows(db()->getStateOfgangplankArray()), (decltype(boards){{1, 1, 1}}));
    EXPECT_EQ(rows(db()->getStateOfvegetableArray()), (decltype(veg){{1, 1, 1}}));
    EXPECT_TRUE(db()->getStateOfpropsArray().empty());

    for (int world = 1; world <= 4; ++world) {
        if (world > 1) {
            EXPECT_EQ(db()->getStateOfMission(100 * world), 0) << world;
        }
        for (int level = 1; level <= 6; ++level) {
            const int id = 100 * world + level;
            EXPECT_EQ(db()->getStateOfMission(id), level == 1 ? 1 : 0) << id;
            EXPECT_EQ(db()->getStarOfMission(id), 0) << id;
            EXPECT_EQ(db()->getBestScoreOfMission(id), 0) << id;
            EXPECT_EQ(db()->getRewardOfMission(id), 0) << id;
        }
    }
}

// Every level has a target of its own to throw; how many is the measured balance's
// (docs/levels.md), and a row that names no level has none.
TEST_F(DBToolTest, EveryLevelHasATarget) {
    for (int n = 1; n <= 24; ++n) EXPECT_GT(db()->getNumOfMission(n), 0) << "row " << n;
    EXPECT_EQ(db()->getNumOfMission(0), 0);
    EXPECT_EQ(db()->getNumOfMission(25), 0);
}

TEST_F(DBToolTest, WorldLockOnlyOpens) {
    EXPECT_EQ(db()->getStateOfMission(200), 0);
    db()->updateMission_lock(200);
    EXPECT_EQ(db()->getStateOfMission(200), 1);
    db()->updateMission_lock(200);
    EXPECT_EQ(db()->getStateOfMission(200), 1);
    EXPECT_EQ(db()->getStateOfMission(300), 0);
}

TEST_F(DBToolTest, MissingMissionRowsReadZero) {
    for (int id : {100, 107, 0, -1, 407, 2147483647}) {
        EXPECT_EQ(db()->getStateOfMission(id), 0) << id;
        EXPECT_EQ(db()->getStarOfMission(id), 0) << id;
        EXPECT_EQ(db()->getBestScoreOfMission(id), 0) << id;
        EXPECT_EQ(db()->getRewardOfMission(id), 0) << id;
    }
}

TEST_F(DBToolTest, MissionValuesAreWrittenAsGiven) {
    db()->updateMission_star(103, 3);
    db()->updateMission_star(103, 1);  // no comparison: the caller decides
    db()->updateMission_bestScore(103, 4567);
    db()->updateMission_reward(103, 1);
    db()->updateMission_bestScore(104, -2147483647 - 1);
    EXPECT_EQ(db()->getStarOfMission(103), 1);
    EXPECT_EQ(db()->getBestScoreOfMission(103), 4567);
    EXPECT_EQ(db()->getRewardOfMission(103), 1);
    EXPECT_EQ(db()->getBestScoreOfMission(104), -2147483647 - 1);
    EXPECT_EQ(db()->getStarOfMission(102), 0);  // neighbours untouched
    EXPECT_EQ(db()->getRewardOfMission(104), 0);
}

TEST_F(DBToolTest, BoardUseAndConsumption) {
    using Rows = std::vector<std::tuple<int, int, int>>;
    const Rows before = rows(db()->getAllStateOfgangplankArray());
    db()->updateGangplank_UseState({4, 1, 0});  // not owned: nothing at all
    EXPECT_EQ(rows(db()->getAllStateOfgangplankArray()), before);

    db()->updateGangplank_UseState({4, 0, 1});
    Rows all = rows(db()->getAllStateOfgangplankArray());
    for (const auto& [id, open, buy] : all) {
        EXPECT_EQ(open, id == 4 ? 1 : 0) << id;
        EXPECT_EQ(buy, (id == 4 || id == 1) ? 1 : 0) << id;  // ownership of the others kept
    }
    EXPECT_EQ(rows(db()->getStateOfgangplankArray()), (Rows{{4, 1, 1}}));

    db()->updateGangplank_UseState({3, 0, 1});
    db()->updateGangplank_BuyState(3);
    all = rows(db()->getAllStateOfgangplankArray());
    EXPECT_EQ(all[2], std::make_tuple(3, 0, 0));
    EXPECT_EQ(all[0], std::make_tuple(1, 1, 1));
    EXPECT_EQ(all[3], std::make_tuple(4, 0, 1));
    EXPECT_EQ(rows(db()->getStateOfgangplankArray()), (Rows{{1, 1, 1}}));
}

TEST_F(DBToolTest, VegetableAndPropBuyingAndToggling) {
    using Rows = std::vector<std::tuple<int, int, int>>;
    db()->updateVegetable_BuyState({3, 0, 0});  // buying opens whatever is_open says
    EXPECT_EQ(rows(db()->getAllStateOfvegetableArray())[2], std::make_tuple(3, 1, 1));
    db()->updateVegetable_BuyState({3, 0, 1});  // owned: the toggle closes, keeps it owned
    EXPECT_EQ(rows(db()->getAllStateOfvegetableArray())[2], std::make_tuple(3, 0, 1));
    db()->updateVegetable_BuyState({3, 1, 1});
    EXPECT_EQ(rows(db()->getStateOfvegetableArray()), (Rows{{1, 1, 1}, {3, 1, 1}}));

    db()->updateProps_BuyState({2, 0, 0});
    EXPECT_EQ(rows(db()->getStateOfpropsArray()), (Rows{{2, 1, 1}}));
    db()->updateProps_BuyState({2, 0, 1});
    EXPECT_TRUE(db()->getStateOfpropsArray().empty());
    EXPECT_EQ(rows(db()->getAllStateOfpropsArray())[1], std::make_tuple(2, 0, 1));
}

TEST_F(DBToolTest, ListsAreReadAfreshNotAppended) {
    EXPECT_EQ(db()->getAllStateOfpropsArray().size(), 4u);
    EXPECT_EQ(db()->getAllStateOfpropsArray().size(), 4u);
    EXPECT_EQ(db()->getAllStateOfvegetableArray().size(), 15u);
    EXPECT_EQ(db()->getStateOfvegetableArray().size(), 1u);  // same list, replaced
    EXPECT_EQ(db()->vegetables().size(), 1u);
    EXPECT_EQ(db()->getAllStateOfgangplankArray().size(), 8u);
    EXPECT_EQ(db()->getAllStateOfgangplankArray().size(), 8u);
}

TEST_F(DBToolTest, ReleaseWithoutAnInstanceAndAFreshOneAfter) {
    DBTool::shareddatarelease();
    DBTool::shareddatarelease();
    DBTool* tool = DBTool::getdata();
    EXPECT_EQ(DBTool::getdata(), tool);
    tool->getAllStateOfvegetableArray();
    DBTool::shareddatarelease();
    EXPECT_TRUE(DBTool::getdata()->vegetables().empty());
    EXPECT_TRUE(DBTool::getdata()->gangplanks().empty());
    EXPECT_TRUE(DBTool::getdata()->props().empty());
}

TEST_F(DBToolTest, PathIsTheWritableFolderAndTheName) {
    EXPECT_EQ(getDataFileUtils("vegetable_db.db"), dir_ + "vegetable_db.db");
}

// --- when the file is not what it should be --------------------------------------------------

struct UpdateCase {
    const char* name;  // as it appears in the log line
    void (*run)(DBTool*);
};
const UpdateCase kUpdates[] = {
    {"updateVegetable_state",
     [](DBTool* t) {
         t->updateVegetable_BuyState({2, 1, 0});
     }},
    {"updateProps_state",
     [](DBTool* t) {
         t->updateProps_BuyState({2, 1, 0});
     }},
    {"updateGangplank_BuyState", [](DBTool* t) { t->updateGangplank_BuyState(3); }},
    {"updateGangplank_UseState",
     [](DBTool* t) {
         t->updateGangplank_UseState({2, 1, 1});
     }},
    {"updateMission_lock", [](DBTool* t) { t->updateMission_lock(200); }},
    {"updateMission_star", [](DBTool* t) { t->updateMission_star(101, 2); }},
    {"updateMission_bestScore", [](DBTool* t) { t->updateMission_bestScore(101, 99); }},
    {"updateMission_reward", [](DBTool* t) { t->updateMission_reward(101, 1); }},
};

// Every read gives 0 or nothing, every update writes exactly its one line with `message`.
void expectEverythingFailsQuietly(DBTool* t, const std::string& message) {
    EXPECT_EQ(t->getStateOfMission(101), 0);
    EXPECT_EQ(t->getStarOfMission(101), 0);
    EXPECT_EQ(t->getBestScoreOfMission(101), 0);
    EXPECT_EQ(t->getRewardOfMission(101), 0);
    EXPECT_EQ(t->getNumOfMission(1), 0);
    EXPECT_TRUE(t->getAllStateOfvegetableArray().empty());
    EXPECT_TRUE(t->getStateOfvegetableArray().empty());
    EXPECT_TRUE(t->getAllStateOfgangplankArray().empty());
    EXPECT_TRUE(t->getStateOfgangplankArray().empty());
    EXPECT_TRUE(t->getAllStateOfpropsArray().empty());
    EXPECT_TRUE(t->getStateOfpropsArray().empty());
    for (const UpdateCase& u : kUpdates) {
        eng::LogCapture log;
        u.run(t);
        ASSERT_EQ(log.lines().size(), 1u) << u.name;
        EXPECT_EQ(log.lines()[0].text,
                  std::string("Fun[DBTool::") + u.name + "] Run Error! Msg=" + message);
    }
}

TEST_F(DBToolTest, GarbageFile) {
    db()->getAllStateOfvegetableArray();  // a list cached from before is dropped on re-read
    std::ofstream(dbPath(), std::ios::binary | std::ios::trunc)
        << std::string(4096, '\x5a') << "not a database";
    expectEverythingFailsQuietly(db(), "file is not a database");
}

TEST_F(DBToolTest, EmptyFileHasNoTables) {
    std::ofstream(dbPath(), std::ios::binary | std::ios::trunc);
    EXPECT_EQ(db()->getStateOfMission(101), 0);
    EXPECT_TRUE(db()->getAllStateOfpropsArray().empty());
    eng::LogCapture log;
    db()->updateMission_lock(200);
    EXPECT_TRUE(
        log.contains("Fun[DBTool::updateMission_lock] Run Error! Msg=no such table: mission_lock"));
}

// Root ignores file modes, so "cannot write" is made in ways root respects too: another
// connection holding the write lock, or a folder standing where the file should be.
TEST_F(DBToolTest, FileLockedByAnotherWriter) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    expectEverythingFailsQuietly(db(), "database is locked");
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(db()->getStateOfMission(101), 1);  // nothing was damaged meanwhile
    EXPECT_EQ(db()->getStateOfMission(200), 0);
    EXPECT_EQ(rows(db()->getStateOfgangplankArray()).size(), 1u);
}

TEST_F(DBToolTest, FolderInPlaceOfTheFile) {
    std::filesystem::remove(dbPath());
    std::filesystem::create_directory(dbPath());
    expectEverythingFailsQuietly(db(), "unable to open database file");
}

// A file the game may read but not write. Root writes read-only files anyway, so under root
// the check runs in a child process that has given up root for the "nobody" user.
TEST_F(DBToolTest, ReadOnlyFile) {
    namespace fs = std::filesystem;
    fs::permissions(dbPath(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    // 0: as expected; 1: the read failed; 2: no log line or the wrong one; 3: the write
    // went through; 4: cannot drop root.
    auto check = []() -> int {
        DBTool* t = DBTool::getdata();
        if (t->getStateOfMission(101) != 1) return 1;
        if (t->getAllStateOfvegetableArray().size() != 15) return 1;
        eng::LogCapture log;
        t->updateMission_lock(200);
        if (log.lines().size() != 1 ||
            log.lines()[0].text !=
                "Fun[DBTool::updateMission_lock] Run Error! Msg=attempt to "
                "write a readonly database")
            return 2;
        return t->getStateOfMission(200) == 0 ? 0 : 3;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(check(), 0);
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(4);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A vanished file stays vanished: were it created empty, the next start would take it for
// the database and never install the shipped one again.
TEST_F(DBToolTest, MissingFileIsNotCreated) {
    std::filesystem::remove(dbPath());
    expectEverythingFailsQuietly(db(), "unable to open database file");
    EXPECT_FALSE(std::filesystem::exists(dbPath()));
}

// The two statements of a board change go together: when the second fails, the first is
// undone, so there is never a moment with no board, or two boards, in use.
TEST_F(DBToolTest, BoardChangeIsAllOrNothing) {
    std::filesystem::remove(dbPath());
    ASSERT_EQ(
        coretest::runSqlInto(dbPath(),
                             "CREATE TABLE gangplank_info (id INTEGER PRIMARY KEY, "
                             "is_open INTEGER, is_buy INTEGER, CHECK (id != 5 OR is_open = 1));"
                             "INSERT INTO gangplank_info VALUES (1,1,1),(4,0,1),(5,1,1);"),
        "");
    eng::LogCapture log;
    db()->updateGangplank_UseState({4, 0, 1});
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text.rfind("Fun[DBTool::updateGangplank_UseState] Run Error! Msg=", 0),
              0u);
    EXPECT_NE(log.lines()[0].text.find("CHECK constraint failed"), std::string::npos);
    using Rows = std::vector<std::tuple<int, int, int>>;
    EXPECT_EQ(rows(db()->getAllStateOfgangplankArray()), (Rows{{1, 1, 1}, {4, 0, 1}, {5, 1, 1}}));
}

}  // namespace

namespace {

class DBToolKindsTest : public DBToolTest {
  protected:
    using Rows = std::vector<std::tuple<int, int, int>>;
    void run(const std::string& sql) { ASSERT_EQ(coretest::runSqlInto(dbPath(), sql), ""); }
};

TEST_F(DBToolKindsTest, RowsNamingKindsTheGameDoesNotHaveLeaveTheDefaultInPlay) {
    // Board 99 in use (and nothing else): the game gets board 1, with a log line.
    run("update gangplank_info set is_open=0; insert into gangplank_info values(99,1,1);");
    eng::LogCapture log;
    EXPECT_EQ(rows(db()->getStateOfgangplankArray()), (Rows{{1, 1, 1}}));
    EXPECT_TRUE(log.contains("gangplank_info names kind 99"));
    // The shop's full list simply leaves the row out.
    for (const auto& [id, open, buy] : rows(db()->getAllStateOfgangplankArray())) EXPECT_NE(id, 99);

    // A valid board in use beside an unknown one: the valid one stays, alone.
    run("update gangplank_info set is_open=1, is_buy=1 where id=3;");
    EXPECT_EQ(rows(db()->getStateOfgangplankArray()), (Rows{{3, 1, 1}}));

    // Vegetables: only unknown kinds chosen -> kind 1; props: unknown ones are dropped.
    run("update vegetables_info set id=-4 where id=1;");
    EXPECT_EQ(rows(db()->getStateOfvegetableArray()), (Rows{{1, 1, 1}}));
    run("update props_info set id=42, is_open=1, is_buy=1 where id=1;"
        "update props_info set is_open=1, is_buy=1 where id=2;");
    EXPECT_EQ(rows(db()->getStateOfpropsArray()), (Rows{{2, 1, 1}}));
}

}  // namespace
