// The profile store. Each counter is written as decimal text, enciphered with RC4 under the
// profile key (a fresh key schedule per value, so equal values give equal texts) and stored
// as upper-case hexadecimal. Keys 12 and 13 hold the lower-case MD5 of the stored texts of
// coins and jems. A save sets every key and both digests and then flushes once: the store
// commits one flush as one transaction, so a crash can never leave new coins beside old
// digests (which would make the next start wipe the profile).
#include "UserData.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Crypto.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#ifndef VEG_DEFAULT_PROFILE_KEY
#error "VEG_DEFAULT_PROFILE_KEY must be defined by the build"
#endif

namespace {

std::unique_ptr<UserData> gProfile;

constexpr std::size_t kCipherKeyLength = 8;

// Written by saveData, in this order.
constexpr int kSavedKeys[] = {
    UserData::kCoins,      UserData::kJems,       UserData::kRevives,    UserData::kBestScore,
    UserData::kMusicOn,    UserData::kSoundOn,    UserData::kExtraLives, UserData::kChallengeOpen,
    UserData::kStage2Open, UserData::kStage3Open, UserData::kStage4Open};

struct DefaultValue {
    int key;
    int value;
};
// The first-run profile, in the order it has always been written. Worlds 2 to 4 start as
// "not yet opened by the challenge score" (10; 11 once done).
constexpr DefaultValue kDefaults[] = {
    {UserData::kCoins, 100},        {UserData::kJems, 2},           {UserData::kRevives, 0},
    {UserData::kBestScore, 0},      {UserData::kMusicOn, 1},        {UserData::kSoundOn, 1},
    {UserData::kExtraLives, 0},     {UserData::kChallengeOpen, 0},  {UserData::kStage2Open, 0},
    {UserData::kStage3Open, 0},     {UserData::kStage4Open, 0},     {UserData::kWorld2ByScore, 10},
    {UserData::kWorld3ByScore, 10}, {UserData::kWorld4ByScore, 10},
};

bool isValidCipherKey(const std::string& key) {
    if (key.size() != kCipherKeyLength) return false;
    for (unsigned char c : key)
        if (!std::isprint(c)) return false;
    return true;
}

std::string& currentCipherKey() {
    static std::string key = [] {
        const char* env = std::getenv("VEGETABLE_PROFILE_KEY");
        if (env && *env) {
            if (isValidCipherKey(env)) return std::string(env);
            ENG_LOG(
                "UserData: VEGETABLE_PROFILE_KEY is not 8 printable characters; the "
                "built-in profile key is used");
        }
        return std::string(VEG_DEFAULT_PROFILE_KEY);
    }();
    return key;
}

// atoi's reading (optional blanks and sign, then digits; 0 if none), without its undefined
// behaviour on overflow: out-of-range values stop at the int limits.
int readDecimal(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

// bestScore truncated toward zero; a score beyond the int range is kept at its limit.
int truncateScore(float score) {
    if (std::isnan(score)) return 0;
    if (score >= 2147483647.f) return INT_MAX;
    if (score <= -2147483648.f) return INT_MIN;
    return static_cast<int>(score);
}

std::string storedText(int n) {
    return eng::UserDefault::getInstance()->getStringForKey(UserData::keyName(n).c_str(), "");
}

// Whole file to a temporary name beside the target, flushed to the disk, then renamed over
// it: a crash never leaves a half-copied database under the real name. The temporary file
// is always a new one, the player's alone: a link (or anything but a plain file left by a
// copy cut short) in its place is refused, so nothing outside the folder is ever written.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& data) {
    const std::string temp = path + ".part";
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temp.c_str(), kFlags, 0600);
    if (fd < 0 && errno == EEXIST) {
        struct stat st {};
        if (::lstat(temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            ENG_LOG("UserData: %s is in the way and is not a plain file; nothing is written",
                    temp.c_str());
            return false;
        }
        ::unlink(temp.c_str());  // what a copy cut short left behind
        fd = ::open(temp.c_str(), kFlags, 0600);
    }
    if (fd < 0) {
        ENG_LOG("UserData: cannot create %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0600);  // whatever the umask
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    bool ok = done == data.size() && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

std::string UserData::keyName(int n) {
    return "tarrowick" + std::to_string(n);
}

const std::string& UserData::cipherKey() {
    return currentCipherKey();
}

bool UserData::setCipherKey(std::string key) {
    if (!isValidCipherKey(key)) {
        ENG_LOG("UserData: a profile key must be 8 printable characters; the key is unchanged");
        return false;
    }
    currentCipherKey() = std::move(key);
    return true;
}

UserData* UserData::getData() {
    if (!gProfile) gProfile.reset(new UserData());
    return gProfile.get();
}

void UserData::releaseShare() {
    gProfile.reset();
}

UserData::UserData()
    : coins(getIntegerForKey(kCoins)),
      jems(getIntegerForKey(kJems)),
      revives(getIntegerForKey(kRevives)),
      bestScore(static_cast<float>(getIntegerForKey(kBestScore))),
      soundOn(getIntegerForKey(kSoundOn) != 0),
      musicOn(getIntegerForKey(kMusicOn) != 0),
      extraLives(getIntegerForKey(kExtraLives)),
      challengeOpen(getIntegerForKey(kChallengeOpen) != 0),
      stage2Open(getIntegerForKey(kStage2Open) != 0),
      stage3Open(getIntegerForKey(kStage3Open) != 0),
      stage4Open(getIntegerForKey(kStage4Open) != 0) {
    // Only coins and jems have digests: the other counters are trusted as read, so a value
    // damaged or edited outside the game is kept to what the game can use. Hearts beyond
    // the row would be drawn off screen (and a huge count allocated a sprite each), negative
    // hearts end every game at once; negative revives or scores make no sense either.
    extraLives = bounded(kExtraLives, extraLives, 0, kMostExtraLives);
    revives = bounded(kRevives, revives, 0, INT_MAX);
    bestScore = static_cast<float>(bounded(kBestScore, static_cast<int>(bestScore), 0, INT_MAX));
    maxLives = extraLives + kBasicLives;
    wallJems = static_cast<float>(storedWallJems());
}

UserData::Counters UserData::counters() const {
    return {coins,      jems,     revives,       bestScore,  soundOn,    musicOn,   maxLives,
            extraLives, wallJems, challengeOpen, stage2Open, stage3Open, stage4Open};
}

void UserData::restoreCounters(const Counters& c) {
    coins = c.coins;
    jems = c.jems;
    revives = c.revives;
    bestScore = c.bestScore;
    soundOn = c.soundOn;
    musicOn = c.musicOn;
    maxLives = c.maxLives;
    extraLives = c.extraLives;
    wallJems = c.wallJems;
    challengeOpen = c.challengeOpen;
    stage2Open = c.stage2Open;
    stage3Open = c.stage3Open;
    stage4Open = c.stage4Open;
}

int UserData::bounded(int key, int value, int low, int high) {
    if (value >= low && value <= high) return value;
    const int kept = value < low ? low : high;
    ENG_LOG("UserData: %s holds %d, outside %d to %d; %d is used", keyName(key).c_str(), value, low,
            high, kept);
    return kept;
}

// --- the value encoding ----------------------------------------------------------------------

std::vector<unsigned char> UserData::GetKey(const std::string& key) {
    const Crypto::Rc4State st = Crypto::rc4Schedule(key);
    return std::vector<unsigned char>(st.s.begin(), st.s.end());
}

std::vector<unsigned char> UserData::RC4(const std::vector<unsigned char>& data,
                                         const std::string& key) {
    return Crypto::rc4(key, data);
}

std::string UserData::ByteToHex(const std::vector<unsigned char>& bytes) {
    return Crypto::toHex(bytes, true);
}

std::optional<std::vector<unsigned char>> UserData::HexToByte(const std::string& hex) {
    return Crypto::fromHex(hex, true);
}

std::string UserData::Encrypt(const std::string& text, const std::string& key) {
    return ByteToHex(RC4(std::vector<unsigned char>(text.begin(), text.end()), key));
}

std::optional<std::string> UserData::Decrypt(const std::string& hex, const std::string& key) {
    auto bytes = HexToByte(hex);
    if (!bytes) return std::nullopt;
    const auto plain = RC4(*bytes, key);
    return std::string(plain.begin(), plain.end());
}

// --- keys --------------------------------------------------------------------------------

int UserData::getIntegerForKey(int n) {
    const std::string text = storedText(n);
    if (text.empty()) return 0;
    auto plain = Decrypt(text, cipherKey());
    return plain ? readDecimal(*plain) : 0;
}

void UserData::storeIntegerForKey(int n, int value) {
    eng::UserDefault::getInstance()->setStringForKey(keyName(n).c_str(),
                                                     Encrypt(std::to_string(value), cipherKey()));
}

void UserData::setIntegerForKey(int n, int value) {
    storeIntegerForKey(n, value);
    eng::UserDefault::getInstance()->flush();
}

void UserData::storeDigests() {
    auto* store = eng::UserDefault::getInstance();
    store->setStringForKey(keyName(kCoinsDigest).c_str(), Crypto::md5(storedText(kCoins)));
    store->setStringForKey(keyName(kJemsDigest).c_str(), Crypto::md5(storedText(kJems)));
}

bool UserData::saveData() {
    const int values[] = {coins,
                          jems,
                          revives,
                          truncateScore(bestScore),
                          musicOn ? 1 : 0,
                          soundOn ? 1 : 0,
                          extraLives,
                          challengeOpen ? 1 : 0,
                          stage2Open ? 1 : 0,
                          stage3Open ? 1 : 0,
                          stage4Open ? 1 : 0};
    static_assert(std::size(values) == std::size(kSavedKeys));
    for (std::size_t k = 0; k < std::size(kSavedKeys); ++k)
        storeIntegerForKey(kSavedKeys[k], values[k]);
    storeDigests();
    return eng::UserDefault::getInstance()->flush();
}

bool UserData::addWallJems(int points) {
    if (points <= 0) return true;
    // Reports that arrive together share one commit: each adds to the count not yet
    // written, then whoever holds the store's lock writes all of it. A report whose points
    // another thread took has waited for that thread's commit when it gets the lock. A
    // commit the disk refuses gives its points back to that count, for the next report or
    // the next credit to write.
    unwrittenWallJems().fetch_add(points);
    auto hold = eng::UserDefault::lock();
    const long long taken = unwrittenWallJems().exchange(0);
    if (taken == 0) return true;
    const long long sum = std::max(getIntegerForKey(kWallJems), 0) + taken;
    const int stored = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
    if (eng::UserDefault::getInstance()->setStringForKeyAndFlush(
            keyName(kWallJems).c_str(), Encrypt(std::to_string(stored), cipherKey())))
        return true;
    unwrittenWallJems().fetch_add(taken);
    return false;
}

std::atomic<long long>& UserData::unwrittenWallJems() {
    static std::atomic<long long> unwritten{0};
    return unwritten;
}

int UserData::storedWallJems() {
    auto hold = eng::UserDefault::lock();
    const long long sum = std::max(getIntegerForKey(kWallJems), 0) + unwrittenWallJems().load();
    return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

void UserData::setWaitingWallJems(int points) {
    storeIntegerForKey(kWallJems, std::max(points, 0));
}

long long UserData::takeUnwrittenWallJems() {
    return unwrittenWallJems().exchange(0);
}

void UserData::keepUnwrittenWallJems(long long points) {
    if (points > 0) unwrittenWallJems().fetch_add(points);
}

std::vector<int> UserData::chestsTaken() {
    const std::string text = eng::UserDefault::getInstance()->getStringForKey(kChestsKey, "");
    std::vector<int> ids;
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        const long id = std::strtol(p, &end, 10);
        if (end == p) break;
        if (id > 0 && id < 10000) ids.push_back(static_cast<int>(id));
        p = *end == ',' ? end + 1 : end;
    }
    return ids;
}

bool UserData::isChestTaken(int missionId) {
    const std::vector<int> ids = chestsTaken();
    return std::find(ids.begin(), ids.end(), missionId) != ids.end();
}

void UserData::storeChestTaken(int missionId) {
    if (isChestTaken(missionId)) return;
    std::string text = eng::UserDefault::getInstance()->getStringForKey(kChestsKey, "");
    text += (text.empty() ? "" : ",") + std::to_string(missionId);
    eng::UserDefault::getInstance()->setStringForKey(kChestsKey, text);
}

bool UserData::writeDefaults() {
    for (const DefaultValue& d : kDefaults) storeIntegerForKey(d.key, d.value);
    storeDigests();
    releaseShare();
    return eng::UserDefault::getInstance()->flush();
}

bool UserData::isModifyFile(const char* /*name*/) {
    auto* store = eng::UserDefault::getInstance();
    auto matches = [store](int valueKey, int digestKey) {
        const std::string digest = store->getStringForKey(keyName(digestKey).c_str(), "");
        return digest == Crypto::md5(storedText(valueKey));
    };
    return matches(kCoins, kCoinsDigest) && matches(kJems, kJemsDigest);
}

// --- the shipped database ----------------------------------------------------------------

bool UserData::isExistFile(const char* name) {
    if (!name || !*name) return false;
    const std::string path = eng::FileUtils::getInstance()->getWritablePath() + name;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool UserData::copyData(const char* name) {
    if (!name || !*name) return false;
    auto* files = eng::FileUtils::getInstance();
    std::vector<uint8_t> data;
    if (!files->getFileData(name, data)) {
        ENG_LOG("UserData: the shipped %s cannot be read; the writable folder is left as it is",
                name);
        return false;
    }
    const std::string target = files->getWritablePath() + name;
    if (!writeFileAtomically(target, data)) {
        ENG_LOG("UserData: cannot write %s", target.c_str());
        return false;
    }
    return true;
}
