// The settings store: one SQLite file with a single key/value table. SQLite's rollback
// journal with synchronous=FULL gives the crash safety (a kill at any instant leaves the
// last committed state), and flush() commits every pending set in one transaction, which is
// what makes a save of several keys all-or-nothing.
#include "engine/UserDefault.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PersistentFolder.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
UserDefault* gInstance = nullptr;

// One lock for the instance and its values: the offer wall reports from the shell's thread.
std::recursive_mutex& storeMutex() {
    static std::recursive_mutex m;
    return m;
}

constexpr const char* kFileName = "UserDefault.sqlite";
constexpr const char* kLegacyName = "UserDefault.xml";
constexpr const char* kCreateTable = "CREATE TABLE data(key TEXT PRIMARY KEY, value TEXT)";
// How long a flush waits for a lock held elsewhere before giving up (and keeping the values
// pending).
constexpr int kBusyTimeoutMs = 1000;

bool isDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_FORMAT;
}

// Runs a statement that may return rows; collects the first column of each row.
int query(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (rows) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            rows->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The store is readable by the player alone, whatever the umask: a new file is made 0600
// before SQLite opens it (its journals then take the same mode), and one of ours that is
// open to others is closed to them. A link is left to SQLite, which refuses nothing here.
void keepPrivate(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
        return;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        ::chmod(path.c_str(), st.st_mode & 0700);
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(fs::path(path), ec));
}

// The legacy file is reported (isXMLFileExist) until this store takes over the folder; it is
// then kept under another name, so that "a legacy file is present" holds at one start only
// instead of at every start (the game resets the profile when it holds).
void retireLegacyFile(const std::string& dir) {
    const std::string legacy = dir + kLegacyName;
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(legacy), ec)) return;
    std::string target = legacy + ".old";
    for (int n = 1; exists(target) && n < 1000; ++n) target = legacy + ".old." + std::to_string(n);
    fs::rename(fs::path(legacy), fs::path(target), ec);
    if (ec)
        ENG_LOG("UserDefault: cannot set the legacy %s aside: %s", legacy.c_str(),
                ec.message().c_str());
    else
        ENG_LOG("UserDefault: the legacy %s is kept as %s", legacy.c_str(), target.c_str());
}
}  // namespace

std::unique_lock<std::recursive_mutex> UserDefault::lock() {
    return std::unique_lock<std::recursive_mutex>(storeMutex());
}

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::recursive_mutex> hold(storeMutex());
    if (!gInstance) {
        const std::string dir = FileUtils::getInstance()->getWritablePath();
        gInstance = new UserDefault(dir + kFileName);
        gInstance->load();
        retireLegacyFile(dir);
    }
    return gInstance;
}

void UserDefault::destroyInstance() {
    std::lock_guard<std::recursive_mutex> hold(storeMutex());
    delete gInstance;
    gInstance = nullptr;
}

UserDefault* UserDefault::openAt(const std::string& path) {
    std::lock_guard<std::recursive_mutex> hold(storeMutex());
    destroyInstance();
    gInstance = new UserDefault(path);
    gInstance->load();
    return gInstance;
}

bool UserDefault::isXMLFileExist() {
    std::error_code ec;
    return fs::is_regular_file(fs::path(FileUtils::getInstance()->getWritablePath() + kLegacyName),
                               ec);
}

UserDefault::UserDefault(std::string path) : path_(std::move(path)) {}

UserDefault::~UserDefault() {
    if (!pending_.empty())
        ENG_LOG("UserDefault: %zu value(s) set but never flushed are dropped", pending_.size());
    close();
}

void UserDefault::close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool UserDefault::load() {
    values_.clear();
    pending_.clear();
    committed_.clear();
    std::string why;
    OpenResult result = openAndRead(why);
    if (result == OpenResult::Salvaged) {
        // Carried over into a fresh file: the damaged one is kept aside.
        std::map<std::string, std::string> saved;
        saved.swap(values_);
        close();
        moveAside();
        ENG_LOG(
            "UserDefault: the store %s was damaged (%s); its %zu value(s) are carried into "
            "a new one",
            path_.c_str(), why.c_str(), saved.size());
        result = openAndRead(why);
        if (result == OpenResult::Ok) {
            for (auto& [key, value] : saved) setStringForKey(key.c_str(), value);
            flush();
        }
    }
    if (result == OpenResult::Damaged) {
        close();
        values_.clear();
        moveAside();
        ENG_LOG("UserDefault: the store %s was unreadable (%s); starting an empty one",
                path_.c_str(), why.c_str());
        result = openAndRead(why);
    }
    if (result != OpenResult::Ok) {
        close();
        values_.clear();
        ENG_LOG("UserDefault: cannot open the store %s (%s); settings will not be saved",
                path_.c_str(), why.c_str());
        return false;
    }
    for (const auto& kv : values_)
        if (!pending_.count(kv.first)) committed_.insert(kv);
    return true;
}

