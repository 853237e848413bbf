#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quadrazo::test {

// A tiny HTTP/1.1 server on 127.0.0.1 (a free port) for tests: one connection at a time, one
// request per connection. Routes answer by path, fixed or computed per request; a path
// without a route gets 404. It records what it was asked.
class LocalHttpServer {
  public:
    enum class Action {
        Answer,
        CloseWithoutAnswer,  // drops the connection, as a dead host would
        NeverAnswer,         // holds the connection open until the server stops
        AnswerInPairs,       // holds requests until a second one arrives, then answers both
    };
    struct Reply {
        int status = 200;
        std::string body{};
        std::string contentType = "application/octet-stream";
        Action action = Action::Answer;
        std::string location{};  // sent as Location when not empty
    };
    using Route = std::function<Reply()>;
    struct Request {
        std::string method;
        std::string path;
        std::string contentType;
        std::string body;
    };

    LocalHttpServer();
    explicit LocalHttpServer(std::map<std::string, Reply> replies);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // False when no socket could be opened.
    bool ok() const { return listener_ >= 0; }
    int port() const { return port_; }
    std::string url(const std::string& path) const;

    void route(const std::string& path, Route route);
    void routeStatic(const std::string& path, std::string body, std::string contentType);

    std::vector<Request> requests() const;
    // Requests that reached the server for this path (whatever the reply).
    std::size_t requestCount(const std::string& path) const;
    int requestsFor(const std::string& path) const { return static_cast<int>(requestCount(path)); }
    int totalRequests() const;
    std::string lastMethodFor(const std::string& path) const;
    // Requests whose reply has been written (or whose connection was dropped) and closed.
    int finishedRequests() const;
    // Waits until the server has sent `count` answers in all; false when the deadline passed.
    bool waitForAnswers(std::size_t count, std::chrono::milliseconds maxWait) const;

  private:
    void start();
    void serve();
    void handle(int connection);
    void answer(int connection, const Reply& reply);
    void finished(bool answered);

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
    int finished_ = 0;

    std::thread thread_;
};

}  // namespace quadrazo::test
