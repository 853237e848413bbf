#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quadrazo::test {

// A tiny HTTP/1.1 server on 127.0.0.1 (a free port) that answers canned responses by path,
// one connection at a time, and records what it was asked.
class LocalHttpServer {
  public:
    enum class Action {
        Answer,
        CloseWithoutAnswer,
        NeverAnswer,    // holds the connection open until the server stops
        AnswerInPairs,  // holds requests until a second one arrives, then answers both
    };
    struct Route {
        int status = 200;
        std::string body;
        std::string location{};  // sent as Location when not empty
        Action action = Action::Answer;
    };
    struct Request {
        std::string method;
        std::string path;
        std::string contentType;
        std::string body;
    };

    explicit LocalHttpServer(std::map<std::string, Route> routes);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;

    std::vector<Request> requests() const;
    std::size_t requestCount(const std::string& path) const;
    // Waits until the server has sent `count` answers in all; false when the deadline passed.
    bool waitForAnswers(std::size_t count, std::chrono::milliseconds maxWait) const;

  private:
    void serve();
    void handle(int connection);
    void answer(int connection, const Route& route);

    std::map<std::string, Route> routes_;
    int listener_ = -1;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    std::vector<int> heldConnections_;
    std::vector<int> pairedConnections_;

    mutable std::mutex mutex_;
    mutable std::condition_variable answered_;
    std::vector<Request> requests_;
    std::size_t answers_ = 0;

    std::thread thread_;
};

}  // namespace quadrazo::test