bool UserDefault::readAllRows(std::map<std::string, std::string>& out, int* duplicates) {
    out.clear();
    if (duplicates) *duplicates = 0;
    sqlite3_stmt* stmt = nullptr;
    // NOT INDEXED: a damaged key index must not hide rows or show stale ones. Later rows
    // (higher rowid) are the newer writes of a key written twice.
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM data NOT INDEXED ORDER BY rowid", -1,
                                &stmt, nullptr);
    if (rc != SQLITE_OK) return false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) continue;
        const void* k = sqlite3_column_blob(stmt, 0);
        std::string key(static_cast<const char*>(k), k ? sqlite3_column_bytes(stmt, 0) : 0);
        const void* v = sqlite3_column_blob(stmt, 1);
        std::string value(static_cast<const char*>(v), v ? sqlite3_column_bytes(stmt, 1) : 0);
        auto [it, fresh] = out.insert_or_assign(std::move(key), std::move(value));
        if (!fresh && duplicates) ++*duplicates;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

bool UserDefault::readsBack(const std::map<std::string, std::string>& written) {
    std::map<std::string, std::string> onDisk;
    int duplicates = 0;
    if (!readAllRows(onDisk, &duplicates)) return false;
    for (const auto& [key, value] : written) {
        auto it = onDisk.find(key);
        if (it == onDisk.end() || it->second != value) return false;
        // The value must also be what a look-up by key finds, i.e. what the next start reads.
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT value FROM data WHERE key = ?1", -1, &stmt, nullptr) !=
            SQLITE_OK)
            return false;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        bool same = sqlite3_step(stmt) == SQLITE_ROW;
        if (same) {
            const void* v = sqlite3_column_blob(stmt, 0);
            same = std::string(static_cast<const char*>(v),
                               v ? sqlite3_column_bytes(stmt, 0) : 0) == value &&
                   sqlite3_step(stmt) == SQLITE_DONE;
        }
        sqlite3_finalize(stmt);
        if (!same) return false;
    }
    return duplicates == 0;
}

UserDefault::OpenResult UserDefault::openAndRead(std::string& why) {
    if (path_.empty()) {  // SQLite would quietly make a throw-away file of it
        why = "no path";
        return OpenResult::Unavailable;
    }
    keepPrivate(path_);
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return OpenResult::Unavailable;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // The file may come from anywhere: no schema code of its own may run.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);

    auto fail = [&](int code) {
        why = sqlite3_errmsg(db_);
        return isDamage(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    };

    // The full check: the quick one does not compare the key index with the table, and a
    // save through a stale index writes a second row that the next start may not see.
    std::vector<std::string> rows;
    rc = query(db_, "PRAGMA integrity_check", &rows);
    if (rc != SQLITE_OK) return fail(rc);
    std::string damage;
    if (rows.size() != 1 || rows[0] != "ok")
        damage = "integrity check: " + (rows.empty() ? std::string("no answer") : rows[0]);

    // Only our own table (and the index of its key) may be in the file; anything else means
    // it is not our store, and it is kept aside rather than written into.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT type, name, sql FROM sqlite_master", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    bool haveTable = false;
    bool foreign = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto col = [&](int i) {
            const unsigned char* t = sqlite3_column_text(stmt, i);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        const std::string type = col(0), name = col(1), sql = col(2);
        if (type == "table" && name == "data" && sql == kCreateTable)
            haveTable = true;
        else if (!(type == "index" && name == "sqlite_autoindex_data_1" && sql.empty()))
            foreign = true;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return fail(rc);
    if (foreign) {
        why = "unexpected contents";
        return OpenResult::Damaged;
    }

    // A new file: commit the journal mode and the table before anything is stored.
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    if (!damage.empty()) {
        if (!haveTable) {
            why = damage;
            return OpenResult::Damaged;
        }
        // Damage confined to the key index is mended from the table, keeping every value.
        if (sqlite3_exec(db_, "REINDEX data", nullptr, nullptr, nullptr) == SQLITE_OK) {
            rows.clear();
            if (query(db_, "PRAGMA integrity_check", &rows) == SQLITE_OK && rows.size() == 1 &&
                rows[0] == "ok") {
                ENG_LOG(
                    "UserDefault: the key index of %s disagreed with its values (%s); it "
                    "was rebuilt and every value kept",
                    path_.c_str(), damage.c_str());
                damage.clear();
            }
        }
    }
    if (!damage.empty()) {
        // Worse damage: whatever can still be read in full goes into a fresh store.
        why = damage;
        return readAllRows(values_) ? OpenResult::Salvaged : OpenResult::Damaged;
    }

    if (!haveTable) {
        rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        return OpenResult::Ok;
    }
    if (!readAllRows(values_)) return fail(sqlite3_errcode(db_));
    return OpenResult::Ok;
}

void UserDefault::moveAside() {
    std::string target = path_ + ".corrupt";
    for (int n = 1; exists(target) && n < 1000; ++n)
        target = path_ + ".corrupt." + std::to_string(n);
    std::error_code ec;
    fs::rename(fs::path(path_), fs::path(target), ec);
    if (ec) {
        ENG_LOG("UserDefault: cannot move %s aside: %s", path_.c_str(), ec.message().c_str());
        return;
    }
    // A journal left beside the damaged file belongs to it; a fresh store must not replay it.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (!exists(path_ + suffix)) continue;
        fs::rename(fs::path(path_ + suffix), fs::path(target + suffix), ec);
        if (ec) fs::remove(fs::path(path_ + suffix), ec);
    }
    ENG_LOG("UserDefault: the unreadable store is kept as %s", target.c_str());
}

std::string UserDefault::readValue(const char* key, bool& found) {
    found = false;
    if (!key) return "";
    auto it = values_.find(key);
    if (it == values_.end()) return "";
    found = true;
    return it->second;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    std::lock_guard<std::recursive_mutex> hold(storeMutex());
    bool found;
    std::string v = readValue(key, found);
    if (!found) return defaultValue;
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::lock_guard<std::recursive_mutex> hold(storeMutex());
    bool found;
    std::string v = readValue(key, found);
    if (!found || v.empty()) return defaultValue;
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || n < INT_MIN || n > INT_MAX) return defaultValue;
    return static_cast<int>(n);
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::lock_guard<std::recursive_mutex> hold(storeMutex());
    bool found;
    std::string v = readValue(key, found);
    return found ? v : defaultValue;
}

