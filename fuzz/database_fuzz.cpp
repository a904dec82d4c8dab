// Fuzzes the start-up handling of the item database copy in the writable folder: whatever the
// file holds (odd rows, odd schemas, damage), the check either accepts it or keeps it aside
// and installs the shipped one, and every read the game makes then answers without a crash;
// the lists of what is in play never name a kind the game does not have.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DBTool.h"
#include "GangPlankSprite.h"
#include "VegetableSprite.h"
#include "ballSprite.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace {
struct Folders {
    std::string writable, resources;
};
const Folders& folders() {
    static const Folders f = [] {
        std::error_code ec;
        const char* base = fs::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
        const std::string root = std::string(base) + "/veg-db-fuzz-" + std::to_string(getpid());
        Folders made{root + "/data/", root + "/res/"};
        fs::create_directories(made.writable);
        fs::create_directories(made.resources);
        eng::Log::setQuiet(true);
        return made;
    }();
    return f;
}

void write(const std::string& path, const uint8_t* data, size_t size) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Folders& f = folders();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(f.writable, ec)) fs::remove(entry.path(), ec);
    auto* files = eng::FileUtils::getInstance();
    files->setWritablePath(f.writable);
    files->setResourceRoot(f.resources);
    // The fuzzed bytes are both the copy found at start and the shipped one, so that odd
    // schemas also reach the reads when the check lets them through.
    write(f.writable + DBTool::kFileName, data, size);
    write(f.resources + DBTool::kFileName, data, size);
    DBTool::ensureSoundCopy();

    DBTool* db = DBTool::getdata();
    for (int id : {101, 200, 406}) {
        db->getStateOfMission(id);
        db->getStarOfMission(id);
        db->getBestScoreOfMission(id);
        db->getRewardOfMission(id);
    }
    db->getNumOfMission(1);
    for (const auto& v : db->getStateOfvegetableArray())
        if (v.id < 1 || v.id > VegetableSprite::kLastKind) std::abort();
    for (const auto& g : db->getStateOfgangplankArray())
        if (!GangPlankSprite::isKind(g.id)) std::abort();
    for (const auto& p : db->getStateOfpropsArray())
        if (!ballSprite::isKind(p.id)) std::abort();
    db->getAllStateOfvegetableArray();
    db->getAllStateOfgangplankArray();
    db->getAllStateOfpropsArray();
    db->updateGangplank_UseState({2, 1, 1});
    db->updateMission_star(101, 2);
    DBTool::shareddatarelease();
    return 0;
}
