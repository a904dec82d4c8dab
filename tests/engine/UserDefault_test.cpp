// The settings store: values survive a restart only once flushed, a damaged file is kept
// aside and replaced by an empty store, a refused write changes nothing, and a
// process killed in the middle of a save leaves the old or the new state, never a mix.
#include "engine/UserDefault.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "../harness/KillingVfs.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "harness/TempDir.h"

namespace fs = std::filesystem;
using eng::UserDefault;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class UserDefaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string made = vt::makeTempDir("veg-store-");
        ASSERT_FALSE(made.empty());
        made.pop_back();  // the trailing '/'
        dir_ = made;
        path_ = (dir_ / "UserDefault.sqlite").string();
        eng::Log::setQuiet(true);
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        eng::Log::setQuiet(false);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    UserDefault* reopen() {
        UserDefault::destroyInstance();
        return UserDefault::openAt(path_);
    }
    // Bytes of a healthy store holding one value, made by the store itself.
    std::string healthyStoreBytes() {
        UserDefault* s = UserDefault::openAt(path_);
        s->setStringForKey("coins", "123");
        EXPECT_TRUE(s->flush());
        UserDefault::destroyInstance();
        std::string bytes = readAll(path_);
        fs::remove(path_);
        return bytes;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(UserDefaultTest, FlushedValuesSurviveARestartAndUnflushedOnesDoNot) {
    UserDefault* s = UserDefault::openAt(path_);
    EXPECT_FALSE(s->hasKey("tarrowick1"));
    EXPECT_EQ(s->getIntegerForKey("tarrowick19", 7), 7);
    s->setStringForKey("tarrowick1", "A1B2");
    s->setIntegerForKey("tarrowick19", -5);
    s->setBoolForKey("seriesOut", true);
    // Visible at once, before any flush.
    EXPECT_EQ(s->getStringForKey("tarrowick1"), "A1B2");
    EXPECT_EQ(s->getIntegerForKey("tarrowick19"), -5);
    EXPECT_TRUE(s->getBoolForKey("seriesOut"));
    ASSERT_TRUE(s->flush());

    s->setIntegerForKey("tarrowick19", 99);  // never flushed
    s->setStringForKey("lastDate", "20261223");

    s = reopen();
    EXPECT_EQ(s->getStringForKey("tarrowick1"), "A1B2");
    EXPECT_EQ(s->getIntegerForKey("tarrowick19"), -5);
    EXPECT_TRUE(s->getBoolForKey("seriesOut", false));
    EXPECT_FALSE(s->hasKey("lastDate"));
    EXPECT_EQ(s->getStringForKey("lastDate", "none"), "none");
}

// A value written alone from another thread commits only itself: a save the game thread is
// still building (set, not flushed) neither lands half-way nor is lost.
TEST_F(UserDefaultTest, OneKeyWrittenAloneLeavesTheOthersPending) {
    UserDefault* s = UserDefault::openAt(path_);
    s->setStringForKey("tarrowick1", "old");
    ASSERT_TRUE(s->flush());
    s->setStringForKey("tarrowick1", "half-built");
    std::thread other([s] { EXPECT_TRUE(s->setStringForKeyAndFlush("tarrowick14", "AB")); });
    other.join();
    EXPECT_EQ(s->getStringForKey("tarrowick1"), "half-built");
    s = reopen();
    EXPECT_EQ(s->getStringForKey("tarrowick14"), "AB");
    EXPECT_EQ(s->getStringForKey("tarrowick1"), "old");

    s->setStringForKey("tarrowick1", "new");
    ASSERT_TRUE(s->setStringForKeyAndFlush("tarrowick14", "CD"));
    ASSERT_TRUE(s->flush()) << "what was left pending is still written by the next flush";
    s = reopen();
    EXPECT_EQ(s->getStringForKey("tarrowick1"), "new");
    EXPECT_EQ(s->getStringForKey("tarrowick14"), "CD");
}

TEST_F(UserDefaultTest, ValuesThatDoNotFitTheAskedTypeReadAsTheDefault) {
    UserDefault* s = UserDefault::openAt(path_);
    struct Case {
        const char* stored;
        int asInt;
        bool asBool;
    } cases[] = {
        {"42", 42, true /* default */},
        {"-2147483648", INT32_MIN, true},
        {"2147483648", -1, true},
        {"12abc", -1, true},
        {"", -1, true},
        {"true", -1, true},
        {"false", -1, false},
        {"1", 1, true},
        {"0", 0, false},
    };
    for (const Case& c : cases) {
        s->setStringForKey("k", c.stored);
        EXPECT_EQ(s->getIntegerForKey("k", -1), c.asInt) << '"' << c.stored << '"';
        EXPECT_EQ(s->getBoolForKey("k", true), c.asBool) << '"' << c.stored << '"';
    }
    // A null key is refused without harm.
    s->setStringForKey(nullptr, "x");
    EXPECT_FALSE(s->hasKey(nullptr));
    EXPECT_EQ(s->getIntegerForKey(nullptr, 3), 3);
}

TEST_F(UserDefaultTest, TextWithAnyBytesRoundTrips) {
    const std::string odd = std::string("a\0b'\";--\xff", 10);
    UserDefault* s = UserDefault::openAt(path_);
    s->setStringForKey("odd'key", odd);
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(reopen()->getStringForKey("odd'key"), odd);
}

// A store that is not a healthy store of ours is kept aside byte for byte, an empty store
// takes its place, and that one works.
TEST_F(UserDefaultTest, DamagedStoreIsKeptAsideAndAFreshOneIsUsed) {
    const std::string healthy = healthyStoreBytes();
    ASSERT_GT(healthy.size(), 4096u);
    std::string badPage = healthy;
    for (size_t i = 4096 + 8; i < badPage.size(); i += 7) badPage[i] = '\x5a';
    std::string badHeader = healthy;
    badHeader[16] = 0;  // page size 3: no such thing
    badHeader[17] = 3;

    const std::pair<const char*, std::string> cases[] = {
        {"garbage", std::string(3000, '\x7f')},
        {"text", "coins=123\n"},
        {"sqlite header, then garbage", "SQLite format 3" + std::string(1, '\0') + "garbage"},
        {"truncated", healthy.substr(0, 4096)},
        {"damaged table page", badPage},
        {"bad header", badHeader},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        UserDefault::destroyInstance();
        fs::remove(path_ + ".corrupt");
        writeAll(path_, bytes);
        eng::LogCapture log;
        UserDefault* s = UserDefault::openAt(path_);
        EXPECT_TRUE(log.contains("unreadable")) << name;
        EXPECT_FALSE(s->hasKey("coins"));
        EXPECT_TRUE(readAll(path_ + ".corrupt") == bytes) << "the damaged file was not kept";
        s->setIntegerForKey("coins", 5);
        ASSERT_TRUE(s->flush());
        EXPECT_EQ(reopen()->getIntegerForKey("coins"), 5);
    }
}

// The one-row answer of a check pragma on the file at `path`.
std::string checkOf(const std::string& path, const char* pragma) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string answer = "no answer";
    if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return answer;
}

