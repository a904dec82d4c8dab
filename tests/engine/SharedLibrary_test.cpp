// Libraries opened on first use: a library that is missing, or that lacks a function the
// game calls, gives no table and one line saying what the game does instead; a library that
// is there gives one table whose functions work, the same one for every caller on any thread.
#include "engine/SharedLibrary.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace {

// Two functions of zlib, a library every desktop build has.
struct ZlibTable {
    decltype(&::zlibVersion) version = nullptr;
    decltype(&::crc32) crc = nullptr;
};

std::atomic<int> gFills{0};

const ZlibTable* zlibTable(const std::string& soname, const char* second = "crc32") {
    return eng::SharedLibrary::table<ZlibTable>(
        soname, "zlib", "going without", [second](ZlibTable& t, eng::SharedLibrary& lib) {
            ++gFills;
            return lib.find(t.version, "zlibVersion") && lib.find(t.crc, second);
        });
}

// Each run of a test names libraries of its own: what a process found is kept for its life.
std::string fresh(const char* stem) {
    static int n = 0;
    return std::string(stem) + std::to_string(++n);
}

TEST(SharedLibrary, AMissingLibraryGivesNoTableAndIsSaidOnce) {
    const std::string soname = fresh("libvegetable-missing.so.");
    eng::LogCapture log;
    eng::Log::setQuiet(true);
    EXPECT_EQ(zlibTable(soname), nullptr);
    EXPECT_EQ(zlibTable(soname), nullptr);
    eng::Log::setQuiet(false);
    ASSERT_EQ(log.lines().size(), 1u) << "said more than once, or not at all";
    EXPECT_NE(log.lines()[0].text.find("zlib: cannot open " + soname), std::string::npos)
        << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("; going without"), std::string::npos);
}

// An older release without a function the game calls counts as missing: nothing of it is
// called, and the line names the function.
TEST(SharedLibrary, ALibraryLackingAFunctionCountsAsMissing) {
    eng::LogCapture log;
    eng::Log::setQuiet(true);
    eng::SharedLibrary lib("libm.so.6", "zlib", "going without");
    ASSERT_TRUE(lib.isOpen());
    decltype(&::zlibVersion) version = nullptr;
    EXPECT_FALSE(lib.find(version, "zlibVersion"));
    EXPECT_EQ(version, nullptr);
    EXPECT_FALSE(lib.isOpen());
    decltype(&::crc32) crc = nullptr;
    EXPECT_FALSE(lib.find(crc, "crc32")) << "a library given up on still hands out functions";
    eng::Log::setQuiet(false);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("zlib: libm.so.6 has no zlibVersion"), std::string::npos)
        << log.lines()[0].text;
}

TEST(SharedLibrary, ALibraryThatIsThereGivesOneWorkingTableToEveryThread) {
    const std::string soname = "libz.so.1";
    const int fillsBefore = gFills;
    std::vector<const ZlibTable*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (auto& out : seen) threads.emplace_back([&out, &soname] { out = zlibTable(soname); });
    for (auto& t : threads) t.join();
    const ZlibTable* table = seen[0];
    ASSERT_NE(table, nullptr);
    for (const ZlibTable* t : seen) EXPECT_EQ(t, table);
    EXPECT_EQ(zlibTable(soname), table);
    EXPECT_LE(gFills - fillsBefore, 1) << "the library was opened again";
    // The functions are zlib's own: the same answers as the linked ones.
    EXPECT_STREQ(table->version(), zlibVersion());
    const Bytef text[] = "vegetable";
    EXPECT_EQ(table->crc(0, text, 9), crc32(0, text, 9));
}

}  // namespace
