/*
 * Filters log lines by one threshold and hands the rest to the installed sink, or to standard
 * error when there is none. The printf-style functions and SDL's output callback both end in
 * write, which takes the sink lock. The threshold, mutex and sink are function statics made on
 * first use, so they are ready even for a line logged during static initialization. The threshold
 * is atomic because it is read before the lock is taken.
 */
#include "engine/core/Log.h"

#include <SDL_log.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace engine::log {
namespace {

// Reports a bad value straight to stderr: this runs while currentThreshold's static is being set
// up, and warning() would need that same static.
Level initialThreshold() {
    const char* name = std::getenv("QUADRAZO_LOG");
    if (name == nullptr || *name == '\0') return Level::Warning;
    if (const std::optional<Level> level = parseLevel(name)) return *level;
    std::fprintf(
        stderr,
        "quadrazo WARNING: QUADRAZO_LOG='%s' is not debug, info, warning or error; using warning\n",
        name);
    return Level::Warning;
}

std::atomic<Level>& currentThreshold() {
    static std::atomic<Level> level{initialThreshold()};
    return level;
}

// Lines may come from the HTTP and socket threads too.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

Sink& sink() {
    static Sink installed;
    return installed;
}

// Checks the level before formatting, so a dropped line costs no formatting.
void writeFormatted(Level level, const char* format, va_list args) {
    if (!enabled(level)) return;
    char buffer[1024];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (length < 0) return;
    // vsnprintf returns the length the whole text needs: for 2000 bytes it gives 2000, while the
    // buffer holds the first 1023 and a null.
    std::string_view message(
        buffer, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
    write(level, message);
}

Level fromSdl(SDL_LogPriority priority) {
    switch (priority) {
        case SDL_LOG_PRIORITY_VERBOSE:
        case SDL_LOG_PRIORITY_DEBUG:
            return Level::Debug;
        case SDL_LOG_PRIORITY_INFO:
            return Level::Info;
        case SDL_LOG_PRIORITY_WARN:
            return Level::Warning;
        // Critical messages, and any priority not listed, count as errors and so pass every
        // threshold.
        default:
            return Level::Error;
    }
}

void fromSdlOutput(void*, int, SDL_LogPriority priority, const char* message) {
    const Level level = fromSdl(priority);
    if (enabled(level)) write(level, message != nullptr ? message : "");
}

}  // namespace

void debug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(Level::Debug, format, args);
    va_end(args);
}

void info(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(Level::Info, format, args);
    va_end(args);
}

void warning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(Level::Warning, format, args);
    va_end(args);
}

void error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(Level::Error, format, args);
    va_end(args);
}

void write(Level level, std::string_view message) {
    if (!enabled(level)) return;
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        // Runs under the lock, so lines reach the sink one at a time. The mutex is not recursive:
        // a sink must not call setSink or log a line that passes the threshold.
        sink()(level, message);
        return;
    }
    std::fprintf(stderr, "quadrazo %s: %.*s\n", levelName(level), static_cast<int>(message.size()),
                 message.data());
}

Level threshold() { return currentThreshold().load(); }

void setThreshold(Level level) { currentThreshold().store(level); }

// Relies on Level being declared from least to most severe: at Warning (2), Info (1) is dropped
// and Error (3) passes.
bool enabled(Level level) { return static_cast<int>(level) >= static_cast<int>(threshold()); }

std::optional<Level> parseLevel(std::string_view name) {
    if (name == "debug") return Level::Debug;
    if (name == "info") return Level::Info;
    if (name == "warning" || name == "warn") return Level::Warning;
    if (name == "error") return Level::Error;
    return std::nullopt;
}

const char* levelName(Level level) {
    switch (level) {
        case Level::Debug:
            return "DEBUG";
        case Level::Info:
            return "INFO";
        case Level::Warning:
            return "WARNING";
        case Level::Error:
            return "ERROR";
    }
    return "?";
}

void captureSdlMessages() {
    // SDL filters per category first (audio and render print only critical lines by default);
    // let everything through to this log, which filters once by its own threshold.
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
    SDL_LogSetOutputFunction(&fromSdlOutput, nullptr);
}

void setSink(Sink replacement) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(replacement);
}

}  // namespace engine::log
