#pragma once

#include <boost/asio/io_context.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "server/transport/ConnectionPlaces.h"
#include "server/transport/EventSink.h"
#include "server/transport/HttpRoutes.h"
#include "server/transport/Outbox.h"
#include "server/transport/TransportSettings.h"

namespace server {

// Counters for /metrics and logs; read at any time from any thread.
struct TransportStats {
    std::uint64_t connectionsOpen = 0;   // Socket.IO sessions that joined "/" and are open
    std::uint64_t connectionsTotal = 0;  // such sessions since start
    std::uint64_t eventsIn = 0;          // EVENT packets handed to the sink
    std::uint64_t eventsOut = 0;         // "res" events queued for clients
    std::uint64_t refused = 0;           // HTTP 400s, over-limit connections, closes for abuse
};

// The Socket.IO v5 / Engine.IO v4 endpoint on /socket.io/ (HTTP long-polling and WebSocket,
// with the upgrade) and the plain HTTP paths, on one port.
//
// `io` holds the listening socket; accepted connections are spread round robin over
// `connectionContexts` (all on `io` when it is empty). Each context is run by the caller's I/O
// threads (any number per context); the transport never blocks one. The sink and the routes must
// outlive the transport, and the transport must outlive every context's run() calls. EventSink
// calls come from I/O threads, in order per connection; calls for connections on different
// contexts may come at the same time.
class Transport {
  public:
    Transport(boost::asio::io_context& io, TransportSettings settings, EventSink& sink,
              std::vector<HttpRoutes*> routes = {});
    Transport(boost::asio::io_context& io, std::vector<boost::asio::io_context*> connectionContexts,
              TransportSettings settings, EventSink& sink, std::vector<HttpRoutes*> routes = {});
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    // Binds and listens on settings.bindAddress:settings.port and starts accepting.
    engine::Result<unsigned short> start();
    // Closes the listening socket; open sessions go on.
    void stopAccepting();
    // Shutdown: new handshakes are refused, every session gets a Socket.IO DISCONNECT and is
    // closed within closeGrace; the sink gets onDisconnected for each. Returns at once;
    // openSessions() reaches 0 when all are gone. Call stopAccepting() after that.
    void closeAll(std::string_view reason);
    // Engine.IO sessions still alive (joined or not), for a shutdown that waits for them.
    std::size_t openSessions() const;

    // The way to the clients; valid as long as the transport.
    Outbox& outbox();
    // Where each connection's session runs; valid as long as the transport.
    ConnectionPlaces& places();
    TransportStats stats() const;

  private:
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace server
