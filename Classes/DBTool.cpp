// The item and progress database. Statements are formatted from integers only, so nothing
// from outside ever becomes SQL text. The file is opened without SQLITE_OPEN_CREATE: a
// database that vanished while the game runs must not be replaced by an empty file, since the
// next start would then find "a database" and never copy the shipped one again. Reads give
// 0 or an empty list on any failure; updates report through one log line. The two-statement
// board updates run inside one transaction, so a failure can never leave no board (or two
// boards) in use.
#include "DBTool.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "GangPlankSprite.h"
#include "UserData.h"
#include "VegetableSprite.h"
#include "ballSprite.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PersistentFolder.h"

namespace {

// Made on the first getdata and destroyed by shareddatarelease, together with the lists that the
// getters return by reference.
std::unique_ptr<DBTool> gTool;

// How long an open waits for a lock another connection holds (a write in progress).
constexpr int kBusyTimeoutMs = 1000;

// Every statement of this file fits with room to spare.
constexpr std::size_t kStatementSize = 256;

// Carries the text by value, so a formatted statement can be returned, kept in a local and pointed
// to without any allocation.
struct Statement {
    char text[kStatementSize] = {};
};

// The attribute lets the compiler check the arguments against the format string.
Statement format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
Statement format(const char* fmt, ...) {
    Statement s;
    va_list args;
    va_start(args, fmt);
    // A text that did not fit would be cut at the buffer's end and still be terminated, so a
    // longer statement needs a larger kStatementSize.
    std::vsnprintf(s.text, sizeof s.text, fmt, args);
    va_end(args);
    return s;
}

// One connection for one operation; closed on every path out.
class Connection {
  public:
    Connection() {
        const std::string path = getDataFileUtils(DBTool::kFileName);
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // SQLite usually supplies a handle even when opening fails, and the message belongs to
            // it. It is copied before the handle is closed; closing a null handle does nothing.
            error_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        // The file sits in a folder the player can reach: no code stored in it may run.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        // These switches belong to the connection and are not stored in the file, so each new
        // connection sets them again before its first statement.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    }
    ~Connection() {
        // Statements must be finalized before this runs, because sqlite3_close refuses to close a
        // connection that still has some.
        if (db_) sqlite3_close(db_);
    }
    // A copy would close the same handle twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* get() const { return db_; }
    const std::string& openError() const { return error_; }

    // Plain execution; the database's message on failure.
    bool exec(const char* sql, std::string& error) {
        char* msg = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
        if (rc == SQLITE_OK) return true;
        // SQLite may fail without supplying a message; the general text for the code is used then.
        // A supplied message is allocated by SQLite and must be freed with sqlite3_free, which
        // accepts null.
        error = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return false;
    }

  private:
    sqlite3* db_ = nullptr;
    std::string error_;
};

// Runs the statements as one transaction (a single one on its own); logs the format that
// goes with the statement that failed, with the database's message.
struct LoggedStatement {
    Statement sql;
    const char* logFormat;
};

bool runUpdate(const std::vector<LoggedStatement>& statements) {
    if (statements.empty()) return true;
    Connection db;
    std::string error;
    const char* logFormat = statements.front().logFormat;
    bool ok = db.get() != nullptr;
    if (!ok) error = db.openError();
    const bool grouped = statements.size() > 1;
    if (ok && grouped) ok = db.exec("BEGIN IMMEDIATE;", error);
    for (const LoggedStatement& s : statements) {
        if (!ok) break;
        logFormat = s.logFormat;
        ok = db.exec(s.sql.text, error);
    }
    if (ok && grouped) ok = db.exec("COMMIT;", error);
    if (!ok) {
        if (grouped && db.get() && !sqlite3_get_autocommit(db.get())) {
            std::string ignored;
            db.exec("ROLLBACK;", ignored);
        }
        ENG_LOG(logFormat, error.c_str());
        return false;
    }
    eng::PersistentFolder::saved();
    return true;
}

using Kind = DBTool::Change::Kind;

// One row per kind of change: its letter in the text form and its operation's log line.
struct ChangeKind {
    Kind kind;
    char letter;
    const char* logFormat;
};
constexpr ChangeKind kChangeKinds[] = {
    {Kind::Vegetable, 'v', "Fun[DBTool::updateVegetable_state] Run Error! Msg=%s"},
    {Kind::Props, 'p', "Fun[DBTool::updateProps_state] Run Error! Msg=%s"},
    {Kind::GangplankUse, 'g', "Fun[DBTool::updateGangplank_UseState] Run Error! Msg=%s"},
    {Kind::GangplankSpent, 's', "Fun[DBTool::updateGangplank_BuyState] Run Error! Msg=%s"},
    {Kind::MissionLock, 'l', "Fun[DBTool::updateMission_lock] Run Error! Msg=%s"},
    {Kind::MissionStar, 't', "Fun[DBTool::updateMission_star] Run Error! Msg=%s"},
    {Kind::MissionBestScore, 'b', "Fun[DBTool::updateMission_bestScore] Run Error! Msg=%s"},
    {Kind::MissionReward, 'r', "Fun[DBTool::updateMission_reward] Run Error! Msg=%s"},
};

const ChangeKind& kindOf(Kind kind) {
    for (const ChangeKind& k : kChangeKinds)
        if (k.kind == kind) return k;
    return kChangeKinds[0];
}

// The statements of one change, as the update operations have always written them.
void statementsOf(const DBTool::Change& c, std::vector<LoggedStatement>& out) {
    const char* log = kindOf(c.kind).logFormat;
    auto add = [&](const Statement& s) { out.push_back({s, log}); };
    switch (c.kind) {
        case Kind::Vegetable:
            add(c.b == 1
                    ? format("update vegetables_info set is_open=%d where id=%d;", c.a, c.id)
                    : format("update vegetables_info set is_open=1,is_buy=1 where id=%d;", c.id));
            break;
        case Kind::Props:
            add(c.b == 1 ? format("update props_info set is_open=%d where id=%d;", c.a, c.id)
                         : format("update props_info set is_open=1,is_buy=1 where id=%d;", c.id));
            break;
        case Kind::GangplankUse:
            if (c.b != 1) break;
            add(format("update gangplank_info set is_open=1,is_buy=1 where id==%d;", c.id));
            add(format("update gangplank_info set is_open=0 where id!=%d;", c.id));
            break;
        case Kind::GangplankSpent:
            add(format("update gangplank_info set is_buy=0,is_open=0 where id==%d;", c.id));
            add(format("update gangplank_info set is_open=1 where id==%d;", 1));
            break;
        case Kind::MissionLock:
            add(format("update mission_lock set mission_lock=1 where mission_id=%d;", c.id));
            break;
        case Kind::MissionStar:
            add(format("update mission_lock set mission_star=%d where mission_id=%d;", c.a, c.id));
            break;
        case Kind::MissionBestScore:
            add(format("update mission_lock set mission_bestScore=%d where mission_id=%d;", c.a,
                       c.id));
            break;
        case Kind::MissionReward:
            add(format("update mission_lock set mission_reward=%d where mission_id=%d;", c.a,
                       c.id));
            break;
    }
}

bool applyChanges(const std::vector<DBTool::Change>& changes) {
    std::vector<LoggedStatement> statements;
    for (const DBTool::Change& c : changes) statementsOf(c, statements);
    return runUpdate(statements);
}

// Steps through every row of one statement; a file or statement that fails gives no rows.
template <class OnRow>
void readRows(const Statement& sql, OnRow onRow) {
    // Declared before the statement and destroyed at the end of the function, after the finalize
    // call, which is the order SQLite needs.
    Connection db;
    if (!db.get()) return;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.text, -1, &stmt, nullptr) != SQLITE_OK) return;
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) onRow(stmt);
    // The loop ends the same way after the last row and after an error, so rows delivered before
    // an error are kept.
    sqlite3_finalize(stmt);
}

