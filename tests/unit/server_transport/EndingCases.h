#pragma once

#include <cstddef>
#include <functional>

namespace quadrazo::test {

// A Socket.IO server the ending cases run against: ours, or the reference npm server.
struct PollingPeer {
    unsigned short port = 0;
    // Waits (bounded) until the server has told its side of `count` clients gone in all.
    std::function<bool(std::size_t count)> disconnected;
};

// How polling sessions end when the client stops answering or says goodbye, as the reference
// server behaves. The peer's heartbeat must be short (a ping within a second, a pong expected
// within a second) and, for the close packet, its ping interval long enough that no ping
// answers the waiting GET first.
void expectHeartbeatTimeoutForgetsTheSession(const PollingPeer& peer);
void expectClosePacketReleasesTheWaitingGet(const PollingPeer& peer);
// A GET sent just before the WebSocket probe, whichever reaches the server first, comes back
// with a noop, so the client can send the upgrade packet. No ping may answer it instead.
void expectGetBeforeTheProbeIsReleasedWithANoop(const PollingPeer& peer);

}  // namespace quadrazo::test
