// Log lines and non-fatal assertions, to stderr and an optional capture sink.
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace eng {

void captureLine(const LogLine& line);

namespace {
// Guards the four variables below. It is not recursive, so code that runs while it is held must
// not call back into Log.
std::mutex gMutex;
Log::Sink gSink;
std::vector<LogCapture*> gCaptures;  // the live captures, in no order
bool gQuiet = false;
LogLevel gStderrLevel = LogLevel::Info;

// Formats in two passes, the first only measuring. That pass reads a copy because a va_list cannot
// be read again once vsnprintf has used it. An empty result and a formatting error both give an
// empty string.
std::string vformat(const char* fmt, va_list ap) {
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    // The size includes the terminator, which lands on the string's own closing null: "%d" with 42
    // measures 2 and passes 3.
    std::vsnprintf(out.data(), out.size() + 1, fmt, ap);
    return out;
}

// The lock is held throughout, so lines from different threads come out whole and reach stderr,
// the sink and the captures in the same order. The sink runs under it too and must not log or
// change the settings.
void emit(const LogLine& line) {
    std::lock_guard<std::mutex> lock(gMutex);
    // Quiet mode and the level limit only the printed output; the sink and the captures still
    // receive each line.
    if (!gQuiet && line.level >= gStderrLevel) {
        if (line.level == LogLevel::Assert)
            std::fprintf(stderr, "Assert failed: %s (%s:%d %s)\n", line.text.c_str(),
                         line.file.c_str(), line.line, line.function.c_str());
        else
            std::fprintf(stderr, "%s\n", line.text.c_str());
#ifdef __ANDROID__
        // A phone's stderr goes nowhere; its log is logcat.
        __android_log_print(line.level == LogLevel::Assert ? ANDROID_LOG_ERROR : ANDROID_LOG_WARN,
                            "vegetable", "%s", line.text.c_str());
#endif
    }
    if (gSink) gSink(line);
    captureLine(line);
}
}  // namespace

// gMutex is held.
void captureLine(const LogLine& line) {
    // Each live capture gets its own copy, so nested captures all record the line.
    for (LogCapture* capture : gCaptures) capture->lines_.push_back(line);
}

void Log::print(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    LogLine line{LogLevel::Warning, vformat(fmt, ap), {}, {}, 0};
    va_end(ap);
    emit(line);
}

void Log::info(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    LogLine line{LogLevel::Info, vformat(fmt, ap), {}, {}, 0};
    va_end(ap);
    emit(line);
}

void Log::setStderrLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(gMutex);
    gStderrLevel = level;
}

LogLevel Log::stderrLevel() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gStderrLevel;
}

void Log::assertion(const char* file, const char* function, int lineNo, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // Null names become empty strings, since a std::string must not be built from a null pointer.
    LogLine line{LogLevel::Assert, vformat(fmt, ap), file ? file : "", function ? function : "",
                 lineNo};
    va_end(ap);
    emit(line);
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(gMutex);
    // After the swap the parameter holds the previous sink, which the caller can keep and put back
    // later. An empty sink turns forwarding off.
    std::swap(gSink, sink);
    return sink;
}

void Log::setQuiet(bool quiet) {
    std::lock_guard<std::mutex> lock(gMutex);
    gQuiet = quiet;
}

// Not a sink that restores the previous one on its end: a capture ended out of order would
// bring back one already gone.
LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(gMutex);
    // The object's address is registered, so lines go to this very object until its destructor
    // runs.
    gCaptures.push_back(this);
}

LogCapture::~LogCapture() {
    // Waits for a line being emitted on another thread, so captureLine never writes to a capture
    // that is already gone.
    std::lock_guard<std::mutex> lock(gMutex);
    std::erase(gCaptures, this);
}

bool LogCapture::contains(const std::string& text) const {
    return count(text) > 0;
}

// Counts matching lines, not occurrences: a line holding the text twice adds one. An empty text
// matches every line.
int LogCapture::count(const std::string& text) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace eng
