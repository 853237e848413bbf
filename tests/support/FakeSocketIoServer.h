#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quadrazo::test {

// A WebSocket server on 127.0.0.1 (a free port) that speaks just enough Engine.IO v4 and
// Socket.IO v5 for the client's tests: it sends the open packet, accepts the namespace, echoes
// the event "req" back as "res", and otherwise does what the test tells it. One connection at
// a time (the next is accepted once the last has ended); it runs on a thread of its own.
class FakeSocketIoServer {
  public:
    struct Options {
        std::uint32_t pingIntervalMs = 25000;
        std::uint32_t pingTimeoutMs = 20000;
        bool acceptNamespace = true;  // answer "40" with the server's CONNECT
        bool echoRequests = true;     // send every "req" back as "res"
        // Sent in place of the open packet when not empty (the Engine.IO type digit included).
        std::string openPacket{};
    };

    explicit FakeSocketIoServer(Options options);
    FakeSocketIoServer() : FakeSocketIoServer(Options{}) {}
    ~FakeSocketIoServer();
    FakeSocketIoServer(const FakeSocketIoServer&) = delete;
    FakeSocketIoServer& operator=(const FakeSocketIoServer&) = delete;

    std::uint16_t port() const;
    std::string url() const;

    // A text frame to the connected client, in order.
    void send(std::string frame);
    // The WebSocket close handshake from the server's side.
    void closeConnection();

    // Frames the client sent, in order, over every connection.
    std::vector<std::string> received() const;
    // Socket.IO events read on the connection the server holds now.
    std::uint64_t eventsOnCurrentConnection() const;
    std::string requestTarget() const;
    bool clientConnected() const;
    // The client's last connection has ended (closed by either side).
    bool connectionEnded() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quadrazo::test
