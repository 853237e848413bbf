#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/SocketIONotice.h"
#include "engine/net/SocketIOSettings.h"
#include "engine/net/SocketIOUrl.h"
#include "engine/net/SocketIOWakeup.h"

namespace engine {

// One Engine.IO v4 / Socket.IO v5 connection over a WebSocket (over TLS for wss://), run by its
// own I/O thread.
// Everything it learns goes into a locked queue that the main thread takes; the public calls
// are made from the main thread and hand their work to the I/O thread.
class SocketIOTransport {
  public:
    SocketIOTransport(SocketIOSettings settings, std::shared_ptr<SocketIOWakeup> wakeup);
    ~SocketIOTransport();
    SocketIOTransport(const SocketIOTransport&) = delete;
    SocketIOTransport& operator=(const SocketIOTransport&) = delete;

    // Starts the I/O thread; a bad address ends at once with an Error notice. Over wss:// the
    // server's certificate and name are verified against certificateFile (PEM) when it is not
    // empty, otherwise against the system's store.
    void start(const std::string& url, const std::string& certificateFile = {});
    // One WebSocket text frame, sent in order behind the earlier ones.
    void send(std::string frame);
    // Socket.IO DISCONNECT, then the WebSocket close; ends with a Close notice.
    void disconnect();
    // Closes the socket at once with nothing more sent, as a lost network would; ends with a
    // Close notice. The server learns of it from the closed socket only.
    void drop();
    // Stops the I/O thread and drops what it queued. Nothing is queued afterwards.
    void stop();

    std::vector<SocketIONotice> takeNotices();
    bool hasNotices();
    // Still on its way to an outcome: connecting, closing, or with frames not yet written.
    // Tests wait for it to settle before they move the virtual clock.
    bool settling() const;
    // Event frames written while the connection is up; 0 once it has ended.
    std::uint64_t eventsWritten() const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
