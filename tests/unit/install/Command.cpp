/*
 * Helpers for tests that run other programs and look at the files they leave. runCommand sends a
 * child's output to a temporary file, waits, then reads it back through readFile. The display
 * variables are removed from the test process itself, so they stay unset afterwards.
 */
#include "Command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace test {

CommandRun runCommand(const std::vector<std::string>& args) {
    CommandRun result;
    char outputTemplate[] = "/tmp/quadrazo-command-XXXXXX";
    const int outputFd = ::mkstemp(outputTemplate);
    // Leaves the exit code at -1 with no output.
    if (outputFd < 0) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
    // argv needs writable strings; the copies must stay unchanged until the spawn.
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Death by a signal follows the shell's convention: signal 11 gives 139.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else {
        result.exitCode = 127;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(outputFd);
    result.output = readFile(outputTemplate);
    ::unlink(outputTemplate);
    return result;
}

bool haveProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

TemporaryFolder::TemporaryFolder(const std::string& label) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("quadrazo-" + label + "-XXXXXX")).string();
    // On failure path_ stays empty, which callers can test.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code error;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

std::string readFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace test
