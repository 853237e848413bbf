/*
 * Formats log records as single lines and writes them to stderr or to a replacement output. A
 * record below the minimum level is dropped before any formatting; the others are built without a
 * lock, and one mutex then covers the output. That mutex also guards the replacement, so it can be
 * swapped while other threads log.
 */
#include "server/log/Log.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace server {
namespace {

// Atomic, so that the level test needs no lock.
std::atomic<int> minimumLevel{int(LogLevel::Info)};
std::mutex outputMutex;
std::function<void(std::string_view)> customOutput;

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "DEBUG";
        case LogLevel::Info:
            return "INFO ";
        case LogLevel::Warning:
            return "WARN ";
        case LogLevel::Error:
            return "ERROR";
    }
    return "?    ";
}

std::string timestampUtc() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same reading as the seconds, so both parts describe one moment.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  int(millis));
    return text;
}

// Control characters from outside input must not break the one-line-per-record layout.
void appendPrintable(std::string& out, std::string_view text) {
    for (const char c : text) {
        // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed,
        // and UTF-8 text would turn into question marks.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            out += '?';
        else
            out += c;
    }
}

}  // namespace

void logLine(LogLevel level, std::string_view area, std::string_view text) {
    if (int(level) < minimumLevel.load(std::memory_order_relaxed)) return;
    std::string line = timestampUtc();
    line += ' ';
    line += levelName(level);
    line += ' ';
    appendPrintable(line, area);
    line += ": ";
    appendPrintable(line, text);

    std::lock_guard lock(outputMutex);
    if (customOutput) {
        // Runs with the mutex held, so the output must not log or call setLogOutput itself:
        // std::mutex is not recursive. It gets the line without a newline.
        customOutput(line);
        return;
    }
    line += '\n';
    // One write per line so that lines of other processes sharing the stream stay whole too.
    std::size_t done = 0;
    // A short write continues where it stopped and an interrupted one is retried; on other errors
    // the rest of the line is dropped.
    while (done < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += std::size_t(n);
    }
}

std::string clipped(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // The suffix comes on top of the limit: 12 bytes cut at 5 give the first 5, then "... (12
    // bytes)".
    return std::string(text.substr(0, limit)) + "... (" + std::to_string(text.size()) + " bytes)";
}

void setLogLevel(LogLevel minimum) { minimumLevel.store(int(minimum)); }

LogLevel logLevel() { return LogLevel(minimumLevel.load()); }

// Only these exact lower-case names are known; for others `out` keeps its value.
bool parseLogLevel(std::string_view name, LogLevel& out) {
    if (name == "debug")
        out = LogLevel::Debug;
    else if (name == "info")
        out = LogLevel::Info;
    else if (name == "warning")
        out = LogLevel::Warning;
    else if (name == "error")
        out = LogLevel::Error;
    else
        return false;
    return true;
}

void setLogOutput(std::function<void(std::string_view)> output) {
    std::lock_guard lock(outputMutex);
    customOutput = std::move(output);
}

}  // namespace server
