// InputJournal: the input of a run as text, one line an event ("<frame> <event>"): written by
// the application as it delivers events (Application::record) and played back by it on any
// backend (Application::replay); the headless backend can also queue one as scripted input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Backend.h"

namespace eng {

struct InputJournal {
    using Entries = std::vector<std::pair<uint64_t, InputEvent>>;
    // The first line of a journal.
    static constexpr const char* kHeader = "# vegetable input v1: <frame> <event>";
    static constexpr long long kMaxBytes = 64ll << 20;
    static constexpr std::size_t kMaxLine = 4096;  // a recorded line is under 100 bytes

    // The events of the file with their frames, in file order. False and a log line for an
    // unreadable file, one that is no regular file (a device, a FIFO) or larger than
    // kMaxBytes, or one with a line longer than kMaxLine (then nothing of it is read); lines
    // that are no event are skipped with a log line.
    static bool read(const std::string& path, Entries& out);
    // The text form of one event and its parser.
    static std::string format(const InputEvent& event);
    static bool parse(const std::string& text, InputEvent& event);
};

}  // namespace eng
