#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace engine::log {

// The game's one log. Every line has a level; lines below the threshold are dropped. The
// threshold is Warning unless QUADRAZO_LOG names another level (debug, info, warning, error),
// so a missing sound file or a failing renderer shows on the terminal by default.
enum class Level { Debug, Info, Warning, Error };

// printf-style; the format starts with the class and method ("Audio::playEffect ...").
void debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void write(Level level, std::string_view message);

Level threshold();
void setThreshold(Level level);
bool enabled(Level level);
std::optional<Level> parseLevel(std::string_view name);
const char* levelName(Level level);

// Sends SDL's own messages (every category, the libraries' and SDL_Log calls alike) through
// this log and its threshold. Safe to call more than once.
void captureSdlMessages();

// Where lines go instead of standard error (tests); an empty sink restores standard error.
using Sink = std::function<void(Level level, std::string_view message)>;
void setSink(Sink sink);

}  // namespace engine::log
