// Fuzzes the reading of the configuration service's answer and what an accepted answer does
// to the player's settings: whatever the bytes, the reader must not crash, a kept clock must
// be a plausible one, kept switch names must be short, and the only date it ever stores is
// one that the daily login can read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "RemoteConfig.h"
#include "UserData.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "logoScene.h"

namespace fs = std::filesystem;

namespace {
eng::UserDefault* openStore() {
    static eng::UserDefault* store = [] {
        std::error_code ec;
        const char* base = fs::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
        const std::string dir =
            std::string(base) + "/veg-modelconf-fuzz-" + std::to_string(getpid()) + "/";
        fs::create_directories(dir);
        eng::Log::setQuiet(true);
        eng::FileUtils::getInstance()->setWritablePath(dir);
        return eng::UserDefault::openAt(dir + "UserDefault.sqlite");
    }();
    return store;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);

    const auto conf = RemoteConfig::parseModelConf(body);
    if (conf) {
        if (conf->timestamp < 0 || conf->timestamp > 253402300799LL) std::abort();
        for (const RemoteConfig::Switch& s : conf->switches) {
            if (s.name.empty() || s.name.size() > RemoteConfig::kMaxNameBytes) std::abort();
        }
        if (conf->timestamp != 0 && RemoteConfig::utcDateOf(conf->timestamp).size() != 8) {
            std::abort();
        }
    }

    // A first run: no date yet. Only an accepted answer with a clock may write one.
    eng::UserDefault* store = openStore();
    store->setStringForKey(UserData::kLastDateKey, "");
    UserData::getData()->serverDate.clear();
    const bool accepted = logoScene::applyConfAnswer(body);
    if (accepted != conf.has_value()) std::abort();
    const std::string date = store->getStringForKey(UserData::kLastDateKey);
    if (!date.empty()) {
        if (!conf || conf->timestamp == 0) std::abort();
        if (diffday(date, date, logoScene::kDateFormat) != 0) std::abort();
        if (date != UserData::getData()->serverDate) std::abort();
    }
    return 0;
}