// The first column of the last row; 0 when there is none.
int readValue(const Statement& sql) {
    // A missing row, a NULL column and a failed read all give 0; callers cannot tell them apart.
    int value = 0;
    readRows(sql, [&](sqlite3_stmt* stmt) { value = sqlite3_column_int(stmt, 0); });
    return value;
}

// Fills records by column position, so the query must select id, is_open, is_buy in that order.
// Rows are appended and `out` is not cleared here.
template <class Record>
void readList(const Statement& sql, std::vector<Record>& out) {
    readRows(sql, [&](sqlite3_stmt* stmt) {
        Record r;
        r.id = sqlite3_column_int(stmt, 0);
        r.is_open = sqlite3_column_int(stmt, 1);
        r.is_buy = sqlite3_column_int(stmt, 2);
        out.push_back(r);
    });
}

}  // namespace

namespace {

// What this class reads: every table with the columns its statements name.
struct TableColumns {
    // The names are compared exactly, including case.
    const char* table;
    std::initializer_list<const char*> columns;
};
// problemOf checks a file against this list. A statement that uses a new table or column needs an
// entry here too, otherwise a file without it passes the check and its reads just give 0 or an
// empty list.
const TableColumns kSchema[] = {
    {"vegetables_info", {"id", "is_open", "is_buy"}},
    {"gangplank_info", {"id", "is_open", "is_buy"}},
    {"props_info", {"id", "is_open", "is_buy"}},
    {"mission_lock",
     {"mission_id", "mission_lock", "mission_star", "mission_bestScore", "mission_reward"}},
    {"numOfMission", {"mission_id", "mission_num"}},
};

// The text belongs to the statement and is valid only until its next step or finalize, so it is
// copied. NULL becomes an empty string, as std::string cannot be built from a null pointer.
std::string firstColumn(sqlite3_stmt* stmt) {
    const unsigned char* t = sqlite3_column_text(stmt, 0);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// Keeps `path` under a free ".corrupt" name beside it; the name used, or "" when it failed.
std::string keepAside(const std::string& path) {
    namespace fs = std::filesystem;
    // Numbers are tried in turn: if ".corrupt" and ".corrupt.1" are taken, ".corrupt.2" is used.
    // symlink_status looks at the link itself, so a link pointing nowhere also counts as taken.
    // The search stops at 999.
    std::string target = path + ".corrupt";
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)) && n < 1000; ++n)
        target = path + ".corrupt." + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        ENG_LOG("DBTool: cannot keep %s aside: %s", path.c_str(), ec.message().c_str());
        return "";
    }
    // SQLite's side files must move along. Left behind, they could be taken for those of the fresh
    // copy and be applied to it. A failure here does not change the result, since the database
    // itself has already moved.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (!fs::exists(fs::symlink_status(path + suffix, ec))) continue;
        fs::rename(path + suffix, target + suffix, ec);
    }
    return target;
}

