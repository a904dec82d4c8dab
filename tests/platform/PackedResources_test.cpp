// The game reads its resources through one path that a packed archive can stand behind, as a
// phone's app package does: every shipped file packed into a zip (deflated, as a package
// compresses) and read back through a source of our own SDL_RWops. The shipped database is
// copied into the writable folder from the archive, a shop with atlases, compressed
// textures and labels draws exactly as it does from the folder, and sounds and music load
// from the archive into the real mixer.
#include <SDL_error.h>
#include <SDL_rwops.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../engine/backend/sdl/MixerAudioSink.h"
#include "DBTool.h"
#include "UserData.h"
#include "VegetableShopScene.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "harness/Harness.h"
#include "harness/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every shipped file, packed once for the whole program.
class PackedResources : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(VEG_RESOURCES_DIR))
            if (e.is_regular_file())
                names.push_back(fs::relative(e.path(), VEG_RESOURCES_DIR).string());
        zipPath_ = (fs::temp_directory_path() / ("veg-package-" + std::to_string(::getpid()) +
                                                  ".zip"))
                       .string();
        packed_ = names.size();
        ASSERT_TRUE(vt::ZipArchive::write(zipPath_, VEG_RESOURCES_DIR, names));
        archive_ = new vt::ZipArchive();
        ASSERT_TRUE(archive_->open(zipPath_));
    }
    static void TearDownTestSuite() {
        delete archive_;
        archive_ = nullptr;
        fs::remove(zipPath_);
    }
    void SetUp() override { eng::Log::setQuiet(true); }
    void TearDown() override {
        readFromFolder();
        eng::Log::setQuiet(false);
    }

    // Resources from the archive alone: no root folder, every read through the source.
    static void readFromArchive() {
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setResourceRoot("");
        files->setResourceSource(
            [](const std::string& path) { return archive_->openEntry(path); });
    }
    static void readFromFolder() {
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setResourceSource(nullptr);
        files->setResourceRoot(VEG_RESOURCES_DIR);
    }

    // The vegetable shop's first page on a fresh profile, drawn at 960 x 640.
    static eng::Image shopPicture(bool fromArchive, std::string& copiedDb,
                                  std::vector<std::string>& missing) {
        vt::HarnessOptions o;
        vt::Harness h(o);
        if (fromArchive) readFromArchive();
        eng::Random::instance().seed(7);
        EXPECT_TRUE(h.freshProfile());
        copiedDb = readAll(h.dir() + DBTool::kFileName);
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(VegetableShopScene::create());
        h.run(scene);
        h.stepSeconds(1.0);
        for (const eng::LogLine& l : h.log().lines())
            if (l.text.find("not found") != std::string::npos ||
                l.text.find("cannot") != std::string::npos)
                missing.push_back(l.text);
        eng::Image shot = h.frame();
        readFromFolder();
        UserData::releaseShare();
        DBTool::shareddatarelease();
        return shot;
    }

    static std::string zipPath_;
    static std::size_t packed_;
    static vt::ZipArchive* archive_;
};
std::string PackedResources::zipPath_;
std::size_t PackedResources::packed_ = 0;
vt::ZipArchive* PackedResources::archive_ = nullptr;

TEST_F(PackedResources, TheShopDrawsFromThePackageAsFromTheFolder) {
    ASSERT_GT(packed_, 100u);
    std::string dbFromFolder, dbFromArchive;
    std::vector<std::string> missingInFolder, missingInArchive;
    const eng::Image folder = shopPicture(false, dbFromFolder, missingInFolder);
    const eng::Image packed = shopPicture(true, dbFromArchive, missingInArchive);
    EXPECT_TRUE(missingInArchive.empty()) << missingInArchive.front();
    // The shipped database reached the writable folder from the archive, byte for byte.
    EXPECT_EQ(dbFromArchive, readAll(std::string(VEG_RESOURCES_DIR) + "/vegetable_db.db"));
    EXPECT_EQ(dbFromArchive, dbFromFolder);
    ASSERT_EQ(packed.width(), 960);
    ASSERT_EQ(folder.width(), packed.width());
    ASSERT_EQ(folder.height(), packed.height());
    EXPECT_TRUE(folder.pixels() == packed.pixels()) << "the shop looks different from the package";
    EXPECT_GT(vt::colourCount(packed), 40u) << "nothing was drawn";
}

TEST_F(PackedResources, LookUpsAndReadsKeepToTheArchive) {
    readFromArchive();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setSearchPath("HDTexture");
    eng::LogCapture log;
    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        {"pb.plist", "HDTexture/pb.plist"},            // the size folder first
        {"vegetable_db.db", "vegetable_db.db"},        // then the root
        {"fonts/wqy-microhei.ttc", "fonts/wqy-microhei.ttc"},
        {"no-such.png", ""},                           // nothing outside the archive
        {"HDTexture", ""},                             // a folder is no resource
    };
    for (const Case& c : cases) EXPECT_EQ(files->fullPathForFilename(c.name), c.expected) << c.name;
    EXPECT_TRUE(log.contains("file not found: no-such.png"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(files->getFileData("sound8.mp3", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              readAll(std::string(VEG_RESOURCES_DIR) + "/sound8.mp3"));
    // The writable folder stays a folder of plain files.
    const std::string own = (fs::temp_directory_path() / "veg-own-file.txt").string();
    std::ofstream(own) << "mine";
    EXPECT_EQ(files->getStringFromFile(own), "mine");
    fs::remove(own);
}

TEST_F(PackedResources, SoundsAndMusicLoadFromTheArchiveIntoTheMixer) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    readFromArchive();
    {
        eng::MixerAudioSink mixer;
        ASSERT_TRUE(mixer.open()) << SDL_GetError();
        EXPECT_TRUE(mixer.preloadEffect("sound8.mp3"));
        EXPECT_TRUE(mixer.preloadMusic("index1.mp3"));
        EXPECT_TRUE(mixer.playMusic("index1.mp3", true));
        EXPECT_TRUE(mixer.isMusicPlaying());
        EXPECT_TRUE(mixer.playEffect(1, "sound8.mp3", false));
        EXPECT_FALSE(mixer.preloadEffect("sound99.mp3")) << "a sound outside the archive loaded";
        mixer.close();
    }
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
