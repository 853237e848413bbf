#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "server/transport/ConnectionId.h"

namespace server {

// What the transport offers the game: the way out to connected clients. Every method may be
// called from any thread and never blocks on I/O; a connection that is gone is ignored.
class Outbox {
  public:
    virtual ~Outbox() = default;

    // Queues the event "res" with one text argument (already sealed) for one connection.
    virtual void send(ConnectionId to, std::shared_ptr<const std::string> argument) = 0;
    // The same argument for many connections; the transport encodes the packet once and shares
    // that buffer among the receivers.
    virtual void sendMany(std::span<const ConnectionId> to,
                          std::shared_ptr<const std::string> argument) = 0;
    // Ends the session after what was queued before has been written (bounded in time); the
    // game then gets onDisconnected for it like for any drop.
    virtual void close(ConnectionId connection, std::string_view reason) = 0;
};

}  // namespace server