// Why an open database cannot serve the game (empty when it can); closes it.
std::string problemOfOpened(sqlite3* db) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    std::string problem;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db);
    } else {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW)
            problem = sqlite3_errmsg(db);
        else if (firstColumn(stmt) != "ok")
            problem = "integrity check: " + firstColumn(stmt);
    }
    sqlite3_finalize(stmt);
    // The columns of every table in one statement (table names as SQLite matches them, in
    // any case): compiling a statement costs as much as checking so small a file.
    std::map<std::string, std::vector<std::string>> columns;
    stmt = nullptr;
    if (problem.empty() &&
        sqlite3_prepare_v2(db,
                           "select lower(m.name), p.name from sqlite_master m, "
                           "pragma_table_info(m.name) p where m.type in ('table', 'view');",
                           -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* column = sqlite3_column_text(stmt, 1);
            columns[firstColumn(stmt)].push_back(column ? reinterpret_cast<const char*>(column)
                                                        : "");
        }
    sqlite3_finalize(stmt);
    for (const TableColumns& t : kSchema) {
        if (!problem.empty()) break;
        std::string table = t.table;
        std::transform(table.begin(), table.end(), table.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        const std::vector<std::string>& have = columns[table];
        if (have.empty()) {
            problem = std::string("no table ") + t.table;
            break;
        }
        for (const char* column : t.columns)
            if (std::find(have.begin(), have.end(), column) == have.end()) {
                problem = std::string("no column ") + t.table + "." + column;
                break;
            }
    }
    sqlite3_close(db);
    return problem;
}
}  // namespace

