// The player profile: the value encoding, the digests, saves that survive a kill at any
// instant, and the file functions that install the shipped database.
#include "UserData.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "CoreFixture.h"
#include "Crypto.h"
#include "DBTool.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/UserDefault.h"

namespace {

using coretest::CoreTest;

// Gives the enciphered text as it lies in the store, not the number it stands for. A key that was
// never written gives an empty text.
std::string stored(int n) {
    return eng::UserDefault::getInstance()->getStringForKey(UserData::keyName(n).c_str(), "");
}
// Puts a text into the store without enciphering it or touching a digest, which lets a test offer
// texts that the profile's own setters would not produce.
void storeRaw(int n, const std::string& text) {
    eng::UserDefault::getInstance()->setStringForKey(UserData::keyName(n).c_str(), text);
    eng::UserDefault::getInstance()->flush();
}

class UserDataTest : public CoreTest {};

TEST_F(UserDataTest, StoredTextsRoundTripWithTwoHexDigitsPerCharacter) {
    // The length follows from the decimal text, two hex digits for each character: 100 has three
    // characters and gives 6, -5 counts its sign and gives 4, and 2147483647 has ten and gives 20.
    const std::pair<int, std::size_t> cases[] = {
        {0, 2}, {100, 6}, {2, 2}, {-5, 4}, {2147483647, 20}};
    for (const auto& [value, length] : cases) {
        UserData::setIntegerForKey(UserData::kRevives, value);
        const std::string text = stored(UserData::kRevives);
        EXPECT_EQ(text.size(), length) << value;
        EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;
        EXPECT_NE(text, std::to_string(value));  // enciphered, not plain
        EXPECT_EQ(UserData::getIntegerForKey(UserData::kRevives), value);
        // ... and it was flushed: a restart reads the same.
        restartStore();
        EXPECT_EQ(UserData::getIntegerForKey(UserData::kRevives), value);
    }
}

TEST_F(UserDataTest, EqualValuesGiveEqualTexts) {
    // The key a value is stored under plays no part in the enciphering, so the same number gives
    // the same text in both places. 4712 differs from 4711 in its last character, which is enough
    // to change the text.
    UserData::setIntegerForKey(UserData::kCoins, 4711);
    UserData::setIntegerForKey(UserData::kStage3Open, 4711);
    EXPECT_EQ(stored(UserData::kCoins), stored(UserData::kStage3Open));
    UserData::setIntegerForKey(UserData::kStage3Open, 4712);
    EXPECT_NE(stored(UserData::kCoins), stored(UserData::kStage3Open));
}

TEST_F(UserDataTest, EncodingIsRc4UnderTheProfileKeyInUpperCaseHex) {
    // The published RC4 vector, through the profile's own steps.
    EXPECT_EQ(UserData::Encrypt("Plaintext", "Key"), "BBF316E8D940AF0AD3");
    // Decrypt returns an optional, so this comparison also fails if the text was refused.
    EXPECT_EQ(UserData::Decrypt("BBF316E8D940AF0AD3", "Key"), std::string("Plaintext"));
    EXPECT_EQ(UserData::ByteToHex({0xab, 0x01}), "AB01");
    EXPECT_EQ(UserData::HexToByte("AB01"), (std::vector<unsigned char>{0xab, 0x01}));
    const auto schedule = UserData::GetKey("Key");
    // RC4 keeps a permutation of all 256 byte values as its state, so the schedule has that size
    // whatever the key's length.
    ASSERT_EQ(schedule.size(), 256u);
    // RC4 combines the data with a key stream by XOR, so a second pass under the same key gives
    // the input back.
    EXPECT_EQ(UserData::RC4(UserData::RC4({1, 2, 3}, "Key"), "Key"),
              (std::vector<unsigned char>{1, 2, 3}));
}

TEST_F(UserDataTest, UnreadableTextsReadAsZero) {
    UserData::setIntegerForKey(UserData::kCoins, 0);
    // Find a value whose text has letters, then offer it in lower case.
    int value = 1;
    std::string text;
    // The text must hold a letter, because digits alone stay the same in lower case and the check
    // below would prove nothing. The loop stops at the first value that qualifies.
    for (;; ++value) {
        UserData::setIntegerForKey(UserData::kJems, value);
        text = stored(UserData::kJems);
        if (text.find_first_of("ABCDEF") != std::string::npos) break;
    }
    // The untouched text must read correctly first, so that the zero below can come only from the
    // change of case.
    ASSERT_EQ(UserData::getIntegerForKey(UserData::kJems), value);
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    storeRaw(UserData::kJems, lower);
    EXPECT_EQ(UserData::getIntegerForKey(UserData::kJems), 0);
    // Decrypt reports a refusal as an empty optional, whereas getIntegerForKey turns it into 0. A
    // caller of the latter cannot tell an unreadable text from a stored zero.
    EXPECT_FALSE(UserData::Decrypt(lower, "vgT4k9Qe").has_value());

    // Dropping one digit leaves an odd number, which cannot be split into pairs.
    storeRaw(UserData::kJems, text.substr(1));  // odd length
    EXPECT_EQ(UserData::getIntegerForKey(UserData::kJems), 0);
    storeRaw(UserData::kJems, "ZZ");
    EXPECT_EQ(UserData::getIntegerForKey(UserData::kJems), 0);
    EXPECT_EQ(UserData::getIntegerForKey(UserData::kStage4Open), 0);  // never written
}

TEST_F(UserDataTest, DecimalReadingIsAtoiLikeAndNeverOverflows) {
    // The reference is bound to a temporary string, whose life the language extends to the end of
    // this test.
    const std::string& key = "vgT4k9Qe";
    // The texts below are enciphered by hand, so the profile must decipher under the same key.
    UserData::setCipherKey(key);
    // Reading skips a leading blank, takes the sign and stops at the first character that is not a
    // digit, so 42abc gives 42. Numbers beyond the range of int stop at its limits instead of
    // wrapping round.
    const std::pair<const char*, int> cases[] = {{"42abc", 42},
                                                 {"abc", 0},
                                                 {"", 0},
                                                 {" -7", -7},
                                                 {"99999999999", 2147483647},
                                                 {"-99999999999", -2147483648}};
    for (const auto& [plain, expected] : cases) {
        storeRaw(UserData::kRevives, UserData::Encrypt(plain, key));
        EXPECT_EQ(UserData::getIntegerForKey(UserData::kRevives), expected) << plain;
    }
}

TEST_F(UserDataTest, BestScoreIsTruncatedOnSave) {
    UserData* p = UserData::getData();
    // The fraction is cut off, not rounded: 345.9 is stored as 345, and the profile loaded after a
    // restart holds 345.0.
    p->bestScore = 345.9f;
    ASSERT_TRUE(p->saveData());
    EXPECT_EQ(UserData::getIntegerForKey(UserData::kBestScore), 345);
    restartStore();
    EXPECT_FLOAT_EQ(UserData::getData()->bestScore, 345.0f);
}

TEST_F(UserDataTest, SaveWritesEveryFieldAndItSurvivesARestart) {
    UserData* p = UserData::getData();
    // The numbers all differ, so two fields stored under each other's keys would show up. 80001 is
    // small enough for a float to hold exactly.
    p->coins = 1234;
    p->jems = 56;
    p->revives = 7;
    p->bestScore = 80001.f;
    p->musicOn = false;
    p->soundOn = true;
    p->extraLives = 2;
    p->challengeOpen = true;
    p->stage2Open = true;
    p->stage3Open = false;
    p->stage4Open = true;
    // This field and challengeStage are given values only to show that a save does not carry them
    // over.
    p->isbuyGangplank = true;
    p->challengeStage = 103;
    ASSERT_TRUE(p->saveData());
    restartStore();
    UserData* q = UserData::getData();
    EXPECT_EQ(q->coins, 1234);
    EXPECT_EQ(q->jems, 56);
    EXPECT_EQ(q->revives, 7);
    EXPECT_FLOAT_EQ(q->bestScore, 80001.f);
    EXPECT_FALSE(q->musicOn);
    EXPECT_TRUE(q->soundOn);
    EXPECT_EQ(q->extraLives, 2);
    // This was not set above: it is worked out on loading as three basic lives plus the two extra
    // ones.
    EXPECT_EQ(q->maxLives, 5);
    EXPECT_TRUE(q->challengeOpen);
    EXPECT_TRUE(q->stage2Open);
    EXPECT_FALSE(q->stage3Open);
    EXPECT_TRUE(q->stage4Open);
    // Fields without a key start afresh.
    EXPECT_FALSE(q->isbuyGangplank);
    EXPECT_EQ(q->challengeStage, 0);
    EXPECT_EQ(q->bombEffectId, 0u);
    EXPECT_TRUE(q->serverDate.empty());
    // Despite its name, isModifyFile answers true when the stored digests match the stored values,
    // so true here means that the save wrote both in step.
    EXPECT_TRUE(UserData::isModifyFile("UserDefault.xml"));
}

// The plain settings' names are the format of the player's store: a store an installed game
// wrote holds its values under these names, and an update that named one differently would
// lose it (a daily series, the comic seen, a pay step cut off, the chests already paid).
TEST_F(UserDataTest, PlainSettingsAreReadUnderTheNamesAnInstalledGameWrote) {
    // The left column is the format of existing stores and has to stay as it is, even if a
    // constant in the right column gets a new name. The right one is a std::string because the
    // stage names are put together from a prefix and a number.
    struct Setting {
        const char* written;  // by the installed game
        std::string read;     // the name the game reads it under now
    };
    const Setting settings[] = {
        {"tarrowick19", UserData::kSeriesDayKey},
        {"lastDate", UserData::kLastDateKey},
        {"dayByday", UserData::kCollectedDaysKey},
        {"seriesOut", UserData::kSeriesPendingKey},
        {"seriesPaid", UserData::kSeriesPaidKey},
        {"introSeen", UserData::kIntroSeenKey},
        {"firstOnRevive", UserData::kReviveNewsKey},
        {"firstRevive", UserData::kFirstReviveKey},
        {"infiniteStart", UserData::kChallengeNewsKey},
        {"infinite1", UserData::kStageNewKeyPrefix + std::string("1")},
        {"infinite4", UserData::kStageNewKeyPrefix + std::string("4")},
        {"payIntent", UserData::kPayIntentKey},
        {"chestsTaken", UserData::kChestsKey},
    };
    auto* store = eng::UserDefault::getInstance();
    // Each value contains its own key's name, so a constant that points to another setting's key
    // fails the comparison as well.
    for (const Setting& s : settings)
        store->setStringForKey(s.written, std::string("of ") + s.written);
    // The flush and restart make sure that the values read below come from the file and not from
    // memory.
    ASSERT_TRUE(store->flush());
    restartStore();
    store = eng::UserDefault::getInstance();
    for (const Setting& s : settings)
        EXPECT_EQ(store->getStringForKey(s.read.c_str()), std::string("of ") + s.written) << s.read;
}

TEST_F(UserDataTest, SaveReportsAStoreThatCannotBeWritten) {
    // A folder where the store file should be: the store cannot open, and a save says so
    // instead of pretending.
    const std::string blocked = dir_ + "blocked.sqlite";
    // SQLite cannot open a folder as a database, whoever runs the test. Taking away write
    // permission would not stop a run as root.
    std::filesystem::create_directory(blocked);
    eng::UserDefault::openAt(blocked);
    UserData::getData()->coins = 5;
    eng::LogCapture log;
    EXPECT_FALSE(UserData::getData()->saveData());
    EXPECT_FALSE(log.lines().empty());
}

TEST_F(UserDataTest, MaxLivesIsThreePlusExtraLives) {
    for (const auto& [extra, expected] : {std::pair{0, 3}, std::pair{2, 5}}) {
        UserData::setIntegerForKey(UserData::kExtraLives, extra);
        // Drops the loaded profile, so that the next getData works out maxLives from the number
        // just stored.
        UserData::releaseShare();
        EXPECT_EQ(UserData::getData()->maxLives, expected);
    }
}

// Extra lives are held between 0 and kMostExtraLives, while revives and the best score have only a
// lower bound of 0. The correction happens when the profile is loaded, not when the number is
// stored.
TEST_F(UserDataTest, UnguardedCountersAreKeptToWhatTheGameCanUse) {
    struct Case {
        int key;
        int stored;
        int extraLives, revives, bestScore;  // what the profile holds afterwards
        bool logged;
    };
    // A log line is expected only where the number had to be changed. Extra lives of exactly
    // kMostExtraLives pass in silence, and so does the largest int as revives.
    const Case cases[] = {
        {UserData::kExtraLives, 2147483647, UserData::kMostExtraLives, 0, 0, true},
        {UserData::kExtraLives, -5, 0, 0, 0, true},
        {UserData::kExtraLives, UserData::kMostExtraLives, UserData::kMostExtraLives, 0, 0, false},
        {UserData::kRevives, -1, 0, 0, 0, true},
        {UserData::kRevives, 2147483647, 0, 2147483647, 0, false},
        {UserData::kBestScore, -100, 0, 0, 0, true},
        {UserData::kBestScore, 345, 0, 0, 345, false},
    };
    for (const Case& c : cases) {
        // Puts the other counters back to 0, as each row expects, so that a number from the row
        // before cannot carry over.
        ASSERT_TRUE(UserData::writeDefaults());
        UserData::setIntegerForKey(c.key, c.stored);
        // The capture has to begin before the profile is loaded, because the line about a
        // corrected number is written during loading.
        eng::LogCapture log;
        UserData::releaseShare();
        const UserData* p = UserData::getData();
        EXPECT_EQ(p->extraLives, c.extraLives) << c.key << " " << c.stored;
        EXPECT_EQ(p->maxLives, c.extraLives + UserData::kBasicLives);
        EXPECT_EQ(p->revives, c.revives) << c.stored;
        EXPECT_EQ(p->bestScore, float(c.bestScore)) << c.stored;
        EXPECT_EQ(log.contains(UserData::keyName(c.key) + " holds"), c.logged) << c.stored;
    }
}

TEST_F(UserDataTest, DigestsGuardCoinsAndJemsOnly) {
    EXPECT_FALSE(UserData::isModifyFile("UserDefault.xml"));  // nothing stored yet
    UserData* p = UserData::getData();
    p->coins = 300;
    p->jems = 4;
    ASSERT_TRUE(p->saveData());
    EXPECT_TRUE(UserData::isModifyFile("UserDefault.xml"));
    // The digest is taken over the enciphered text as stored, not over the number, so a change of
    // the cipher key alters the digest too.
    EXPECT_EQ(stored(UserData::kCoinsDigest), Crypto::md5(stored(UserData::kCoins)));
    EXPECT_EQ(stored(UserData::kJemsDigest), Crypto::md5(stored(UserData::kJems)));

    UserData::setIntegerForKey(UserData::kRevives, 99);  // not guarded
    // A null file name gives the same answer as the name used above; the check looks at the
    // store's values.
    EXPECT_TRUE(UserData::isModifyFile(nullptr));
    // setIntegerForKey writes the value but not its digest, so even a well-formed 5 no longer
    // matches. The profile in memory still holds 4, and the save below writes that back together
    // with a fitting digest.
    UserData::setIntegerForKey(UserData::kJems, 5);  // another valid value
    EXPECT_FALSE(UserData::isModifyFile("UserDefault.xml"));
    ASSERT_TRUE(p->saveData());
    EXPECT_TRUE(UserData::isModifyFile("UserDefault.xml"));
    UserData::setIntegerForKey(UserData::kCoins, 301);
    EXPECT_FALSE(UserData::isModifyFile("UserDefault.xml"));
}

TEST_F(UserDataTest, DefaultsAreWrittenInOneStepAndReloaded) {
    UserData::getData()->coins = 5;  // a stale in-memory profile must not survive
    ASSERT_TRUE(UserData::writeDefaults());
    EXPECT_TRUE(UserData::isModifyFile("UserDefault.xml"));
    restartStore();
    // The keys are given as bare numbers, so this list also notices a constant that has moved to
    // another number.
    const std::pair<int, int> expected[] = {{1, 100}, {2, 2},   {3, 0},   {4, 0},  {5, 1},
                                            {6, 1},   {7, 0},   {18, 0},  {8, 0},  {9, 0},
                                            {10, 0},  {15, 10}, {16, 10}, {17, 10}};
    for (const auto& [key, value] : expected) {
        // A key that was never written reads as 0 too, so the value alone could not tell a stored
        // zero from a missing one.
        EXPECT_FALSE(stored(key).empty()) << key;
        EXPECT_EQ(UserData::getIntegerForKey(key), value) << key;
    }
    EXPECT_EQ(UserData::getData()->coins, 100);
    EXPECT_TRUE(UserData::getData()->musicOn);
}

TEST_F(UserDataTest, CipherKeyIsASettingAndNeverLogged) {
    // Begun before the first key is offered, so the lines about refused keys are searched as well.
    eng::LogCapture log;
    // The first text has only five characters; the second has eight, but one of them is a tab. The
    // accepted key below has eight printable characters.
    EXPECT_FALSE(UserData::setCipherKey("short"));
    EXPECT_FALSE(UserData::setCipherKey("abc\tdefg"));
    ASSERT_TRUE(UserData::setCipherKey("Qz7!pL2m"));
    UserData::setIntegerForKey(UserData::kCoins, 77);
    const std::string underQ = stored(UserData::kCoins);
    EXPECT_EQ(underQ, UserData::Encrypt("77", "Qz7!pL2m"));
    // Only the key changes here. The coins stored above remain enciphered under the previous one,
    // which the read below depends on.
    ASSERT_TRUE(UserData::setCipherKey(VEG_DEFAULT_PROFILE_KEY));
    EXPECT_NE(UserData::Encrypt("77", VEG_DEFAULT_PROFILE_KEY), underQ);
    // A value written under one key is not readable as itself under another.
    EXPECT_NE(UserData::getIntegerForKey(UserData::kCoins), 77);
    // Saving gives the profile code one more chance to log before the lines are searched. The
    // result is left alone because only the log matters here.
    UserData::getData()->saveData();
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("Qz7!pL2m"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(VEG_DEFAULT_PROFILE_KEY), std::string::npos) << line.text;
    }
}

