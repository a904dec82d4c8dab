// Where files are found: the size folder first, the root as fallback, absolute paths as
// given; whole-file reads that fail cleanly; a writable folder that exists once asked for.
#include "engine/FileUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/Log.h"
#include "harness/TempDir.h"

namespace fs = std::filesystem;
using eng::FileUtils;

namespace {

// Checks file lookup, whole-file reads and the writable folder against a real temporary directory.
// The setup puts one name with different contents in both the size folder and the root, and
// another name in the root alone, so the path or bytes that come back tell which folder won. Each
// test gets its own FileUtils object, so a changed search path does not carry over. The last two
// tests call static functions: one works from environment variables, the other judges names alone.
class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string made = vt::makeTempDir("veg-files-");
        // Stops before pop_back would run on an empty string and before files were written
        // relative to the working directory.
        ASSERT_FALSE(made.empty());
        made.pop_back();  // the trailing '/'
        root_ = made;
        fs::create_directories(root_ / "HDTexture");
        write(root_ / "HDTexture" / "both.png", "hd");
        write(root_ / "both.png", "sd");
        write(root_ / "rootonly.plist", "root");
        fs::create_directories(root_ / "adir");
        files_.setResourceRoot(root_.string());
        files_.setSearchPath("HDTexture");
        // A static switch, not part of the object, so TearDown has to turn it off again.
        eng::Log::setQuiet(true);
    }
    void TearDown() override {
        eng::Log::setQuiet(false);
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing out of the teardown.
        fs::remove_all(root_, ec);
    }
    static void write(const fs::path& p, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a test reads it.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    fs::path root_;
    FileUtils files_;
};

TEST_F(FileUtilsTest, SizeFolderFirstThenRootThenNothing) {
    const std::string r = root_.string() + "/";
    struct Case {
        const char* searchPath;
        const char* name;
        std::string expected;
    } cases[] = {
        {"HDTexture", "both.png", r + "HDTexture/both.png"},
        {"HDTexture/", "both.png", r + "HDTexture/both.png"},
        {"HDTexture", "rootonly.plist", r + "rootonly.plist"},
        {"Texture", "both.png", r + "both.png"},  // the entry folder does not exist
        {"", "both.png", r + "both.png"},
        {"HDTexture", "missing.png", ""},
        {"HDTexture", "adir", ""},  // folders are not files
        {"HDTexture", "", ""},
        {"HDTexture", "/etc/hostname", "/etc/hostname"},
    };
    for (const Case& c : cases) {
        // The same object serves all cases, so a "both.png" path remembered from an earlier search
        // path would show up as a wrong result.
        files_.setSearchPath(c.searchPath);
        EXPECT_EQ(files_.fullPathForFilename(c.name), c.expected)
            << c.searchPath << " + " << c.name;
        // An absolute path comes back as given, but whether that file exists depends on the
        // machine, so existence is not checked for it.
        if (c.name[0] != '/') {
            EXPECT_EQ(files_.isFileExist(c.name), !c.expected.empty()) << c.name;
        }
    }
}

TEST_F(FileUtilsTest, MissingFileIsLoggedByName) {
    // The capture still sees messages although the setup has made the log quiet.
    eng::LogCapture log;
    EXPECT_EQ(files_.fullPathForFilename("nosuch.plist"), "");
    EXPECT_TRUE(log.contains("nosuch.plist"));
}