std::string DBTool::problemOf(const std::string& path) {
    // Read-write, as the game opens it: a write killed half way leaves a hot journal that
    // only a connection allowed to write can roll back. A read-only one reports an error
    // for it, and a sound file would be set aside. A file the game may not write is still
    // checked, read-only.
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
        rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    if (rc != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return why;
    }
    return problemOfOpened(db);
}

std::string DBTool::problemOfShipped(const std::vector<uint8_t>& bytes) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open a database in memory";
    }
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    if (!copy && !bytes.empty()) {
        sqlite3_close(db);
        return "out of memory";
    }
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    const int rc = sqlite3_deserialize(
        db, "main", copy, sqlite3_int64(bytes.size()), sqlite3_int64(bytes.size()),
        SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return "not a database";
    }
    return problemOfOpened(db);
}

namespace {

// The progress a database file holds, as the changes that would write it into another one;
// rows of a table that cannot be read are left out (the rows read before the failure stay).
std::vector<DBTool::Change> progressIn(const std::string& path) {
    using Kind = DBTool::Change::Kind;
    std::vector<DBTool::Change> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    auto each = [&](const char* sql, auto onRow) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW) onRow(stmt);
        sqlite3_finalize(stmt);
    };
    auto col = [](sqlite3_stmt* stmt, int i) { return sqlite3_column_int(stmt, i); };
    each(
        "select mission_id,mission_lock,mission_star,mission_bestScore,mission_reward from "
        "mission_lock order by mission_id;",
        [&](sqlite3_stmt* r) {
            const int id = col(r, 0);
            if (col(r, 1) == 1) out.push_back({Kind::MissionLock, id, 0, 0});
            out.push_back({Kind::MissionStar, id, std::clamp(col(r, 2), 0, 3), 0});
            out.push_back({Kind::MissionBestScore, id, std::max(col(r, 3), 0), 0});
            out.push_back({Kind::MissionReward, id, col(r, 4) == 1 ? 1 : 0, 0});
        });
    // Owned items: bought, then chosen or not; the board in use comes last.
    for (auto [table, kind] :
         {std::pair{"vegetables_info", Kind::Vegetable}, std::pair{"props_info", Kind::Props}}) {
        const Statement sql = format("select id,is_open,is_buy from %s order by id;", table);
        each(sql.text, [&, kind = kind](sqlite3_stmt* r) {
            if (col(r, 2) != 1) return;
            out.push_back({kind, col(r, 0), 0, 0});
            out.push_back({kind, col(r, 0), col(r, 1) == 1 ? 1 : 0, 1});
        });
    }
    int inUse = 0;
    each("select id,is_open,is_buy from gangplank_info order by id;", [&](sqlite3_stmt* r) {
        if (col(r, 2) != 1) return;
        if (col(r, 1) == 1) inUse = col(r, 0);
        out.push_back({Kind::GangplankUse, col(r, 0), 1, 1});
    });
    if (inUse > 0) out.push_back({Kind::GangplankUse, inUse, 1, 1});
    sqlite3_close(db);
    return out;
}

}  // namespace

namespace {
DBTool::CheckAhead* gCheckAhead = nullptr;  // the one the launcher holds, if any
}  // namespace

DBTool::CheckAhead::CheckAhead() : path_(getDataFileUtils(kFileName)) {
    gCheckAhead = this;
    try {
        worker_ = std::thread([this] { check(); });
    } catch (const std::system_error&) {
        // No thread: ensureSoundCopy checks the file itself.
    }
}

DBTool::CheckAhead::~CheckAhead() {
    if (worker_.joinable()) worker_.join();
    if (gCheckAhead == this) gCheckAhead = nullptr;
}

void DBTool::CheckAhead::check() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (checked_) return;
    checked_ = true;
    // A missing copy is installed by ensureSoundCopy, which sees it missing too.
    struct stat st {};
    found_ = ::stat(path_.c_str(), &st) == 0;
    if (found_) problem_ = problemOf(path_);
}