TEST_F(UserDataTest, ExistFileNeedsAReadableFile) {
    EXPECT_FALSE(UserData::isExistFile("vegetable_db.db"));
    // A folder of that name exists, and on Linux fopen even opens it for reading, so neither a
    // test for existence nor a plain open would be enough.
    std::filesystem::create_directory(dir_ + "vegetable_db.db");
    EXPECT_FALSE(UserData::isExistFile("vegetable_db.db"));
    std::filesystem::remove(dir_ + "vegetable_db.db");
    std::ofstream(dir_ + "vegetable_db.db") << "x";
    EXPECT_TRUE(UserData::isExistFile("vegetable_db.db"));
    EXPECT_FALSE(UserData::isExistFile(""));
    EXPECT_FALSE(UserData::isExistFile(nullptr));
}

TEST_F(UserDataTest, CopyDataReplacesWithTheShippedFile) {
    const std::string resources = coretest::makeTempDir("res");
    // The length is given because the text has a zero byte inside: 7 characters, the zero and 2
    // more make 10. Without it the string would end after the seventh, and a copy that stops at a
    // zero byte would go unnoticed.
    std::ofstream(resources + "vegetable_db.db", std::ios::binary)
        << std::string("shipped\0db", 10);
    eng::FileUtils::getInstance()->setResourceRoot(resources);
    // The old file is longer than the new one, so a copy that wrote over it without cutting it off
    // would leave a tail behind.
    std::ofstream(dir_ + "vegetable_db.db") << "old contents, longer than the new";
    EXPECT_TRUE(UserData::copyData("vegetable_db.db"));
    EXPECT_EQ(coretest::readText(dir_ + "vegetable_db.db"), std::string("shipped\0db", 10));
    // The copy is written under the .part name first, and nothing may remain there once it has
    // succeeded.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "vegetable_db.db.part"));
    // The resource root belongs to the shared FileUtils and outlives this test, so it is reset
    // before the folder it names is deleted.
    eng::FileUtils::getInstance()->setResourceRoot("");
    std::filesystem::remove_all(resources);
}

