#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace game::e2e {

// One headless game process playing a script against a real server: its own data folder, a
// client configuration for the server's port and keys, and a device id of its own (two
// processes of one machine would otherwise be one account).
class GameProcess {
  public:
    // `device`: the device whose account it signs in to; empty for one of its own.
    GameProcess(const std::filesystem::path& folder, const std::string& name,
                unsigned short serverPort, const std::string& cipherKey,
                const std::string& accessKey, const std::string& device = "");
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Draws into memory instead of nothing, so that the script's "shot" saves frames.
    void setOffscreen(bool offscreen) { drawing_ = offscreen ? "--offscreen" : "--headless"; }
    // Writes the script and starts the game on it.
    bool start(const std::string& script);
    // The exit code once the script has ended, or -1 when it did not end within `limit` (the
    // process is then killed).
    int wait(std::chrono::seconds limit);
    bool running() const { return pid_ > 0; }
    // True once the process has ended (its exit code is then kept for wait()).
    bool finished();
    // A file inside this game's folder.
    std::string path(const std::string& file) const { return (folder_ / file).string(); }
    // What the game wrote to its standard output and error.
    std::string output() const;
    // The game's name, how it ended and its output, for a failed test's report.
    std::string report();
    // A setting the game stored, read from its settings store ("" when not there).
    std::string setting(const std::string& key) const;
    // Stores a setting before the game starts, as a copy of another device's settings would.
    void keepSetting(const std::string& key, const std::string& value) const;

  private:
    std::filesystem::path folder_;
    std::string name_;
    pid_t pid_ = -1;
    int exitCode_ = -1;
    bool killedAtLimit_ = false;
    std::string drawing_ = "--headless";
};

std::string readWhole(const std::filesystem::path& file);

}  // namespace game::e2e
