#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace server {

enum class LogLevel { Debug = 0, Info, Warning, Error };

// One readable line per call on standard error: "2026-12-24T10:13:40.123Z INFO  transport: ...".
// Lines from different threads never interleave. Lines below the minimum level are skipped.
void logLine(LogLevel level, std::string_view area, std::string_view text);

void setLogLevel(LogLevel minimum);
LogLevel logLevel();
// Parses "debug", "info", "warning" or "error"; false for anything else.
bool parseLogLevel(std::string_view name, LogLevel& out);

// Replaces where lines go (tests capture them); an empty function restores standard error.
// The function gets the whole formatted line without the newline, under the log's lock.
void setLogOutput(std::function<void(std::string_view line)> output);

// Outside text (a request's field, a peer's name) as a log line quotes it: at most `limit`
// bytes, and "... (N bytes)" when cut, so that no client can fill the log.
std::string clipped(std::string_view text, std::size_t limit = 64);

inline void logDebug(std::string_view area, std::string_view text) {
    logLine(LogLevel::Debug, area, text);
}
inline void logInfo(std::string_view area, std::string_view text) {
    logLine(LogLevel::Info, area, text);
}
inline void logWarning(std::string_view area, std::string_view text) {
    logLine(LogLevel::Warning, area, text);
}
inline void logError(std::string_view area, std::string_view text) {
    logLine(LogLevel::Error, area, text);
}

}  // namespace server
