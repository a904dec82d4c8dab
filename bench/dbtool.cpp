// Cost of one item/progress database operation (open, statement(s), close) and of one profile
// save, as median and 99th percentile over many runs, in a temporary writable folder.
//   bench_dbtool [runs]      (default 2000)
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "DBTool.h"
#include "UserData.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "BenchHelp.h"

namespace {

// Times each call of op on its own and passes the run number, so that the work can vary from run
// to run. It needs at least one run, since the median is read without a check for an empty list;
// main() asks for 10 or more. With 2000 runs the p99 is element 1980 of the sorted times; with 10
// it is element 9, the slowest.
void report(const char* what, int runs, const std::function<void(int)>& op) {
    std::vector<double> us;
    us.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        op(i);
        const auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(us.begin(), us.end());
    const double median = us[us.size() / 2];
    const double p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    std::printf("%-48s runs %6d  median %9.1f us  p99 %9.1f us\n", what, runs, median, p99);
}

}  // namespace

int main(int argc, char** argv) {
    if (answerHelp(argc, argv,
    "usage: bench_dbtool [runs]\n"
    "  runs   database operations and profile saves timed (default 2000, at least 10)\n"))
        return 0;
    const int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    // mkdtemp() replaces the X's inside this string, so the slash can only be added after it has
    // run.
    std::string dir = std::filesystem::temp_directory_path().string() + "/veg-bench-XXXXXX";
    if (!::mkdtemp(dir.data())) return 1;
    dir += "/";
    eng::Log::setQuiet(true);
    eng::FileUtils::getInstance()->setWritablePath(dir);

    std::ifstream in(std::string(VEG_SOURCE_DIR) + "/assets/db/vegetable_db.sql");
    std::stringstream sql;
    sql << in.rdbuf();
    sqlite3* db = nullptr;
    sqlite3_open((dir + DBTool::kFileName).c_str(), &db);
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "cannot build the database: %s\n", msg ? msg : "?");
        return 1;
    }
    // Closed before DBTool starts, so that no second connection is open on the file while the
    // operations are timed.
    sqlite3_close(db);

    DBTool* tool = DBTool::getdata();
    std::printf("temporary folder %s (%s)\n", dir.c_str(), "SQLite " SQLITE_VERSION);
    // The mission number cycles through 101 to 106: run 7 reads mission 102.
    report("DBTool::getStateOfMission (one read)", runs,
           [&](int i) { (void)tool->getStateOfMission(101 + i % 6); });
    report("DBTool::getAllStateOfvegetableArray (15 rows)", runs,
           [&](int) { (void)tool->getAllStateOfvegetableArray(); });
    // Stars cycle through 0 to 3 while the missions cycle through six, so the rows keep receiving
    // changed values.
    report("DBTool::updateMission_star (one update)", runs,
           [&](int i) { tool->updateMission_star(101 + i % 6, i % 4); });
    report("DBTool::updateGangplank_UseState (two, one txn)", runs, [&](int i) {
        tool->updateGangplank_UseState({1 + i % 8, 0, 1});
    });
    DBTool::shareddatarelease();

    eng::UserDefault::openAt(dir + "UserDefault.sqlite");
    UserData::writeDefaults();
    UserData* profile = UserData::getData();
    // coins differs in every run, so no save repeats the profile written by the one before.
    report("UserData::saveData (11 keys + 2 digests)", runs, [&](int i) {
        profile->coins = 100 + i;
        profile->jems = i % 50;
        profile->saveData();
    });
    // The profile and its store are let go before their folder is deleted. The error_code form of
    // remove_all() doesn't throw when a file can't be removed.
    UserData::releaseShare();
    eng::UserDefault::destroyInstance();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
