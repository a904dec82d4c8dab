// InputJournal: the journal's line format (type names, key names, every float exactly) and
// its careful reading: a file that is no regular file, too large or with too long a line is
// refused whole, a line that is no event is skipped with a log line.
#include "engine/InputJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "engine/Log.h"

namespace eng {

namespace {

struct TypeName {
    InputEvent::Type type;
    const char* name;
};
constexpr TypeName kTypeNames[] = {
    {InputEvent::Type::TouchDown, "down"},
    {InputEvent::Type::TouchMove, "move"},
    {InputEvent::Type::TouchUp, "up"},
    {InputEvent::Type::TouchCancel, "cancel"},
    {InputEvent::Type::Key, "key-down"},
    {InputEvent::Type::KeyUp, "key-up"},
    {InputEvent::Type::Stick, "stick"},
    {InputEvent::Type::Quit, "quit"},
    {InputEvent::Type::Background, "background"},
    {InputEvent::Type::Foreground, "foreground"},
    {InputEvent::Type::Resize, "resize"},
    {InputEvent::Type::ContextLost, "context-lost"},
};

struct KeyName {
    KeyCode key;
    const char* name;
};
constexpr KeyName kKeyNames[] = {
    {KeyCode::Back, "back"},   {KeyCode::Menu, "menu"},   {KeyCode::Up, "up"},
    {KeyCode::Down, "down"},   {KeyCode::Enter, "enter"}, {KeyCode::Left, "left"},
    {KeyCode::Right, "right"},
};

bool isTouch(InputEvent::Type t) {
    return t == InputEvent::Type::TouchDown || t == InputEvent::Type::TouchMove ||
           t == InputEvent::Type::TouchUp || t == InputEvent::Type::TouchCancel;
}

}  // namespace

bool InputJournal::read(const std::string& path, Entries& out) {
    // Not blocking, so a FIFO with no writer fails the regular-file check instead of hanging.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        ENG_LOG("input: cannot read the input file %s", path.c_str());
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxBytes) {
        ::close(fd);
        ENG_LOG("input: %s is not a regular input file of at most %lld MB; refused",
                path.c_str(), kMaxBytes >> 20);
        return false;
    }
    std::FILE* in = fdopen(fd, "r");
    if (!in) {
        ::close(fd);
        ENG_LOG("input: cannot read the input file %s", path.c_str());
        return false;
    }
    // All or nothing: a refused file schedules none of its lines.
    Entries events;
    std::string line;
    int lineNo = 0;
    long long total = 0;
    bool refused = false;
    for (int c = 0; !refused && c != EOF;) {
        line.clear();
        while ((c = std::fgetc(in)) != EOF && c != '\n' && line.size() <= kMaxLine)
            line.push_back(char(c));
        if (c == EOF && line.empty()) break;
        ++lineNo;
        // A file that grows while it is read (or says it is empty, as /proc files do) is
        // held to the same limit.
        total += static_cast<long long>(line.size()) + 1;
        if (line.size() > kMaxLine || total > kMaxBytes + 1) {
            ENG_LOG(
                "input: %s:%d: %s; the input file is refused", path.c_str(), lineNo,
                line.size() > kMaxLine ? "a line longer than 4096 bytes" : "more than 64 MB");
            refused = true;
        }
        if (refused || line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        unsigned long long frame = 0;
        std::string rest;
        InputEvent e;
        if (!(ls >> frame) || !std::getline(ls >> std::ws, rest) || !parse(rest, e)) {
            ENG_LOG("input: %s:%d: not an input line, skipped", path.c_str(), lineNo);
            continue;
        }
        events.emplace_back(frame, e);
    }
    std::fclose(in);
    if (refused) return false;
    out = std::move(events);
    return true;
}

std::string InputJournal::format(const InputEvent& e) {
    const char* type = "quit";
    for (const auto& t : kTypeNames)
        if (t.type == e.type) type = t.name;
    char buf[96];
    if (isTouch(e.type)) {
        // %.9g keeps every float exactly, so a replay lands on the same pixels.
        std::snprintf(buf, sizeof buf, "%s %d %.9g %.9g", type, e.id, double(e.x), double(e.y));
    } else if (e.type == InputEvent::Type::Key || e.type == InputEvent::Type::KeyUp) {
        const char* key = "back";
        for (const auto& k : kKeyNames)
            if (k.key == e.key) key = k.name;
        std::snprintf(buf, sizeof buf, "%s %s", type, key);
    } else if (e.type == InputEvent::Type::Stick) {
        std::snprintf(buf, sizeof buf, "stick %.9g", double(e.x));
    } else if (e.type == InputEvent::Type::Resize) {
        std::snprintf(buf, sizeof buf, "resize %d %d", e.width, e.height);
    } else {
        std::snprintf(buf, sizeof buf, "%s", type);
    }
    return buf;
}

bool InputJournal::parse(const std::string& text, InputEvent& out) {
    std::istringstream in(text);
    std::string word;
    if (!(in >> word)) return false;
    // Files written before releases were recorded name a press "key".
    if (word == "key") word = "key-down";
    const TypeName* type = nullptr;
    for (const auto& t : kTypeNames)
        if (word == t.name) type = &t;
    if (!type) return false;
    InputEvent e;
    e.type = type->type;
    if (isTouch(e.type)) {
        if (!(in >> e.id >> e.x >> e.y)) return false;
    } else if (e.type == InputEvent::Type::Key || e.type == InputEvent::Type::KeyUp) {
        std::string key;
        if (!(in >> key)) return false;
        const KeyName* found = nullptr;
        for (const auto& k : kKeyNames)
            if (key == k.name) found = &k;
        if (!found) return false;
        e.key = found->key;
    } else if (e.type == InputEvent::Type::Stick) {
        if (!(in >> e.x) || !(e.x >= -1.f && e.x <= 1.f)) return false;
    } else if (e.type == InputEvent::Type::Resize) {
        if (!(in >> e.width >> e.height) || e.width <= 0 || e.height <= 0) return false;
    }
    std::string extra;
    if (in >> extra) return false;
    out = e;
    return true;
}

}  // namespace eng
