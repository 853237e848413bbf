#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server::test {

// A local stand-in for the Graph API: answers each GET from `answer(target)` (status, body,
// optional delay before answering) and records the targets asked.
class GraphStandIn {
  public:
    struct Reply {
        int status = 200;
        std::string body;
        std::chrono::milliseconds delay{0};
    };
    explicit GraphStandIn(std::function<Reply(const std::string& target)> answer);
    ~GraphStandIn();

    unsigned short port() const { return port_; }
    std::vector<std::string> targets();

  private:
    void serve();

    std::function<Reply(const std::string&)> answer_;
    int listener_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::string> targets_;
    std::thread thread_;
};

}  // namespace server::test
