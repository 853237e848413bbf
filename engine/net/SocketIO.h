#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/SocketIOClient.h"
#include "engine/net/SocketIODelegate.h"
#include "engine/net/SocketIOSettings.h"
#include "engine/net/SocketIOWakeup.h"

namespace engine {

// Makes Socket.IO clients and runs their callbacks on the main thread: each client has an
// I/O thread of its own, and nothing of it reaches game code outside poll(). Clients may
// outlive it; they are then simply no longer polled.
class SocketIO {
  public:
    explicit SocketIO(SocketIOSettings settings = {});
    ~SocketIO();
    SocketIO(const SocketIO&) = delete;
    SocketIO& operator=(const SocketIO&) = delete;

    // Applies to connections started afterwards.
    void setSettings(const SocketIOSettings& settings) { settings_ = settings; }
    const SocketIOSettings& settings() const { return settings_; }

    // Opens "ws://host[:port][/]" or "wss://host[:port][/]" with Socket.IO's path. The delegate
    // must outlive the client. Over wss:// the server's certificate and host name are verified
    // against certificateFile (PEM) when given, else against the system's store; it plays no
    // part on ws://. Failures are reported through the delegate in a later poll, never from here.
    std::unique_ptr<SocketIOClient> connect(const std::string& url, SocketIODelegate& delegate,
                                            const std::string& certificateFile = {});

    // Runs the callbacks of every live client. Callbacks may connect, emit, disconnect and
    // destroy clients.
    void poll();
    // Blocks until some client has news or maxWait has passed, for loops with nothing else to
    // wait on (tests, headless tools).
    void waitForActivity(std::chrono::milliseconds maxWait);
    // Clients that have not been destroyed.
    std::size_t clientCount();
    // Clients still on their way to an outcome (connecting, closing, frames not yet written).
    std::size_t settlingCount();
    // Event frames written over the connections that are up now.
    std::uint64_t eventsWrittenOnLiveConnections();
    // Event frames received from every server since start.
    std::uint64_t eventsReceived() const { return wakeup_->eventsReceived; }

  private:
    SocketIOSettings settings_;
    std::shared_ptr<SocketIOWakeup> wakeup_;
    std::vector<std::weak_ptr<SocketIOClient::State>> clients_;
};

}  // namespace engine
