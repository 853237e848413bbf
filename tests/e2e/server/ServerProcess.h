#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>

namespace server::e2e {

inline constexpr const char* kCipherKey = "E2eCipherKey0001";
inline constexpr const char* kAccessKey = "e2eAcc#1";

// A real quadrazo-server on 127.0.0.1 with a free port and its own temporary data folder.
// The folder (database included) outlives restarts and goes with the object.
class ServerProcess {
  public:
    // `extraMembers`: more top-level JSON members of the configuration, e.g. "play": {...};
    // `listenMembers`: more members of its "listen" object; `storeMembers`: of "store".
    explicit ServerProcess(std::string extraMembers = "", std::string listenMembers = "",
                           std::string storeMembers = "");
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts it and waits (bounded) until it accepts clients; false with the log on failure.
    bool start();
    // A stop signal (SIGTERM unless told) and the exit code (-1 when it did not exit in time
    // and was killed).
    int stop(int signal = SIGTERM);
    // SIGKILL: no chance to flush anything.
    void kill();
    bool running() const { return pid_ > 0; }
    // Another build of the program, e.g. an installed one; the build tree's by default.
    void useProgram(std::string program) { program_ = std::move(program); }

    unsigned short port() const { return port_; }
    std::string databasePath() const;
    std::string configPath() const;
    std::string log() const;
    const std::filesystem::path& folder() const { return folder_; }

  private:
    int waitForExit(std::chrono::milliseconds limit);

    std::filesystem::path folder_;
    std::string program_;
    pid_t pid_ = -1;
    unsigned short port_ = 0;
    int starts_ = 0;
};

// Runs quadrazo-server with `arguments` to the end (bounded) and hands back its exit code and
// what it wrote on both outputs.
struct ProgramRun {
    int exitCode = -1;
    std::string output;
};
ProgramRun runServerProgram(const std::string& arguments);

std::string serverProgramPath();

}  // namespace server::e2e