bool UserDefault::hasKey(const char* key) {
    std::lock_guard<std::recursive_mutex> hold(storeMutex());
    return key && values_.count(key) > 0;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    setStringForKey(key, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    setStringForKey(key, std::to_string(value));
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    std::lock_guard<std::recursive_mutex> hold(storeMutex());
    if (!key) {
        ENG_LOG("UserDefault: a value was set without a key");
        return;
    }
    values_[key] = value;
    pending_[key] = value;
}

std::map<std::string, std::string> UserDefault::committedOfPending() {
    std::lock_guard<std::recursive_mutex> hold(storeMutex());
    std::map<std::string, std::string> out;
    for (const auto& kv : pending_) {
        auto it = committed_.find(kv.first);
        out[kv.first] = it != committed_.end() ? it->second : std::string();
    }
    return out;
}

bool UserDefault::flush() {
    std::lock_guard<std::recursive_mutex> hold(storeMutex());
    if (pending_.empty()) return true;
    std::map<std::string, std::string> carried;
    carried.swap(pending_);
    if (commit(carried)) return true;
    dropFailed(carried);
    return false;
}

void UserDefault::dropFailed(const std::map<std::string, std::string>& values) {
    if (!db_) {
        // No file at all: memory is all this run has, and nothing on disk can disagree.
        for (const auto& kv : values) pending_.insert(kv);
        return;
    }
    for (const auto& [key, value] : values) {
        pending_.erase(key);
        auto it = committed_.find(key);
        if (it != committed_.end())
            values_[key] = it->second;
        else
            values_.erase(key);
    }
    ENG_LOG(
        "UserDefault: the %zu value(s) of the failed save are dropped; the store holds "
        "what it held before",
        values.size());
}

bool UserDefault::setStringForKeyAndFlush(const char* key, const std::string& value) {
    std::lock_guard<std::recursive_mutex> hold(storeMutex());
    if (!key) {
        ENG_LOG("UserDefault: a value was set without a key");
        return false;
    }
    values_[key] = value;
    pending_.erase(key);
    const std::map<std::string, std::string> carried{{key, value}};
    if (commit(carried)) return true;
    dropFailed(carried);
    return false;
}

bool UserDefault::commit(const std::map<std::string, std::string>& values) {
    if (!db_) {
        ENG_LOG("UserDefault: flush failed, the store %s is not open", path_.c_str());
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO data(key, value) VALUES(?1, ?2)", -1,
                                &stmt, nullptr);
    for (auto it = values.begin(); rc == SQLITE_OK && it != values.end(); ++it) {
        sqlite3_bind_text(stmt, 1, it->first.data(), static_cast<int>(it->first.size()),
                          SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, it->second.data(), static_cast<int>(it->second.size()),
                          SQLITE_STATIC);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        ENG_LOG("UserDefault: flush of %zu value(s) to %s failed: %s", values.size(), path_.c_str(),
                sqlite3_errmsg(db_));
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    if (!readsBack(values)) {
        ENG_LOG("UserDefault: what was written to %s does not read back (%zu value(s))",
                path_.c_str(), values.size());
        return false;
    }
    for (const auto& kv : values) committed_[kv.first] = kv.second;
    PersistentFolder::saved();
    return true;
}

}  // namespace eng
