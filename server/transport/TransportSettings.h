#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace server {

// Everything the transport needs from the configuration; the defaults make a working local
// server. Times are wall-clock durations, sizes are bytes.
struct TransportSettings {
    std::string bindAddress = "0.0.0.0";
    unsigned short port = 25500;  // 0 picks a free port; Transport::start reports it

    // Engine.IO heartbeat: the server pings every interval and closes a session whose pong has
    // not come back within the timeout. Both go to the client in the open packet.
    std::chrono::milliseconds pingInterval{25000};
    std::chrono::milliseconds pingTimeout{20000};
    // Announced in the open packet: the most the client may put in one polling POST. A larger
    // body closes the session.
    std::size_t maxPayloadBytes = 1000000;
    // One Engine.IO packet (a WebSocket frame or one packet of a polling payload); a larger one
    // closes the session.
    std::size_t maxFrameBytes = 64 * 1024;
    // A session that has not joined the namespace "/" within this time is closed.
    std::chrono::milliseconds connectTimeout{10000};
    // How long a WebSocket may take from the probe to the upgrade packet before it is dropped
    // (the session goes on polling).
    std::chrono::milliseconds upgradeTimeout{10000};

    // Packets waiting for one client; past this the client is too slow and is closed.
    std::size_t writeQueueLimit = 512;
    // Packets a client may send: a sustained rate and a burst on top of it. Heartbeat pongs
    // do not count. A client that goes over is closed.
    double packetsPerSecond = 20.0;
    double packetBurst = 60.0;

    // Open TCP connections at once; further ones are refused.
    std::size_t maxConnections = 10000;
    // From one address: open TCP connections and Engine.IO sessions at once, and new ones as a
    // burst and then a second (0: that bound is off). A phone holds a session and two or three
    // connections; the defaults leave room for a few hundred phones behind one carrier's NAT
    // and keep one address from taking every place.
    std::size_t maxConnectionsPerAddress = 1000;
    double connectionsPerAddressPerSecond = 50;
    double connectionBurstPerAddress = 200.0;
    // Plain HTTP requests (HttpRoutes): the largest body read, and how long an idle keep-alive
    // connection or a slow request may take.
    std::size_t maxHttpBodyBytes = 4 * 1024 * 1024;
    std::chrono::milliseconds httpIdleTimeout{60000};
    // What a closing session may still take to hand its last packets out (close(), closeAll).
    std::chrono::milliseconds closeGrace{3000};
    // How long a client may take to finish the WebSocket handshake once it asked for one.
    std::chrono::milliseconds wsHandshakeTimeout{10000};
};

}  // namespace server
