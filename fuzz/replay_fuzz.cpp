// Fuzzes the reader of recorded input files (--replay-input): any text loads or is refused
// with a log line, and every event it accepts formats back to a line that reads the same.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Backend.h"
#include "engine/InputJournal.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        eng::Log::setQuiet(true);
        return "/tmp/veg-replay-fuzz-" + std::to_string(getpid()) + ".txt";
    }();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    eng::HeadlessBackend backend;
    backend.loadReplay(path);

    // Each line on its own through the event reader, and back.
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        eng::InputEvent event;
        if (eng::InputJournal::parse(text.substr(start, end - start), event)) {
            eng::InputEvent again;
            const std::string line = eng::InputJournal::format(event);
            if (!eng::InputJournal::parse(line, again) || eng::InputJournal::format(again) != line)
                std::abort();
        }
        start = end + 1;
    }
    return 0;
}
