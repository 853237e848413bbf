#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// What one Engine.IO packet from a client asks of its session.
struct SessionStep {
    std::vector<std::string> replies;  // Engine.IO packets to send back, in order
    bool joined = false;               // the client has just joined the namespace "/"
    bool pong = false;                 // the heartbeat was answered
    bool countsTowardRate = false;     // a packet the client chose to send (not a pong)
    struct Event {
        std::string name;
        std::string argument;  // the first argument when it is a JSON string, else empty
    };
    std::optional<Event> event;
    // Set when the session must end now: the client left, or sent something invalid.
    std::optional<std::string> closeReason;
    bool clientLeft = false;   // the close was the client's own wish, not a fault
    bool closePacket = false;  // an Engine.IO close: the client has left the transport too
};

// The Engine.IO / Socket.IO rules of one session, without I/O or time: packets in, steps out.
// The upgrade packets (probe, upgrade) belong to the transport switch and never come here.
class SessionProtocol {
  public:
    SessionProtocol(std::size_t maxPacketBytes, std::string socketSid);

    SessionStep onPacket(std::string_view packet);
    bool joined() const { return joined_; }

    // What the server sends when it ends a joined session itself.
    static std::string disconnectPacket();

  private:
    std::size_t maxPacketBytes_;
    std::string socketSid_;
    bool joined_ = false;
};

}  // namespace server