bool DBTool::ensureSoundCopy() {
    if (!UserData::isExistFile(kFileName)) return installShipped("");
    const std::string path = getDataFileUtils(kFileName);
    // Copies made by older versions were open to every local user.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        ::chmod(path.c_str(), st.st_mode & 0700);
    std::string problem;
    if (CheckAhead* ahead = gCheckAhead; ahead && ahead->path_ == path) {
        gCheckAhead = nullptr;  // one answer, for this start
        ahead->check();
        const std::lock_guard<std::mutex> lock(ahead->mutex_);
        problem = ahead->found_ ? ahead->problem_ : problemOf(path);
    } else {
        problem = problemOf(path);
    }
    if (problem.empty()) return true;
    const std::string kept = keepAside(path);
    if (kept.empty()) return false;
    ENG_LOG(
        "DBTool: %s cannot serve the game (%s); it is kept as %s and the shipped one is "
        "copied again",
        path.c_str(), problem.c_str(), kept.c_str());
    return installShipped(kept);
}

bool DBTool::copyShipped() {
    // Checked before it is copied: a damaged shipped database would give a world map with
    // nothing to play. The game then says what is missing instead.
    std::vector<uint8_t> shipped;
    if (eng::FileUtils::getInstance()->getFileData(kFileName, shipped)) {
        const std::string problem = problemOfShipped(shipped);
        if (!problem.empty()) {
            ENG_LOG("DBTool: the shipped %s cannot serve the game (%s); it is not copied",
                    kFileName, problem.c_str());
            return false;
        }
    }
    return UserData::copyData(kFileName);
}

bool DBTool::installShipped(const std::string& damaged) {
    if (!copyShipped()) return false;
    // What the damaged copy still shows of the progress comes back, and the chests the
    // profile says were paid are marked paid whatever the copy showed: a database set up
    // again must never pay a chest twice.
    std::vector<Change> changes;
    if (!damaged.empty()) {
        const std::vector<Change> shipped = progressIn(getDataFileUtils(kFileName));
        for (const Change& c : progressIn(damaged))
            if (std::find(shipped.begin(), shipped.end(), c) == shipped.end()) changes.push_back(c);
    }
    for (int id : UserData::chestsTaken())
        changes.push_back({Change::Kind::MissionReward, id, 1, 0});
    if (changes.empty()) return true;
    if (getdata()->apply(changes)) {
        ENG_LOG("DBTool: %zu value(s) of the progress are carried into the new copy",
                changes.size());
        return true;
    }
    // The chests still pay once: the win layer asks the profile as well.
    ENG_LOG("DBTool: the progress cannot be written into the new copy yet");
    return true;
}

template <class Record>
void DBTool::keepKnownKinds(std::vector<Record>& list, const char* table, int lastKind,
                            int fallbackId) {
    // Compacts the list in place. `kept` never runs ahead of the row being read, so a write cannot
    // destroy a row not yet looked at. With lastKind 10, ids 3, 99, 5 become 3, 5 and one is
    // dropped.
    std::size_t kept = 0, dropped = 0;
    for (const Record& r : list) {
        if (r.id >= 1 && r.id <= lastKind) {
            list[kept++] = r;
            continue;
        }
        ENG_LOG("DBTool: %s names kind %d, which the game does not have; the row is left out",
                table, r.id);
        ++dropped;
    }
    list.resize(kept);
    // The fallback steps in only when there were rows and all of them were invalid. A list that
    // was empty from the start, for instance after a failed read, stays empty, and a `fallbackId`
    // of 0 turns the fallback off.
    if (list.empty() && dropped > 0 && fallbackId > 0) {
        ENG_LOG("DBTool: nothing valid in use in %s; kind %d is used", table, fallbackId);
        // The substitute is marked in use and bought, like the rows the in-use queries select. It
        // exists in this list only; the database is not changed.
        list.push_back(Record{fallbackId, 1, 1});
    }
}

// No separator is added between folder and name, so the writable path has to end with one. A null
// name gives the folder itself.
std::string getDataFileUtils(const char* name) {
    return eng::FileUtils::getInstance()->getWritablePath() + (name ? name : "");
}

