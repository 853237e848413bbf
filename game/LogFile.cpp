/*
 * Sends log lines to standard error and to a file of limited size. keepLogFile moves the previous
 * file aside, opens a new one and installs a sink that calls writeLine. The sink's closure shares
 * ownership of the LogFileState, so the file is closed once that sink is replaced and released, as
 * stopLogFile brings about.
 */
#include "game/LogFile.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The file and its budget live as long as the sink that writes them.
struct LogFileState {
    std::unique_ptr<std::FILE, FileCloser> file;
    std::size_t left = 0;
    bool cutNoted = false;
};

void writeLine(LogFileState& state, engine::log::Level level, std::string_view message) {
    const char* name = engine::log::levelName(level);
    std::fprintf(stderr, "quadrazo %s: %.*s\n", name, int(message.size()), message.data());
    if (state.cutNoted) return;
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // The 4 covers the blank after the stamp, the colon and blank after the name, and the newline:
    // 19 + 4 + 10 + 4 = 37 bytes for a message of 10.
    const std::size_t size = std::strlen(stamp) + std::strlen(name) + message.size() + 4;
    if (size > state.left) {
        std::fputs("... the rest of this run's log was left out (too long)\n", state.file.get());
        // From here on later lines skip the file, even short ones that would still fit, so the log
        // ends cleanly instead of having gaps.
        state.cutNoted = true;
    } else {
        std::fprintf(state.file.get(), "%s %s: %.*s\n", stamp, name, int(message.size()),
                     message.data());
        state.left -= size;
    }
    // Flushed line by line, so that a crash does not lose what was logged before it.
    std::fflush(state.file.get());
}

}  // namespace

bool keepLogFile(const std::string& path, std::size_t maxBytes) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    if (fs::exists(path, error)) fs::rename(path, path + ".1", error);
    auto state = std::make_shared<LogFileState>();
    state->file.reset(std::fopen(path.c_str(), "w"));
    if (!state->file) return false;
    state->left = maxBytes;
    engine::log::setSink([state](engine::log::Level level, std::string_view message) {
        writeLine(*state, level, message);
    });
    return true;
}

void stopLogFile() { engine::log::setSink({}); }