// Damages only the key index of a store: in the index's page, the entry of `key` is made
// to name `other` (same length, so the page stays well formed and in order).
void damageKeyIndex(const std::string& path, const std::string& key, const std::string& other) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type='index'", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const int root = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const int pageSize = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    std::string bytes = readAll(path);
    const std::size_t page = std::size_t(root - 1) * std::size_t(pageSize);
    const std::size_t at = bytes.find(key, page);
    ASSERT_TRUE(at != std::string::npos && at < page + std::size_t(pageSize));
    bytes.replace(at, other.size(), other);
    // A new change counter, so that a connection left open does not keep its cached page.
    uint32_t counter = 0;
    for (int i = 24; i < 28; ++i) counter = counter << 8 | uint8_t(bytes[std::size_t(i)]);
    ++counter;
    for (int i = 0; i < 4; ++i) {
        bytes[std::size_t(27 - i)] = char(counter >> (8 * i));
        bytes[std::size_t(95 - i)] = char(counter >> (8 * i));
    }
    writeAll(path, bytes);
}

TEST_F(UserDefaultTest, ADamagedKeyIndexIsRebuiltKeepingEveryValue) {
    UserDefault* s = UserDefault::openAt(path_);
    for (int i = 1; i <= 9; ++i)
        s->setStringForKey(("tarrowick" + std::to_string(i)).c_str(), "value" + std::to_string(i));
    ASSERT_TRUE(s->flush());
    UserDefault::destroyInstance();
    damageKeyIndex(path_, "tarrowick5", "tarrowick4");
    // What made this damage slip through before: the quick check finds nothing wrong.
    ASSERT_EQ(checkOf(path_, "PRAGMA quick_check"), "ok");
    ASSERT_NE(checkOf(path_, "PRAGMA integrity_check"), "ok");

    eng::LogCapture log;
    s = UserDefault::openAt(path_);
    EXPECT_TRUE(log.contains("was rebuilt and every value kept"));
    EXPECT_FALSE(log.contains("unreadable"));
    EXPECT_FALSE(fs::exists(path_ + ".corrupt"));
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(s->getStringForKey(("tarrowick" + std::to_string(i)).c_str()),
                  "value" + std::to_string(i));
    // The save after the repair lands where the next start looks.
    s->setStringForKey("tarrowick5", "new5");
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(reopen()->getStringForKey("tarrowick5"), "new5");
    EXPECT_EQ(checkOf(path_, "PRAGMA integrity_check"), "ok");
}

