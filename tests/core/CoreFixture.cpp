// The application-core tests' set-up (CoreFixture.h).
#include "CoreFixture.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DBTool.h"
#include "UserData.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "harness/TempDir.h"

namespace coretest {

std::string makeTempDir(const char* tag) {
    return vt::makeTempDir(std::string("veg-") + tag + "-");
}

// A file that cannot be opened reads as "", the same as an empty one, so callers must check.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string runSqlInto(const std::string& dbPath, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message; it is null only
        // when memory ran out.
        error = db ? sqlite3_errmsg(db) : "open failed";
    } else {
        char* msg = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK)
            error = msg ? msg : "exec failed";
        sqlite3_free(msg);
    }
    // Needed after a failed open too; the error text is already copied, and closing null does
    // nothing.
    sqlite3_close(db);
    return error;
}

std::string shippedSql() {
    return readText(std::string(VEG_SOURCE_DIR) + "/assets/db/vegetable_db.sql");
}

void CoreTest::SetUp() {
    dir_ = makeTempDir("core");
    ASSERT_FALSE(dir_.empty());
    eng::Log::setQuiet(true);
    // Drops objects left by an earlier test before the paths move to the new folder.
    UserData::releaseShare();
    DBTool::shareddatarelease();
    eng::FileUtils::getInstance()->setWritablePath(dir_);
    eng::UserDefault::openAt(storePath());
}

void CoreTest::TearDown() {
    UserData::releaseShare();
    DBTool::shareddatarelease();
    eng::UserDefault::destroyInstance();
    std::error_code ec;
    // Restores the owner's rights in case a test narrowed them; with ec, failures here don't
    // throw.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
    eng::Log::setQuiet(false);
}

std::string CoreTest::dbPath() const {
    // No separator is added, so dir_ must end in one.
    return dir_ + DBTool::kFileName;
}

void CoreTest::installShippedDatabase() {
    const std::string sql = shippedSql();
    // A fatal failure leaves only this function; the calling SetUp carries on.
    ASSERT_FALSE(sql.empty());
    ASSERT_EQ(runSqlInto(dbPath(), sql), "");
}

void CoreTest::restartStore() {
    UserData::releaseShare();
    // Files in dir_ and the DBTool instance are left alone.
    eng::UserDefault::openAt(storePath());
}

}  // namespace coretest
