// Shared set-up of the application-core tests: a fresh temporary writable folder with its own
// settings store for every test, the shipped database built from its SQL source, and clean
// process-wide objects before and after. Compiled once (CoreFixture.cpp).
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace coretest {

std::string makeTempDir(const char* tag);

std::string readText(const std::string& path);

// Runs SQL text through the sqlite3 C API into a new database file; the error text or "".
std::string runSqlInto(const std::string& dbPath, const std::string& sql);

std::string shippedSql();

// A temporary writable folder and settings store per test.
class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string storePath() const { return dir_ + "UserDefault.sqlite"; }
    std::string dbPath() const;

    // The shipped database, as the game finds it in its writable folder after the first start.
    void installShippedDatabase();

    // As if the game stopped and started again: the store is read afresh from its file.
    void restartStore();

    std::string dir_;
};

}  // namespace coretest
