// Fuzzes the settings store's opening of a file it finds on disk: whatever the bytes, the
// store must open (or fall back to an empty one), answer reads, and keep what it flushed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace fs = std::filesystem;

namespace {
const std::string& workDir() {
    static const std::string dir = [] {
        // Memory-backed when possible: the store syncs every flush, which on a disk would
        // make each run wait for the device.
        std::error_code ec;
        const char* base = fs::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
        std::string d = std::string(base) + "/veg-store-fuzz-" + std::to_string(getpid());
        fs::create_directories(d);
        eng::Log::setQuiet(true);
        return d;
    }();
    return dir;
}

void clean(const std::string& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove(entry.path(), ec);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = workDir();
    clean(dir);
    const std::string path = dir + "/UserDefault.sqlite";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }

    eng::UserDefault* store = eng::UserDefault::openAt(path);
    (void)store->getIntegerForKey("tarrowick1", 0);
    (void)store->getBoolForKey("seriesOut", false);
    (void)store->getStringForKey("lastDate", "");
    store->setIntegerForKey("fuzz", 77);
    store->setStringForKey("tarrowick12", "0123456789abcdef0123456789abcdef");
    const bool flushed = store->flush();

    // What was flushed is there after a restart.
    store = eng::UserDefault::openAt(path);
    if (flushed && store->getIntegerForKey("fuzz", 0) != 77) __builtin_trap();
    eng::UserDefault::destroyInstance();
    return 0;
}
