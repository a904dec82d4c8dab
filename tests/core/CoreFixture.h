// Shared set-up of the application-core tests: a fresh temporary writable folder with its own
// settings store for every test, the shipped database built from its SQL source, and clean
// process-wide objects before and after.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DBTool.h"
#include "UserData.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "harness/TempDir.h"

namespace coretest {

inline std::string makeTempDir(const char* tag) {
    return vt::makeTempDir(std::string("veg-") + tag + "-");
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs SQL text through the sqlite3 C API into a new database file; the error text or "".
inline std::string runSqlInto(const std::string& dbPath, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "open failed";
    } else {
        char* msg = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK)
            error = msg ? msg : "exec failed";
        sqlite3_free(msg);
    }
    sqlite3_close(db);
    return error;
}

inline std::string shippedSql() {
    return readText(std::string(VEG_SOURCE_DIR) + "/assets/db/vegetable_db.sql");
}

// A temporary writable folder and settings store per test.
class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = makeTempDir("core");
        ASSERT_FALSE(dir_.empty());
        eng::Log::setQuiet(true);
        UserData::releaseShare();
        DBTool::shareddatarelease();
        eng::FileUtils::getInstance()->setWritablePath(dir_);
        eng::UserDefault::openAt(storePath());
    }
    void TearDown() override {
        UserData::releaseShare();
        DBTool::shareddatarelease();
        eng::UserDefault::destroyInstance();
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
        eng::Log::setQuiet(false);
    }

    std::string storePath() const { return dir_ + "UserDefault.sqlite"; }
    std::string dbPath() const { return dir_ + DBTool::kFileName; }

    // The shipped database, as the game finds it in its writable folder after the first start.
    void installShippedDatabase() {
        const std::string sql = shippedSql();
        ASSERT_FALSE(sql.empty());
        ASSERT_EQ(runSqlInto(dbPath(), sql), "");
    }

    // As if the game stopped and started again: the store is read afresh from its file.
    void restartStore() {
        UserData::releaseShare();
        eng::UserDefault::openAt(storePath());
    }

    std::string dir_;
};

}  // namespace coretest
