#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A tiny HTTP/1.1 server on 127.0.0.1 for tests: one connection at a time, one request per
// connection. Routes answer by path; a path without a route gets 404. A route may also drop
// the connection without answering, as a dead host would.
class LocalHttpServer {
  public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
        bool dropConnection = false;
    };
    using Route = std::function<Reply()>;

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // False when no socket could be opened.
    bool ok() const { return listenFd_ >= 0; }
    int port() const { return port_; }
    std::string url(const std::string& path) const;

    void route(const std::string& path, Route route);
    void routeStatic(const std::string& path, std::string body, std::string contentType);

    // Requests that reached the server for this path (whatever the reply).
    int requestsFor(const std::string& path) const;
    int totalRequests() const;
    // Requests whose reply has been written (or whose connection was dropped) and closed.
    int finishedRequests() const { return finished_.load(); }
    std::string lastMethodFor(const std::string& path) const;

  private:
    void serve();
    void handle(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> finished_{0};
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> counts_;
    std::map<std::string, std::string> methods_;
    std::thread thread_;
};
