// Log: formatted log lines and non-fatal assertion lines. Neither ever stops the game.
// Tests install a sink to capture what was written. Lines have levels: Info for what the
// game is doing (ENG_INFO: a button's switch, a request sent), Warning for what went wrong
// or fell back (ENG_LOG), Assert for a broken expectation (ENG_ASSERT). stderr shows the
// lines at or above setStderrLevel() (everything unless told); the sink gets every line.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Assert };

struct LogLine {
    LogLevel level;
    std::string text;      // the formatted message, exactly as the caller formatted it
    std::string file;      // assertion lines only
    std::string function;  // assertion lines only
    int line = 0;          // assertion lines only
};

namespace Log {
using Sink = std::function<void(const LogLine&)>;

// printf-style warning line, written to stderr (and the sink, when one is set).
void print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// printf-style line about what the game is doing.
void info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// stderr leaves out lines below `level`; the sink still gets them.
void setStderrLevel(LogLevel level);
LogLevel stderrLevel();
// A failed assertion: the message with where it came from; play goes on.
void assertion(const char* file, const char* function, int line, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));

// Replaces the sink; returns the previous one. An empty sink restores stderr only.
Sink setSink(Sink sink);
// Silences stderr output (tests that provoke many errors); lines still reach the sink.
void setQuiet(bool quiet);
}  // namespace Log

// Collects every log line written during the lifetime of the object (tests). Captures may
// live side by side and end in any order: each gets every line while it lives.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(const std::string& text) const;  // some line's text contains `text`
    int count(const std::string& text) const;      // lines whose text contains `text`
    void clear() { lines_.clear(); }

  private:
    friend void captureLine(const LogLine& line);
    std::vector<LogLine> lines_;
};

}  // namespace eng

#define ENG_LOG(...) ::eng::Log::print(__VA_ARGS__)
#define ENG_INFO(...) ::eng::Log::info(__VA_ARGS__)
// Logs an assertion line when cond is false, then carries on.
#define ENG_ASSERT(cond, ...)                                                          \
    do {                                                                               \
        if (!(cond)) ::eng::Log::assertion(__FILE__, __func__, __LINE__, __VA_ARGS__); \
    } while (0)
