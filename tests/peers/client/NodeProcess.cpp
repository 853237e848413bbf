/*
 * Runs a node script with its stdin and stdout joined to pipes and keeps its output as a list of
 * lines. The constructor spawns the process and starts a reader thread, which appends to the list
 * under a mutex and wakes the waiters; the query methods take the same mutex. Lines are only
 * appended, so an index into the list stays valid as more output arrives.
 */
#include "NodeProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace quadrazo::test {

NodeProcess::NodeProcess(const std::string& script, const std::vector<std::string>& arguments) {
    // A script that died early must fail the test, not kill it on the next write.
    signal(SIGPIPE, SIG_IGN);
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0) return;
    if (pipe(fromChild) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);

    std::vector<std::string> words = {"node", script};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so words must not grow or go away before the
    // spawn call returns.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // On failure pid_ is set back to -1, which keeps the destructor and freeze() from signalling.
    // The pipes are still handed over below; with no writer left, the reader thread ends at once.
    if (posix_spawnp(&pid_, "node", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);

    // The parent must drop its copy of the write end: while it stayed open, read() would not
    // report the end of output and the join in the destructor would hang.
    close(toChild[0]);
    close(fromChild[1]);
    stdinFd_ = toChild[1];
    stdoutFd_ = fromChild[0];
    reader_ = std::thread([this] { readOutput(); });
}

NodeProcess::~NodeProcess() {
    // SIGKILL also ends a process that freeze() has stopped, and the kill comes before the join
    // because the reader blocks until the pipe closes.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (stdinFd_ >= 0) close(stdinFd_);
    if (reader_.joinable()) reader_.join();  // the pipe ends with the process
    if (stdoutFd_ >= 0) close(stdoutFd_);
}

void NodeProcess::readOutput() {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(stdoutFd_, buffer, sizeof buffer);
        if (got <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t newline;
        // One read may hold several lines or part of one: "a\nb" stores "a" and leaves "b" for the
        // next read. Text without a final newline is not stored.
        while ((newline = pending.find('\n')) != std::string::npos) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                lines_.push_back(pending.substr(0, newline));
            }
            changed_.notify_all();
            pending.erase(0, newline + 1);
        }
    }
}

std::optional<std::string> NodeProcess::waitForLine(const std::string& prefix,
                                                    std::chrono::milliseconds maxWait,
                                                    std::size_t from) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::optional<std::string> found;
    // The predicate is tested before the first wait, so a line that is already in the list is
    // returned without waiting.
    changed_.wait_for(lock, maxWait, [&] {
        for (std::size_t i = from; i < lines_.size(); ++i) {
            if (lines_[i].rfind(prefix, 0) == 0) {
                found = lines_[i];
                return true;
            }
        }
        return false;
    });
    return found;
}

std::vector<std::string> NodeProcess::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::size_t NodeProcess::count(const std::string& prefix) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(),
                      [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

void NodeProcess::send(const std::string& line) {
    const std::string text = line + "\n";
    if (stdinFd_ >= 0) [[maybe_unused]]
        auto written = write(stdinFd_, text.data(), text.size());
}

void NodeProcess::freeze() {
    if (pid_ > 0) kill(pid_, SIGSTOP);
}

std::string peerModules() { return std::string(QUADRAZO_PEERS_DIR) + "/node_modules"; }

std::string peerScript(const std::string& name) {
    return std::string(QUADRAZO_SOURCE_DIR) + "/tests/peers/client/" + name;
}

}  // namespace quadrazo::test
