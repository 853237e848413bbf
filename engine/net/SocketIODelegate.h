#pragma once

#include <string>

namespace engine {

class SocketIOClient;

// How a connection ends. Each connection reports exactly one of the two, once, on the main
// thread: onError when it never got connected (bad URL, refused, handshake or Socket.IO
// connect refused or timed out), onClose when a connected socket ends for any reason (the
// server closed it, went silent, sent too large a frame, or disconnect() was called).
class SocketIODelegate {
  public:
    virtual ~SocketIODelegate() = default;
    virtual void onClose(SocketIOClient& client) = 0;
    virtual void onError(SocketIOClient& client, const std::string& message) = 0;
};

}  // namespace engine
