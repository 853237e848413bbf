/*
 * Runs the server program as a child process in a temporary folder of its own, and can also run it
 * once to the end and collect its output. The constructor writes the configuration, start()
 * launches the program and learns its port from the ready file, and stop() or kill() ends it. The
 * shared state is `pid_`: it is positive only while a child has not been reaped, so every path
 * that reaps the child sets it back to -1.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

namespace server::e2e {

namespace {

// Together with the process id this gives each object its own folder, also when several test
// programs run at once.
std::atomic<int> folderCount{0};

// A file that cannot be opened reads as an empty string.
std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Polls for a condition at a short interval up to `limit`; the waits in these tests are
// bounded by generous limits, never fixed pauses.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so it is tried at least once even with a limit
    // of zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

std::string serverProgramPath() { return QUADRAZO_BINARY_DIR "/server/quadrazo-server"; }

ServerProcess::ServerProcess(std::string extraMembers, std::string listenMembers,
                             std::string storeMembers)
    : folder_(
          std::filesystem::temp_directory_path() /
          ("quadrazo-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(folderCount++))) {
    // Process ids get reused, so a folder left by an earlier run could bear this name; its old
    // database must not be picked up.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::ofstream config(configPath());
    // Port 0 lets the system choose a free port, which start() reads back later. The extra members
    // are spliced in behind a comma, so they must be bare members such as "play": {...} without a
    // trailing comma.
    config << "{\n"
           << "  \"listen\": {\"address\": \"127.0.0.1\", \"port\": 0, \"io_threads\": 2"
           << (listenMembers.empty() ? "" : ", " + listenMembers) << "},\n"
           << "  \"keys\": {\"cipher_key\": \"" << kCipherKey << "\", \"access_key\": \""
           << kAccessKey << "\"},\n"
           << "  \"store\": {\"data_folder\": \"data\""
           << (storeMembers.empty() ? "" : ", " + storeMembers) << "},\n"
           << "  \"shutdown_grace_ms\": 10000"
           << (extraMembers.empty() ? "" : ",\n  " + extraMembers) << "\n}\n";
}

ServerProcess::~ServerProcess() {
    // The child must be gone before its folder is removed.
    if (running()) kill();
    // The overload with an error code does not throw on a file system error, which matters in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string ServerProcess::configPath() const { return (folder_ / "server.json").string(); }
std::string ServerProcess::databasePath() const {
    return (folder_ / "data" / "quadrazo.sqlite").string();
}
std::string ServerProcess::log() const { return readWhole(folder_ / "server.log"); }

bool ServerProcess::start() {
    // Each start waits for a new name, ready-1, then ready-2. A file left from the previous start
    // would end the wait at once and hand back the old port.
    const std::filesystem::path ready = folder_ / ("ready-" + std::to_string(++starts_));
    const std::string program = program_.empty() ? serverProgramPath() : program_;
    const std::string config = configPath();
    const std::string readyPath = ready.string();
    const std::string logPath = (folder_ / "server.log").string();
    pid_ = fork();
    if (pid_ == 0) {
        // Appending keeps the log of earlier starts, so log() covers all runs of this object.
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) dup2(log, STDERR_FILENO);
        execl(program.c_str(), program.c_str(), "--config", config.c_str(), "--ready-file",
              readyPath.c_str(), static_cast<char*>(nullptr));
        // Reached only when the program could not be executed. _exit skips the exit handlers and
        // buffered output that the child inherited from the test program.
        _exit(127);
    }
    if (pid_ < 0) return false;
    bool up = waitUntil(
        [&] {
            int status = 0;
            // Noticing an early exit here saves waiting out the full 120 s. The call also reaps
            // the child, so `pid_` must be cleared.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return true;  // it ended; the missing file tells
            }
            return std::filesystem::exists(ready);
        },
        std::chrono::seconds(120));
    // Either the time ran out with the child still alive, which is then killed, or the child ended
    // by itself and `pid_` is already -1.
    if (!up || pid_ < 0) {
        if (pid_ > 0) kill();
        return false;
    }
    port_ = static_cast<unsigned short>(std::stoi(readWhole(ready)));
    return true;
}

int ServerProcess::waitForExit(std::chrono::milliseconds limit) {
    int status = 0;
    // The successful waitpid reaps the child and fills in `status`, so it must not be waited for
    // again.
    bool ended = waitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
    if (!ended) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return -1;
    }
    pid_ = -1;
    // An exit code is returned as it is; death by a signal becomes 128 plus its number, for
    // example 143 for SIGTERM (15).
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int ServerProcess::stop(int signal) {
    if (!running()) return -1;
    ::kill(pid_, signal);
    return waitForExit(std::chrono::seconds(60));
}

void ServerProcess::kill() {
    // Makes a call without a running child harmless, and keeps a `pid_` of -1 from reaching
    // ::kill, where it would address every process it may signal.
    if (!running()) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

ProgramRun runServerProgram(const std::string& arguments) {
    ProgramRun run;
    // The command goes through a shell, which splits `arguments` at spaces; 2>&1 joins both
    // outputs into one pipe.
    const std::string command = serverProgramPath() + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, read);
    // pclose returns a wait status rather than an exit code, so it has to be decoded first.
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace server::e2e
