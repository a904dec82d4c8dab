// UserDefault: the key-value settings store. Integers, booleans and strings under text keys,
// with defaults. Values set are visible at once and survive a restart once flushed.
// Crash-safe: a process killed at any instant leaves either the old or the new flushed state.
// A batch groups several sets so that they reach the disk together or not at all: flush()
// writes everything set since the last flush in one transaction.
// The file gets SQLite's full integrity check when it is opened (it is small). A key index
// that disagrees with the values is rebuilt in place, keeping every value; a file whose
// values can still all be read but that is damaged otherwise is kept aside as
// "<name>.corrupt" and its values carried into a fresh store. Only a store of ours whose
// values cannot be read, or a file that is not ours, starts empty (the damaged file is
// kept aside all the same: the player's data is never deleted silently).
// Thread-safe: every call holds the store's lock, and a caller that must read, change and
// write without another thread in between holds lock() around the whole step.
#pragma once

#include <map>
#include <mutex>
#include <string>

struct sqlite3;

namespace eng {

class UserDefault {
  public:
    // The store in FileUtils' writable folder ("UserDefault.sqlite").
    static UserDefault* getInstance();
    static void destroyInstance();
    // Tests and tools: a store at an explicit path (the instance is replaced).
    static UserDefault* openAt(const std::string& path);

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setStringForKey(const char* key, const std::string& value);
    bool hasKey(const char* key);

    // Writes every set since the last flush in one atomic step and reads it back from the
    // file. Returns false (and logs) when the disk refused or what was written does not read
    // back; the sets that commit carried are then dropped, so the store reads as it did
    // before them and no later flush can commit a part of a failed step. (A store whose file
    // could not be opened at all keeps its values in memory for the run.)
    bool flush();
    // Sets one value and writes it alone, leaving what others set pending: a thread that is
    // not the game's must not commit half of a save the game thread is building. On failure
    // only that value is dropped.
    bool setStringForKeyAndFlush(const char* key, const std::string& value);

    // For a step that may have to undo its commit: every key set and not yet flushed, with
    // the value the file holds for it now (empty when it holds none; an empty text reads
    // as a missing key for booleans and integers).
    std::map<std::string, std::string> committedOfPending();

    // The store's lock, held around a read-change-write that no other thread may split.
    static std::unique_lock<std::recursive_mutex> lock();

    // An older storage form left behind (a "UserDefault.xml" from an earlier version) is
    // still present in the writable folder. Opening the store there (getInstance) keeps that
    // file as "UserDefault.xml.old", so this holds until the first start that uses the store.
    static bool isXMLFileExist();

    const std::string& path() const { return path_; }

    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

  private:
    enum class OpenResult { Ok, Salvaged, Damaged, Unavailable };

    explicit UserDefault(std::string path);
    ~UserDefault();
    bool load();
    OpenResult openAndRead(std::string& why);
    void close();
    void moveAside();
    // Every row of the table, by a scan that trusts no index; false when it cannot be read.
    bool readAllRows(std::map<std::string, std::string>& out, int* duplicates = nullptr);
    bool readsBack(const std::map<std::string, std::string>& written);
    std::string readValue(const char* key, bool& found);
    bool commit(const std::map<std::string, std::string>& values);
    // A failed commit: each of its keys reads its committed value again (or nothing).
    void dropFailed(const std::map<std::string, std::string>& values);

    std::string path_;
    sqlite3* db_ = nullptr;                       // open while the store is usable
    std::map<std::string, std::string> values_;   // flushed or pending
    std::map<std::string, std::string> pending_;  // not yet on disk
    std::map<std::string, std::string> committed_;  // what the file holds
};

}  // namespace eng