DBTool* DBTool::getdata() {
    if (!gTool) gTool.reset(new DBTool());
    return gTool.get();
}

// References obtained from the list getters are invalid after this; the next getdata makes a new
// object with empty lists.
void DBTool::shareddatarelease() {
    gTool.reset();
}

// --- items ---------------------------------------------------------------------------------

bool DBTool::apply(const std::vector<Change>& changes) {
    return applyChanges(changes);
}

std::string DBTool::encode(const std::vector<Change>& changes) {
    std::string text;
    for (const Change& c : changes) {
        if (!text.empty()) text += ';';
        text += kindOf(c.kind).letter;
        for (int v : {c.id, c.a, c.b}) text += ' ' + std::to_string(v);
    }
    return text;
}

bool DBTool::decode(const std::string& text, std::vector<Change>& out) {
    out.clear();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(';', at), text.size());
        const std::string part = text.substr(at, end - at);
        at = end + 1;
        const ChangeKind* kind = nullptr;
        for (const ChangeKind& k : kChangeKinds)
            if (!part.empty() && part[0] == k.letter) kind = &k;
        long values[3] = {};
        const char* p = part.c_str() + 1;
        for (long& v : values) {
            if (!kind || p[0] != ' ' ||
                !(std::isdigit(static_cast<unsigned char>(p[1])) || p[1] == '-'))
                return false;
            char* next = nullptr;
            errno = 0;
            v = std::strtol(p + 1, &next, 10);
            if (next == p + 1 || errno != 0 || v < INT_MIN || v > INT_MAX) return false;
            p = next;
        }
        if (!kind || *p != '\0') return false;
        out.push_back({kind->kind, static_cast<int>(values[0]), static_cast<int>(values[1]),
                       static_cast<int>(values[2])});
    }
    return !text.empty() && text.back() != ';';
}

void DBTool::updateVegetable_BuyState(const Vegetable& v) {
    applyChanges({{Change::Kind::Vegetable, v.id, v.is_open, v.is_buy}});
}

void DBTool::updateProps_BuyState(const PropsBall& p) {
    applyChanges({{Change::Kind::Props, p.id, p.is_open, p.is_buy}});
}

void DBTool::updateGangplank_UseState(const Gangplank& g) {
    applyChanges({{Change::Kind::GangplankUse, g.id, g.is_open, g.is_buy}});
}

void DBTool::updateGangplank_BuyState(int id) {
    applyChanges({{Change::Kind::GangplankSpent, id, 0, 0}});
}

// --- mission progress ----------------------------------------------------------------------

int DBTool::readStateOfMissionFromDB(int missionId) {
    // An unknown mission and a failed read both give 0, the same as a stored 0.
    return readValue(
        format("select mission_lock from mission_lock where mission_id=%d;", missionId));
}
int DBTool::getStateOfMission(int missionId) {
    return readStateOfMissionFromDB(missionId);
}

void DBTool::updateMission_lock(int missionId) {
    applyChanges({{Change::Kind::MissionLock, missionId, 0, 0}});
}

int DBTool::readStarOfMissionFromDB(int missionId) {
    return readValue(
        format("select mission_star from mission_lock where mission_id=%d;", missionId));
}
int DBTool::getStarOfMission(int missionId) {
    return readStarOfMissionFromDB(missionId);
}

void DBTool::updateMission_star(int missionId, int star) {
    applyChanges({{Change::Kind::MissionStar, missionId, star, 0}});
}

int DBTool::readBestScoreOfMission(int missionId) {
    return readValue(
        format("select mission_bestScore from mission_lock where mission_id=%d;", missionId));
}
int DBTool::getBestScoreOfMission(int missionId) {
    return readBestScoreOfMission(missionId);
}

void DBTool::updateMission_bestScore(int missionId, int score) {
    applyChanges({{Change::Kind::MissionBestScore, missionId, score, 0}});
}

int DBTool::readRewardOfMission(int missionId) {
    return readValue(
        format("select mission_reward from mission_lock where mission_id=%d;", missionId));
}
int DBTool::getRewardOfMission(int missionId) {
    return readRewardOfMission(missionId);
}

