/*
 * Runs node as a child process with its standard output on a pipe, hands out that output line by
 * line under a time limit, and collects the exit code. A positive pid_ means that the child has
 * not been reaped yet; wait() resets it to -1, so the destructor does not signal or reap it again.
 * If the pipe cannot be made, no child is started and later calls return nullopt or -1.
 */
#include "NodeProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace server::e2e {

NodeProcess::NodeProcess(const std::string& script, const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    std::vector<std::string> words{"node", script};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers lead into `words`, which must not change from here on, and execvp needs the
    // null at the end. All this is built before the fork, so that the child has no memory to
    // allocate.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execvp("node", argv.data());
        // Reached only when execvp failed. _exit leaves out the exit handlers and buffered output
        // inherited from the parent; 127 is the shell's code for a command not found.
        _exit(127);
    }
    // While the parent held a write end, the read end would never report the end of the output.
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
}

NodeProcess::~NodeProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
}

std::optional<std::string> NodeProcess::lineStartingWith(const std::string& prefix,
                                                         std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::size_t end;
        // Lines already buffered are served before the pipe is read again, and those after a match
        // stay in pending_ for the next call.
        while ((end = pending_.find('\n')) != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            transcript_ += line + "\n";
            if (line.rfind(prefix, 0) == 0) return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || output_ < 0) return std::nullopt;
        pollfd ready{output_, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char buffer[4096];
        ssize_t got = read(output_, buffer, sizeof buffer);
        // At the end of the output an unfinished last line stays in pending_ and is not returned.
        if (got <= 0) return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

int NodeProcess::wait(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) != pid_) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    // A child ended by a signal has no exit code and gives -1 as well.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace server::e2e
