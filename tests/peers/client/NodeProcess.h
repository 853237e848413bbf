#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quadrazo::test {

// A node script run for a test: its stdout read line by line on a thread, its stdin written by
// the test. The process is killed and reaped when this goes.
class NodeProcess {
  public:
    NodeProcess(const std::string& script, const std::vector<std::string>& arguments);
    ~NodeProcess();
    NodeProcess(const NodeProcess&) = delete;
    NodeProcess& operator=(const NodeProcess&) = delete;

    // The first line (from `from` on) that starts with prefix, waiting at most maxWait.
    std::optional<std::string> waitForLine(const std::string& prefix,
                                           std::chrono::milliseconds maxWait, std::size_t from = 0);
    std::vector<std::string> lines() const;
    std::size_t count(const std::string& prefix) const;
    void send(const std::string& line);
    // SIGSTOP: the process stops answering anything while its sockets stay open.
    void freeze();

  private:
    void readOutput();

    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// node_modules of the peer packages, installed by the peers fixture.
std::string peerModules();
// A file of tests/peers/client.
std::string peerScript(const std::string& name);

}  // namespace quadrazo::test