TEST_F(UserDefaultTest, ASaveThatDoesNotReadBackReportsFailure) {
    // The index is damaged while the store is open (after its check): a save through it
    // writes a second row for the key, which a look-up would not find.
    UserDefault* s = UserDefault::openAt(path_);
    for (int i = 1; i <= 9; ++i)
        s->setStringForKey(("tarrowick" + std::to_string(i)).c_str(), "value" + std::to_string(i));
    ASSERT_TRUE(s->flush());
    damageKeyIndex(path_, "tarrowick5", "tarrowick4");
    s->setStringForKey("tarrowick5", "new5");
    eng::LogCapture log;
    EXPECT_FALSE(s->flush());
    EXPECT_TRUE(log.contains("does not read back"));
    // The next start mends the file and keeps the newest value of the key.
    s = reopen();
    EXPECT_EQ(s->getStringForKey("tarrowick5"), "new5");
    EXPECT_EQ(s->getStringForKey("tarrowick4"), "value4");
    s->setStringForKey("tarrowick5", "newer5");
    EXPECT_TRUE(s->flush());
    EXPECT_EQ(reopen()->getStringForKey("tarrowick5"), "newer5");
}

// A store SQLite will only read (here: written by a newer format; likewise a read-only
// file or disk) keeps its values readable, and every flush says it failed.
TEST_F(UserDefaultTest, ReadOnlyStoreIsReadAndFlushReportsFailure) {
    std::string bytes = healthyStoreBytes();
    bytes[18] = 9;  // file format write version from the future: read-only for SQLite
    writeAll(path_, bytes);
    UserDefault* s = UserDefault::openAt(path_);
    EXPECT_EQ(s->getIntegerForKey("coins"), 123);
    s->setIntegerForKey("coins", 124);
    eng::LogCapture log;
    EXPECT_FALSE(s->flush());
    EXPECT_TRUE(log.contains("failed"));
    EXPECT_EQ(s->getIntegerForKey("coins"), 123);
    UserDefault::destroyInstance();
    EXPECT_TRUE(readAll(path_) == bytes) << "a read-only store was changed";
    EXPECT_FALSE(fs::exists(path_ + ".corrupt"));
}

TEST_F(UserDefaultTest, SomeoneElsesDatabaseIsNotWrittenInto) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE data(key TEXT PRIMARY KEY, value TEXT);"
                           "CREATE TRIGGER wipe AFTER INSERT ON data BEGIN DELETE FROM data; END;"
                           "INSERT INTO data VALUES('coins','1');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string original = readAll(path_);

    UserDefault* s = UserDefault::openAt(path_);
    s->setIntegerForKey("coins", 9);
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(reopen()->getIntegerForKey("coins"), 9);
    EXPECT_TRUE(readAll(path_ + ".corrupt") == original);
}

TEST_F(UserDefaultTest, AnEarlierDamagedCopyIsNeverOverwritten) {
    writeAll(path_ + ".corrupt", "first");
    writeAll(path_, "second damaged store");
    UserDefault::openAt(path_);
    EXPECT_EQ(readAll(path_ + ".corrupt"), "first");
    EXPECT_EQ(readAll(path_ + ".corrupt.1"), "second damaged store");
}

// A refused save changes nothing: what it carried is dropped, so a later save of other
// keys cannot commit half of the failed one.
TEST_F(UserDefaultTest, RefusedWriteChangesNothing) {
    UserDefault* s = UserDefault::openAt(path_);
    s->setIntegerForKey("coins", 1);
    ASSERT_TRUE(s->flush());

    // Another connection holds the file locked: the disk "refuses" the write.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    s->setIntegerForKey("coins", 2);
    s->setIntegerForKey("jems", 3);
    {
        eng::LogCapture log;
        EXPECT_FALSE(s->flush());
        EXPECT_TRUE(log.contains("flush of 2 value(s)"));
    }
    EXPECT_EQ(s->getIntegerForKey("coins"), 1);
    EXPECT_FALSE(s->hasKey("jems"));
    // One key written alone fails the same way and drops only itself.
    s->setIntegerForKey("revives", 5);
    EXPECT_FALSE(s->setStringForKeyAndFlush("coins", "7"));
    EXPECT_EQ(s->getIntegerForKey("coins"), 1);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    s->setIntegerForKey("stage", 4);
    ASSERT_TRUE(s->flush());
    s = reopen();
    EXPECT_EQ(s->getIntegerForKey("coins"), 1);
    EXPECT_FALSE(s->hasKey("jems"));
    EXPECT_EQ(s->getIntegerForKey("revives"), 5);
    EXPECT_EQ(s->getIntegerForKey("stage"), 4);
}