TEST_F(FileUtilsTest, WholeFileReadsKeepEveryByteAndFailCleanly) {
    // The length is given because the data contains a zero byte, which would end a plain C string
    // after four bytes. The CR LF pair would show a read in text mode.
    const std::string bytes("\x89PNG\0\r\n\x1a\xff", 9);
    write(root_ / "HDTexture" / "bin.png", bytes);
    std::vector<uint8_t> out;
    ASSERT_TRUE(files_.getFileData("bin.png", out));
    EXPECT_EQ(std::string(out.begin(), out.end()), bytes);
    EXPECT_EQ(files_.getStringFromFile("both.png"), "hd");
    EXPECT_EQ(files_.getStringFromFile((root_ / "both.png").string()), "sd");

    write(root_ / "empty.txt", "");
    // Filled beforehand so that stale contents would show: an empty file counts as success and
    // still has to clear the vector.
    out.assign(3, 1);
    EXPECT_TRUE(files_.getFileData("empty.txt", out));
    EXPECT_TRUE(out.empty());

    eng::LogCapture log;
    out.assign(3, 1);
    EXPECT_FALSE(files_.getFileData("missing.png", out));
    EXPECT_TRUE(out.empty());
    // A folder opened as a file and a path whose parent is missing have to fail like a plain
    // missing file.
    EXPECT_FALSE(files_.getFileData((root_ / "adir").string(), out));
    EXPECT_FALSE(files_.getFileData((root_ / "nope" / "x").string(), out));
    EXPECT_EQ(files_.getStringFromFile("missing.png"), "");
    EXPECT_GE(log.lines().size(), 3u);
}

TEST_F(FileUtilsTest, WritableFolderIsCreatedAndEndsInASlash) {
    const fs::path dir = root_ / "data" / "deeper";
    files_.setWritablePath(dir.string());
    // Setting the path only stores it; the folder, with its missing parents, is made when the path
    // is asked for.
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_EQ(files_.getWritablePath(), dir.string() + "/");
    EXPECT_TRUE(fs::is_directory(dir));
    // A slash that is already there must not be doubled.
    files_.setWritablePath(dir.string() + "/");
    EXPECT_EQ(files_.getWritablePath(), dir.string() + "/");
}

TEST_F(FileUtilsTest, WritableFolderThatCannotBeMadeIsReportedNotThrown) {
    // A regular file stands where a parent folder is needed, so creation fails whatever rights the
    // test runs with.
    write(root_ / "afile", "x");
    files_.setWritablePath((root_ / "afile" / "sub").string());
    eng::LogCapture log;
    EXPECT_NO_THROW(files_.getWritablePath());
    EXPECT_TRUE(log.contains("cannot create the writable folder"));
}

// The desktop's folders by the XDG rules: an absolute XDG_DATA_HOME, else HOME's share
// folder, else one in the working directory; a relative XDG_DATA_HOME is ignored.
TEST(FileUtilsPlatform, DesktopWritableFolderFollowsTheXdgRules) {
    struct Case {
        const char* xdg;   // nullptr: unset
        const char* home;  // nullptr: unset
        const char* expected;
    } cases[] = {
        {"/x/data", "/home/p", "/x/data/vegetable"},
        {"relative/data", "/home/p", "/home/p/.local/share/vegetable"},
        {"", "/home/p", "/home/p/.local/share/vegetable"},
        {nullptr, "/home/p", "/home/p/.local/share/vegetable"},
        {nullptr, nullptr, "./vegetable-data"},
    };
    // Copies the value, since the pointer from getenv may not survive a later setenv. The optional
    // keeps unset apart from set but empty.
    auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    auto put = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        // An empty XDG_DATA_HOME counts as unset. EXPECT rather than ASSERT lets the loop go on
        // after a failure, so the restore below is reached.
        EXPECT_EQ(FileUtils::platformWritablePath(), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
    // The environment belongs to the whole process, so later tests would otherwise see the last
    // case's values.
    put("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
    put("HOME", home ? home->c_str() : nullptr);
}

}  // namespace

TEST(FileUtilsNames, NamesFromResourceListsMustStayInsideTheirFolder) {
    // What counts is the depth along the way: "a/b/../../c.png" goes to 2 and back to 0 and stays
    // inside, while "sub/../../spark.png" drops to -1 and is refused. Backslash and drive-letter
    // forms are refused on this platform too.
    const std::pair<const char*, bool> cases[] = {
        {"spark.png", true},
        {"sub/spark.png", true},
        {"sub/../spark.png", true},
        {"./spark.png", true},
        {"../spark.png", false},
        {"sub/../../spark.png", false},
        {"/etc/passwd", false},
        {"..", false},
        {"..\\x.png", false},
        {"C:\\art\\spark.png", false},
        {"", false},
        {"a/b/../../c.png", true},
    };
    for (const auto& [name, inside] : cases)
        EXPECT_EQ(eng::FileUtils::isContainedName(name), inside) << name;
}