void DBTool::updateMission_reward(int missionId, int reward) {
    applyChanges({{Change::Kind::MissionReward, missionId, reward, 0}});
}

int DBTool::getNumOfMission(int levelNumber) {
    // Reads another table than the progress functions, though its key column is also called
    // mission_id; 0 means there is no row or the read failed.
    return readValue(
        format("select mission_num from numOfMission where mission_id=%d;", levelNumber));
}

// --- item lists ----------------------------------------------------------------------------

void DBTool::readAllStateOfvegetableFromDB() {
    // Appends to the member list, so the caller clears it first. A fallback of 0 means no kind is
    // invented when listing everything.
    readList(format("select id,is_open,is_buy from vegetables_info;"), vegetables_);
    keepKnownKinds(vegetables_, "vegetables_info", VegetableSprite::kLastKind, 0);
}
void DBTool::readStateOfvegetableFromDB() {
    // Takes only rows that are both bought and in use. If all of them are unknown kinds,
    // VEGETABLE_1 stands in.
    readList(format("select id,is_open,is_buy from vegetables_info where is_open=1 and is_buy=1;"),
             vegetables_);
    keepKnownKinds(vegetables_, "vegetables_info", VegetableSprite::kLastKind, VEGETABLE_1);
}
void DBTool::readAllStateOfgangplankFromDB() {
    readList(format("select id,is_open,is_buy from gangplank_info;"), gangplanks_);
    keepKnownKinds(gangplanks_, "gangplank_info", GangPlankSprite::kLastKind, 0);
}
void DBTool::readStateOfgangplankFromDB() {
    // As with vegetables, GANGPLANK_1 stands in when rows were found but none names a known board.
    readList(format("select id,is_open,is_buy from gangplank_info where is_open=1 and is_buy=1;"),
             gangplanks_);
    keepKnownKinds(gangplanks_, "gangplank_info", GangPlankSprite::kLastKind, GANGPLANK_1);
}
void DBTool::readAllStateOfpropsFromDB() {
    readList(format("select id,is_open,is_buy from props_info;"), props_);
    keepKnownKinds(props_, "props_info", ballSprite::kLastKind, 0);
}
void DBTool::readStateOfpropsFromDB() {
    readList(format("select id,is_open,is_buy from props_info where is_open=1 and is_buy=1;"),
             props_);
    // No fallback even for the props in use, so callers must be ready for an empty list.
    keepKnownKinds(props_, "props_info", ballSprite::kLastKind, 0);
}

// The reference points to a member that getStateOfvegetableArray also fills, so the next call of
// either getter replaces its contents. A caller that needs both lists, or keeps one while calling
// again, has to copy it. The database is read anew each time.
const std::vector<Vegetable>& DBTool::getAllStateOfvegetableArray() {
    vegetables_.clear();
    readAllStateOfvegetableFromDB();
    return vegetables_;
}
const std::vector<Vegetable>& DBTool::getStateOfvegetableArray() {
    // Clearing first matters because the read only appends; without it the rows of the previous
    // call would remain and appear twice.
    vegetables_.clear();
    readStateOfvegetableFromDB();
    return vegetables_;
}
// Shares gangplanks_ with getStateOfgangplankArray, so the two results cannot be held by reference
// at the same time.
const std::vector<Gangplank>& DBTool::getAllStateOfgangplankArray() {
    gangplanks_.clear();
    readAllStateOfgangplankFromDB();
    return gangplanks_;
}
const std::vector<Gangplank>& DBTool::getStateOfgangplankArray() {
    gangplanks_.clear();
    readStateOfgangplankFromDB();
    return gangplanks_;
}
const std::vector<PropsBall>& DBTool::getAllStateOfpropsArray() {
    props_.clear();
    readAllStateOfpropsFromDB();
    return props_;
}
// Refills the same props_ that getAllStateOfpropsArray returns, so a loop over that list must not
// call this.
const std::vector<PropsBall>& DBTool::getStateOfpropsArray() {
    props_.clear();
    readStateOfpropsFromDB();
    return props_;
}