TEST_F(UserDefaultTest, StoreThatCannotBeOpenedKeepsValuesInMemoryAndSaysSo) {
    writeAll(dir_ / "notadir", "x");
    const std::string path = (dir_ / "notadir" / "UserDefault.sqlite").string();
    eng::LogCapture log;
    UserDefault* s = UserDefault::openAt(path);
    EXPECT_TRUE(log.contains("cannot open the store"));
    s->setIntegerForKey("coins", 4);
    EXPECT_EQ(s->getIntegerForKey("coins"), 4);
    EXPECT_FALSE(s->flush());
    EXPECT_FALSE(fs::exists(path + ".corrupt"));

    s = UserDefault::openAt("");
    s->setIntegerForKey("coins", 4);
    EXPECT_FALSE(s->flush());
}

TEST_F(UserDefaultTest, LivesInTheWritableFolderWhichMayHoldAnOlderXmlForm) {
    eng::FileUtils::getInstance()->setWritablePath(dir_.string());
    UserDefault::destroyInstance();
    EXPECT_FALSE(UserDefault::isXMLFileExist());
    EXPECT_EQ(UserDefault::getInstance()->path(), path_);

    // Reported once: the start that finds it resets the profile; the store then keeps the
    // file aside, so later starts do not reset the profile again.
    UserDefault::destroyInstance();
    writeAll(dir_ / "UserDefault.xml", "<userDefaultRoot/>");
    EXPECT_TRUE(UserDefault::isXMLFileExist());
    UserDefault::getInstance()->setIntegerForKey("coins", 8);
    ASSERT_TRUE(UserDefault::getInstance()->flush());
    UserDefault::destroyInstance();
    EXPECT_FALSE(UserDefault::isXMLFileExist());
    EXPECT_EQ(readAll(dir_ / "UserDefault.xml.old"), "<userDefaultRoot/>");
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("coins"), 8);
}

// A writer process saves a counter under several keys twice and is killed on a chosen disk
// operation: the first round on the first one, the next round on the second, and so on until
// a writer gets through both saves. After every kill the store must open cleanly with all
// keys holding one counter value: the one before the cut save or the one after it.
TEST_F(UserDefaultTest, KillDuringSaveLeavesEitherTheOldOrTheNewState) {
    constexpr int kKeys = 8;
    constexpr int kSaves = 2;
    const auto key = [](int i) { return "tarrowick" + std::to_string(i + 1); };
    {
        UserDefault* s = UserDefault::openAt(path_);
        for (int i = 0; i < kKeys; ++i) s->setIntegerForKey(key(i).c_str(), 0);
        ASSERT_TRUE(s->flush());
        UserDefault::destroyInstance();
    }
    int last = 0;
    int kills = 0, oldState = 0, newState = 0, withJournal = 0;
    bool finished = false;
    for (int killAt = 1; killAt <= 200 && !finished; ++killAt) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (killingvfs::install(killAt) != SQLITE_OK) _exit(5);
            UserDefault* s = UserDefault::openAt(path_);
            const int counter = s->getIntegerForKey(key(0).c_str(), -1);
            for (int n = 1; n <= kSaves; ++n) {
                for (int i = 0; i < kKeys; ++i) s->setIntegerForKey(key(i).c_str(), counter + n);
                if (!s->flush()) _exit(3);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "kill at " << killAt;
            finished = true;
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            ++kills;
            if (fs::exists(path_ + "-journal")) ++withJournal;
        }

        eng::LogCapture log;
        UserDefault* s = UserDefault::openAt(path_);
        ASSERT_FALSE(log.contains("unreadable")) << "kill at " << killAt;
        ASSERT_FALSE(log.contains("damaged")) << "kill at " << killAt;
        const int value = s->getIntegerForKey(key(0).c_str(), -1);
        for (int i = 1; i < kKeys; ++i)
            ASSERT_EQ(s->getIntegerForKey(key(i).c_str(), -1), value) << "kill at " << killAt;
        if (finished) {
            EXPECT_EQ(value, last + kSaves);
        } else {
            ASSERT_GE(value, last) << "kill at " << killAt;
            ASSERT_LE(value, last + kSaves) << "kill at " << killAt;
            ++(value == last ? oldState : newState);
        }
        last = value;
        UserDefault::destroyInstance();
    }
    EXPECT_TRUE(finished) << "the writer never got through its saves";
    EXPECT_FALSE(fs::exists(path_ + ".corrupt"));
    // The walk cut saves both before and after their commit, and in the middle of one.
    EXPECT_GT(oldState, 0);
    EXPECT_GT(newState, 0);
    EXPECT_GT(withJournal, 0);
    RecordProperty("kills", kills);
}

}  // namespace
