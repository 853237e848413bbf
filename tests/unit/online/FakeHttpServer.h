#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quadrazo::test {

// An HTTP/1.1 server on 127.0.0.1 (a free port) for the photo exchanges: each request is written
// down and answered by the test's handler, on a thread of the server's own.
class FakeHttpServer {
  public:
    struct Request {
        std::string method;
        std::string target;
        std::string contentType;
        std::string body;
    };
    struct Reply {
        int status = 200;
        std::string body;
        bool hold = false;  // never answer: the connection stays open until the server goes
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit FakeHttpServer(Handler handler);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    std::uint16_t port() const;
    std::vector<Request> requests() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quadrazo::test