TEST_F(UserDataTest, CopyDataWithoutTheShippedFileLeavesTheFolderAlone) {
    // The folder stays empty, which is what makes the shipped file unreadable here.
    const std::string resources = coretest::makeTempDir("res");
    eng::FileUtils::getInstance()->setResourceRoot(resources);
    eng::LogCapture log;
    EXPECT_FALSE(UserData::copyData("vegetable_db.db"));
    EXPECT_TRUE(log.contains("UserData: the shipped vegetable_db.db cannot be read"));
    // A failed copy must not leave an empty file either, since isExistFile would take it for an
    // installed database.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "vegetable_db.db"));
    // An existing copy is kept, not emptied.
    std::ofstream(dir_ + "vegetable_db.db") << "player progress";
    EXPECT_FALSE(UserData::copyData("vegetable_db.db"));
    EXPECT_EQ(coretest::readText(dir_ + "vegetable_db.db"), "player progress");
    eng::FileUtils::getInstance()->setResourceRoot("");
    std::filesystem::remove_all(resources);
}

// A link planted where the copy writes its temporary file is never followed: the file it
// points to, outside the data folder, stays as it was, and the copy is refused with a line.
TEST_F(UserDataTest, ALinkInPlaceOfTheTemporaryFileIsRefused) {
    const std::string resources = coretest::makeTempDir("res");
    // The target lies in a temporary folder of its own, which is removed at the end through its
    // parent path.
    const std::string outside = coretest::makeTempDir("outside") + "victim";
    std::ofstream(resources + "vegetable_db.db") << "shipped";
    std::ofstream(outside) << "not the game's";
    eng::FileUtils::getInstance()->setResourceRoot(resources);
    std::filesystem::create_symlink(outside, dir_ + "vegetable_db.db.part");
    eng::LogCapture log;
    EXPECT_FALSE(UserData::copyData("vegetable_db.db"));
    EXPECT_TRUE(log.contains("is in the way"));
    EXPECT_EQ(coretest::readText(outside), "not the game's");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "vegetable_db.db"));
    // The refused copy leaves the link itself where it was, so it has to be removed by hand before
    // the second half of the test.
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "vegetable_db.db.part"));
    // A plain file left by a copy cut short is replaced.
    std::filesystem::remove(dir_ + "vegetable_db.db.part");
    std::ofstream(dir_ + "vegetable_db.db.part") << "half a copy";
    EXPECT_TRUE(UserData::copyData("vegetable_db.db"));
    EXPECT_EQ(coretest::readText(dir_ + "vegetable_db.db"), "shipped");
    eng::FileUtils::getInstance()->setResourceRoot("");
    std::filesystem::remove_all(resources);
    std::filesystem::remove_all(std::filesystem::path(outside).parent_path());
}

