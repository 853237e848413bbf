#pragma once

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/transport/IoContexts.h"
#include "server/transport/Transport.h"

namespace quadrazo::test {

// What the transport told the game, in the order it came.
struct SinkRecord {
    enum class Kind { Connected, Event, Disconnected };
    Kind kind;
    server::ConnectionId connection;
    std::string name;      // events
    std::string argument;  // events
};

// The game's side for transport tests: "req" is answered with "res" carrying the same text;
// the argument "close-me" asks the server to end the session, "broadcast:<text>" sends <text>
// to every joined connection at once.
class EchoSink : public server::EventSink {
  public:
    void onConnected(server::ConnectionId connection, const server::PeerAddress& peer) override;
    void onEvent(server::ConnectionId connection, std::string_view name,
                 std::string argument) override;
    void onDisconnected(server::ConnectionId connection) override;

    void attach(server::Outbox& outbox) { outbox_ = &outbox; }
    std::vector<SinkRecord> records() const;
    std::vector<SinkRecord> recordsOf(server::ConnectionId connection) const;
    std::vector<server::ConnectionId> joined() const;
    // Waits until `ready` holds for the records, at most `limit`.
    bool waitFor(const std::function<bool(const std::vector<SinkRecord>&)>& ready,
                 std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    // True when the calls for every connection came as connected, events, disconnected.
    bool ordered() const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<SinkRecord> records_;
    std::vector<server::ConnectionId> live_;
    server::Outbox* outbox_ = nullptr;
};

// A Transport on 127.0.0.1, a free port, for the length of a test, run as the server runs it:
// two I/O threads, each with its own context, the connections spread over both.
class EchoServer {
  public:
    explicit EchoServer(server::TransportSettings settings = fastSettings(),
                        std::vector<server::HttpRoutes*> routes = {});
    ~EchoServer();

    // Short heartbeat and limits that tests can reach quickly.
    static server::TransportSettings fastSettings();

    unsigned short port() const { return port_; }
    server::Transport& transport() { return *transport_; }
    EchoSink& sink() { return sink_; }
    // Waits until the transport holds no session, at most `limit`.
    bool waitUntilEmpty(std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

  private:
    server::IoContexts contexts_{2};
    EchoSink sink_;
    std::unique_ptr<server::Transport> transport_;
    std::thread running_;
    unsigned short port_ = 0;
};

}  // namespace quadrazo::test
