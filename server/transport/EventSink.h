#pragma once

#include <string>
#include <string_view>

#include "server/transport/ConnectionId.h"

namespace server {

// Where a connection comes from, for logs, rate limits per address and the room snapshot's
// "ip" / "port".
struct PeerAddress {
    std::string ip;
    unsigned short port = 0;
};

// What the game offers the transport. The transport calls these from its I/O threads, possibly
// at the same time for different connections, but in order for any one connection:
// onConnected, then any onEvent, then onDisconnected exactly once.
class EventSink {
  public:
    virtual ~EventSink() = default;

    // The client joined the namespace "/".
    virtual void onConnected(ConnectionId connection, const PeerAddress& peer) = 0;
    // An EVENT packet; argument is its first argument when that is a JSON string, else empty
    // (the game drops such events). The game only acts on the event name "req".
    virtual void onEvent(ConnectionId connection, std::string_view name, std::string argument) = 0;
    // Closed by either side, lost, or timed out by the heartbeat.
    virtual void onDisconnected(ConnectionId connection) = 0;
};

}  // namespace server