// Whatever the umask, the data folder is the player's alone and so are the files in it.
TEST_F(UserDataTest, TheDataFolderAndItsFilesAreThePlayersAlone) {
    namespace fs = std::filesystem;
    const std::string resources = coretest::makeTempDir("res");
    // runSqlInto returns an error text, so an empty one means that the database was made.
    ASSERT_EQ(coretest::runSqlInto(resources + "vegetable_db.db", coretest::shippedSql()), "");
    eng::FileUtils::getInstance()->setResourceRoot(resources);
    // The umask holds for the whole process. At 0 it masks nothing, so the modes seen below are
    // those the code asks for; a usual umask would hide permissions that are too wide.
    const mode_t old = ::umask(0);
    const std::string folder = dir_ + "new/data/";
    eng::FileUtils::getInstance()->setWritablePath(folder);
    eng::FileUtils::getInstance()->getWritablePath();
    // Closes the store of the old folder, so that writeDefaults opens a new one in the new folder.
    eng::UserDefault::destroyInstance();
    ASSERT_TRUE(UserData::writeDefaults());
    ASSERT_TRUE(DBTool::ensureSoundCopy());
    ::umask(old);
    // The exact mode is compared, not single bits: 0700 for the folder and 0600 for the files, so
    // one extra bit for the group already fails.
    auto mode = [](const std::string& p) { return fs::status(p).permissions() & fs::perms::all; };
    EXPECT_EQ(mode(folder), fs::perms::owner_all);
    for (const char* name : {"UserDefault.sqlite", "vegetable_db.db"})
        EXPECT_EQ(mode(folder + name), fs::perms::owner_read | fs::perms::owner_write) << name;
    // A copy made open to others (by an older version) is closed at the next start.
    fs::permissions(folder + "vegetable_db.db", fs::perms::others_read, fs::perm_options::add);
    // The store must be closed first, because its mode is corrected on opening and an instance
    // still open would not be opened again.
    eng::UserDefault::destroyInstance();
    fs::permissions(folder + "UserDefault.sqlite", fs::perms::others_read, fs::perm_options::add);
    ASSERT_TRUE(DBTool::ensureSoundCopy());
    // Called only for its effect: it opens the store, which sets the mode from 0604 back to 0600.
    // For the database, ensureSoundCopy has done the same above.
    eng::UserDefault::getInstance();
    for (const char* name : {"UserDefault.sqlite", "vegetable_db.db"})
        EXPECT_EQ(mode(folder + name), fs::perms::owner_read | fs::perms::owner_write) << name;
    eng::UserDefault::destroyInstance();
    eng::FileUtils::getInstance()->setWritablePath(dir_);
    eng::FileUtils::getInstance()->setResourceRoot("");
    fs::remove_all(resources);
}

