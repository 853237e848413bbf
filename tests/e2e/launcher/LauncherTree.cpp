/*
 * Lays out a temporary tree around a copy of the launcher and runs the launcher there as child
 * processes. The constructor changes this process's own environment, which start() hands on
 * through environ, so it must finish before a child is started. start() notes each pid and keeps
 * its output in a file named after it, where output() finds it. The bounded waits all poll through
 * waitUntil. The destructor needs the tree to recognise a detached server, so it removes the
 * folder last.
 */
#include "LauncherTree.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "tests/support/EventWait.h"

extern char** environ;

namespace launcher::e2e {
namespace {

namespace fs = std::filesystem;
using quadrazo::test::kEventWaitLimit;

// A file that cannot be opened reads as an empty string; the pid file and cmake-calls.txt rely on
// this while they do not exist yet.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeScript(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The socket is
// closed again so that the server can bind the port. A failure gives 0, which leaves ready()
// false.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool listensOn(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return open;
}

// Polls `done` until it holds or the limit passes.
template <typename Done>
bool waitUntil(Done done) {
    // The condition is tried before the clock is read, so it is tested at least once and one that
    // already holds costs no sleep.
    const auto limit = std::chrono::steady_clock::now() + kEventWaitLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

fs::path outputFile(const fs::path& root, pid_t pid) {
    return root / ("output-" + std::to_string(pid) + ".txt");
}

}  // namespace

pid_t parentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // "pid (name) state ppid ...": the name may hold spaces, so read after its last ')'.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    // For "812 (my game) S 640 ..." this leaves " S 640 ...", so state becomes "S" and parent 640.
    std::istringstream rest(text.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

// A zombie counts as ended: its line reads "State: Z (zombie)", and only its parent's wait is
// outstanding. A process that is gone has no status file, so the loop finds nothing.
bool isAlive(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("State:", 0) == 0) return line.find('Z') == std::string::npos;
    return false;
}

LauncherTree::LauncherTree() {
    std::string pattern = (fs::temp_directory_path() / "quadrazo-launcher-XXXXXX").string();
    // mkdtemp fills in the X's inside pattern itself, so root_ is taken from it only afterwards.
    // On failure root_ stays empty and ready_ false.
    if (::mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    port_ = freePort();
    const fs::path source = QUADRAZO_SOURCE_DIR;
    fs::copy_file(source / "quadrazo", root_ / "quadrazo");
    fs::create_directories(root_ / "scripts");
    fs::copy_file(source / "scripts/local-server", root_ / "scripts/local-server");
    writeScript(root_ / "scripts/install-deps", "#!/bin/sh\nexit 0\n");
    // Each call appends its arguments as one line, which cmakeCalls() reads back.
    writeScript(root_ / "bin/cmake",
                "#!/bin/sh\necho \"$*\" >>\"" + (root_ / "cmake-calls.txt").string() + "\"\n");
    fs::create_directories(root_ / "build/server");
    std::ofstream(root_ / "build/build.ninja") << "";
    fs::create_symlink(fs::path(QUADRAZO_BINARY_DIR) / "server/quadrazo-server",
                       root_ / "build/server/quadrazo-server");
    // The marker is written before the exec, and exec keeps the pid, so the sleeping process is
    // still the one that was started.
    writeScript(root_ / "build/game/quadrazo",
                "#!/bin/sh\necho \"$*\" >\"$(dirname \"$0\")/started\"\nexec sleep 600\n");
    fs::create_directories(root_ / "config/quadrazo");
    std::ofstream(root_ / "config/quadrazo/client.conf")
        << "server_host = 127.0.0.1\nserver_port = " << port_ << "\n";

    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    // The tree's bin folder goes in front so that its cmake is found before a real one.
    const char* path = std::getenv("PATH");
    ::setenv("PATH", ((root_ / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    // The launcher's CI build tree and a display are not what these tests are about.
    for (const char* name : {"CI", "QUADRAZO_SANITIZE", "DISPLAY", "WAYLAND_DISPLAY"})
        ::unsetenv(name);
    ready_ = port_ > 0;
}

LauncherTree::~LauncherTree() {
    for (pid_t pid : started_) {
        // Zero means the child still runs. One that waitFor() has already reaped gives -1 and is
        // left alone, as its pid may by now belong to another process.
        if (::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // A detached server is nobody's child here: end it by its pid file, if it is ours.
    const std::string pid = readFile(pidFile());
    if (!pid.empty()) {
        const pid_t server = std::atoi(pid.c_str());
        // The pid file may be stale, so the process must also carry this tree's unique path in its
        // command line. Text that is no number becomes 0 and fails the test below.
        const std::string command = readFile("/proc/" + std::to_string(server) + "/cmdline");
        if (server > 0 && command.find(root_.string()) != std::string::npos) {
            ::kill(server, SIGTERM);
            // waitpid works only for children, so the end is polled for, before the folder is
            // removed.
            waitUntil([&] { return !isAlive(server); });
        }
    }
    std::error_code error;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    if (!root_.empty()) fs::remove_all(root_, error);
}

pid_t LauncherTree::start(const std::vector<std::string>& args) {
    std::vector<std::string> copies = args;
    copies.insert(copies.begin(), (root_ / "quadrazo").string());
    std::vector<char*> argv;
    // argv points into the strings of copies, so copies must not change from here until the spawn.
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The pid is unknown until the spawn, so the output starts under a passing name.
    const fs::path log = root_ / "output-next.txt";
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fd);
    if (pid > 0) {
        // Renaming does not disturb the child's open descriptor; it goes on writing to the same
        // file.
        fs::rename(log, outputFile(root_, pid));
        started_.push_back(pid);
    }
    return pid;
}

std::string LauncherTree::output(pid_t pid) const { return readFile(outputFile(root_, pid)); }

int LauncherTree::waitFor(pid_t pid) {
    int status = 0;
    pid_t ended = 0;
    // waitpid gives 0 while the child runs and -1 once it has been reaped, so a second wait for
    // the same pid returns -1, as a time out does.
    if (!waitUntil([&] { return (ended = ::waitpid(pid, &status, WNOHANG)) != 0; }) || ended < 0)
        return -1;
    // A death by signal follows the shell's convention: SIGTERM, 15, becomes 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Finished LauncherTree::run(const std::vector<std::string>& args) {
    const pid_t pid = start(args);
    if (pid <= 0) return {};
    Finished finished;
    finished.exitCode = waitFor(pid);
    finished.output = output(pid);
    return finished;
}

bool LauncherTree::waitForGame() {
    return waitUntil([&] { return fs::exists(root_ / "build/game/started"); });
}

fs::path LauncherTree::pidFile() const { return root_ / "state/quadrazo/server/server.pid"; }

pid_t LauncherTree::waitForServer() {
    pid_t pid = 0;
    const bool up = waitUntil([&] {
        pid = std::atoi(readFile(pidFile()).c_str());
        // A live pid is not enough: the port must also accept a connection, so callers get a
        // server that is ready. pid is read afresh each round.
        return pid > 0 && isAlive(pid) && listensOn(port_);
    });
    return up ? pid : 0;
}

std::vector<std::string> LauncherTree::cmakeCalls() const {
    std::vector<std::string> calls;
    std::istringstream lines(readFile(root_ / "cmake-calls.txt"));
    for (std::string line; std::getline(lines, line);) calls.push_back(line);
    return calls;
}

}  // namespace launcher::e2e
