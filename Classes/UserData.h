// UserData: the player's profile. In memory it is this one object whose fields every screen
// reads and changes directly; on disk it lives in the engine's settings store under the keys
// "tarrowick1" ... "tarrowick19", each counter RC4-enciphered and written as upper-case
// hexadecimal, with two MD5 digests (keys 12 and 13) over the stored coins and jems so that
// start-up notices a profile edited outside the game. The same module puts the shipped item
// database into the writable folder.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

class UserData {
  public:
    // Numbered profile keys.
    enum Key : int {
        kCoins = 1,
        kJems = 2,
        kRevives = 3,
        kBestScore = 4,
        kMusicOn = 5,
        kSoundOn = 6,
        kExtraLives = 7,
        kStage2Open = 8,
        kStage3Open = 9,
        kStage4Open = 10,
        kCoinsDigest = 12,
        kJemsDigest = 13,
        // Offer-wall points reported and not yet credited; written only by the report and
        // by the crediting, never by saveData (a save must not undo a report it has not seen).
        kWallJems = 14,
        kWorld2ByScore = 15,
        kWorld3ByScore = 16,
        kWorld4ByScore = 17,
        kChallengeOpen = 18,
    };
    // The plain values of the settings store (neither enciphered nor digested), each named
    // only here.
    static constexpr const char* kSeriesDayKey = "tarrowick19";  // days in a row so far, 0 to 6
    static constexpr const char* kLastDateKey = "lastDate";  // last counted login, "%Y%m%d"
    static constexpr const char* kCollectedDaysKey = "dayByday";  // rewards of the series collected
    static constexpr const char* kSeriesPendingKey = "seriesOut";  // a reward waits to be shown
    static constexpr const char* kSeriesPaidKey = "seriesPaid";  // the counted day last paid
    static constexpr const char* kIntroSeenKey = "introSeen";      // the comic was seen to its end
    static constexpr const char* kReviveNewsKey = "firstOnRevive";  // the menu's revive news shown
    static constexpr const char* kFirstReviveKey = "firstRevive";   // the relive hint shown
    // World 1's last level was won: the world selection switches challenge mode on and offers it.
    static constexpr const char* kChallengeNewsKey = "infiniteStart";
    // "infinite1" to "infinite4": challenge stage 1 to 4 still shows its "new" badge.
    static constexpr const char* kStageNewKeyPrefix = "infinite";
    // The database writes of a paying step not yet made (PayStep).
    static constexpr const char* kPayIntentKey = "payIntent";
    static constexpr int kBasicLives = 3;
    // The hearts row of a game runs from the middle of the screen to the coin counter and
    // holds nine hearts; key 7 is not guarded by a digest, so a stored value is kept to
    // what that row can show.
    static constexpr int kMostLives = 9;
    static constexpr int kMostExtraLives = kMostLives - kBasicLives;

    // Fields in the order the profile has always had them.
    bool isbuyGangplank = false;
    int coins = 0;
    int jems = 0;
    int revives = 0;
    float bestScore = 0.f;
    bool soundOn = false;
    bool musicOn = false;
    unsigned bombEffectId = 0;
    int maxLives = kBasicLives;
    int extraLives = 0;
    int challengeStage = 0;
    float wallJems = 0.f;
    bool challengeOpen = false;
    bool stage2Open = false;
    bool stage3Open = false;
    bool stage4Open = false;
    std::string serverDate;

    // The fields a paying step may change, to be put back when it fails (PayStep).
    struct Counters {
        int coins, jems, revives;
        float bestScore;
        bool soundOn, musicOn;
        int maxLives, extraLives;
        float wallJems;
        bool challengeOpen, stage2Open, stage3Open, stage4Open;
    };
    Counters counters() const;
    void restoreCounters(const Counters& c);

    // The one profile, read from the store on first access.
    static UserData* getData();
    // Drops the in-memory profile; the next getData() reads the store again.
    static void releaseShare();

    void setIsbuyGangplank(bool value) { isbuyGangplank = value; }
    bool getIsBuygangplank() const { return isbuyGangplank; }

    // Writes every field that has a key, with fresh digests, in one step of the store: a
    // crash leaves either the whole previous profile or the whole new one. False (and a log
    // line from the store) when the disk refused.
    bool saveData();

    // Key n deciphered; 0 for a missing key or one that is not valid upper-case hexadecimal.
    static int getIntegerForKey(int n);
    // Enciphers the value under key n and flushes the store at once.
    static void setIntegerForKey(int n, int value);
    // The same, not flushed yet: for a step that commits it with others (PayStep).
    static void storeIntegerForKey(int n, int value);

    // True when both digests match the stored coins and jems (the profile is unchanged).
    // The name is not consulted; start-up passes the legacy file name.
    static bool isModifyFile(const char* name);
    // Is there a readable file of that name in the writable folder?
    static bool isExistFile(const char* name);
    // Copies the shipped resource of that name into the writable folder, replacing what is
    // there. When the resource cannot be read nothing in the writable folder changes, a line
    // is logged and the result is false.
    static bool copyData(const char* name);

    // Any thread (the offer wall reports on the shell's): adds the points to the stored
    // uncredited ones and commits that one key at once, so a crash or exit right after the
    // report loses nothing. Non-positive reports are ignored; the sum stops at INT_MAX.
    static bool addWallJems(int points);
    // Any thread: the uncredited points (stored, and reported but refused by the disk).
    static int storedWallJems();
    // Sets the uncredited points for the next save to commit (the crediting, holding the
    // store's lock from its read to that save).
    static void setWaitingWallJems(int points);
    // The crediting takes in the reports the disk refused (and gives them back when its
    // own save fails).
    static long long takeUnwrittenWallJems();
    static void keepUnwrittenWallJems(long long points);

    // The chests already paid, kept in the profile beside the database's flags: a database
    // set up again from the shipped one gets them back (chestsTaken) instead of paying them
    // again. storeChestTaken sets it for the next save to commit, with the chest's coins.
    static bool isChestTaken(int missionId);
    static void storeChestTaken(int missionId);
    static std::vector<int> chestsTaken();
    static constexpr const char* kChestsKey = "chestsTaken";

    // The first-run profile: every default value and both digests, flushed in one step.
    // The in-memory profile, if any, is dropped so that the next getData() sees them.
    static bool writeDefaults();

    // The 8-character profile cipher key. Taken from VEGETABLE_PROFILE_KEY, else from the
    // build's default; never logged. A key that is not 8 printable characters is refused
    // (false, the current key stays).
    static bool setCipherKey(std::string key);

    // The steps of the value encoding.
    static std::string Encrypt(const std::string& text, const std::string& key);
    static std::optional<std::string> Decrypt(const std::string& hex, const std::string& key);
    static std::vector<unsigned char> RC4(const std::vector<unsigned char>& data,
                                          const std::string& key);
    // The RC4 key schedule: the permutation of 0..255 for the key.
    static std::vector<unsigned char> GetKey(const std::string& key);
    static std::string ByteToHex(const std::vector<unsigned char>& bytes);
    static std::optional<std::vector<unsigned char>> HexToByte(const std::string& hex);

    // "tarrowick<n>"
    static std::string keyName(int n);

    UserData(const UserData&) = delete;
    UserData& operator=(const UserData&) = delete;

  private:
    UserData();
    // `value` of key n kept within [low, high], with a log line when it was not.
    static int bounded(int key, int value, int low, int high);
    // Both digests over what is stored now, not flushed yet.
    static void storeDigests();
    static const std::string& cipherKey();
    // Reported points whose commit has not been made yet (or was refused).
    static std::atomic<long long>& unwrittenWallJems();
};