// A child process saves changing profiles in a loop and is killed with SIGKILL at random
// instants. Every save writes coins = i, jems = 2i + 1, revives = i % 1000, best score 3i,
// so after each kill the profile must be one whole save: matching digests and one i. The
// child reports its first finished save through a pipe, so that every round is killed while
// saving (not while starting up) and the profile must move on in every round.
TEST_F(UserDataTest, KillDuringSaveLeavesOneWholeProfile) {
    constexpr int kKills = 200;
    ASSERT_TRUE(UserData::writeDefaults());
    UserData::releaseShare();
    // The parent closes the store before it forks, since an SQLite connection must not be carried
    // into a child process. The end of each round does the same for the next fork.
    eng::UserDefault::destroyInstance();

    eng::Random& rng = eng::Random::instance();
    // The fixed seed repeats the waits from run to run. Where exactly a kill hits the child still
    // depends on the scheduler.
    rng.seed(20261223);
    std::uniform_int_distribution<int> waitUs(0, 4000);
    int last = 100;  // the first-run coins
    for (int round = 0; round < kKills; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            eng::UserDefault::openAt(storePath());
            UserData* p = UserData::getData();
            // The child carries on from the coins that survived, one more with each save. The
            // first save of the first round writes 101 coins, 203 jems, 101 revives and a best
            // score of 303.
            for (int i = p->coins + 1;; ++i) {
                p->coins = i;
                p->jems = 2 * i + 1;
                p->revives = i % 1000;
                p->bestScore = 3.f * static_cast<float>(i);
                // _exit ends the child without running the test program's exit handlers or
                // destructors. A child that leaves this way was not killed by a signal, so the
                // parent's checks fail.
                if (!p->saveData()) ::_exit(3);
                // Only the first finished save is reported; the descriptor is then closed and set
                // to -1, which skips this block from then on.
                if (ready[1] >= 0) {
                    const char one = 1;
                    if (::write(ready[1], &one, 1) != 1) ::_exit(4);
                    ::close(ready[1]);
                    ready[1] = -1;
                }
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // Waits for the child's first save. As the parent has closed its own writing end, a child
        // that dies earlier brings an end of file and a result of 0 instead of a wait without end.
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(waitUs(rng)));
        ::kill(child, SIGKILL);
        // The child is collected before the checks, so a failing one leaves no process behind, and
        // its locks on the store are gone before the parent opens it.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(started) << "round " << round << ": the child could not save";
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        // If the kill cut a transaction short, SQLite discards the unfinished part when the store
        // is next read, which leaves the last committed save.
        eng::UserDefault::openAt(storePath());
        ASSERT_TRUE(UserData::isModifyFile("UserDefault.xml")) << "round " << round;
        UserData* p = UserData::getData();
        const int i = p->coins;
        // The child reported at least one finished save, so the coins must be strictly higher than
        // after the round before. An equal number would mean that this save was lost.
        ASSERT_GT(i, last) << "round " << round << ": a finished save was lost";
        ASSERT_EQ(p->jems, 2 * i + 1) << "round " << round;
        ASSERT_EQ(p->revives, i % 1000) << "round " << round;
        ASSERT_FLOAT_EQ(p->bestScore, 3.f * static_cast<float>(i)) << "round " << round;
        last = i;
        UserData::releaseShare();
        eng::UserDefault::destroyInstance();
    }
    // Coins start at 100 and rise by one with each save, so the difference is the number of saves
    // kept over all rounds.
    std::printf("kill loop: %d kills, %d saves survived\n", kKills, last - 100);
}

}  // namespace
