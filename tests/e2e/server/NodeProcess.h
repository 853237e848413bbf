#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace server::e2e {

// A node script run as a child process whose standard output is read line by line.
class NodeProcess {
  public:
    NodeProcess(const std::string& script, const std::vector<std::string>& arguments);
    ~NodeProcess();
    NodeProcess(const NodeProcess&) = delete;
    NodeProcess& operator=(const NodeProcess&) = delete;

    // The next output line starting with `prefix` (earlier lines are passed over, and kept in
    // transcript()); nullopt at the end of the output or when the limit passes.
    std::optional<std::string> lineStartingWith(const std::string& prefix,
                                                std::chrono::milliseconds limit);
    // The exit code (bounded wait; -1 when it had to be killed).
    int wait(std::chrono::milliseconds limit);
    const std::string& transcript() const { return transcript_; }

  private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
    std::string transcript_;
};

}  // namespace server::e2e
