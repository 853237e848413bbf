#pragma once

#include <emscripten/websocket.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/SocketIONotice.h"
#include "engine/net/SocketIOSettings.h"
#include "engine/net/SocketIOUrl.h"
#include "engine/net/SocketIOWakeup.h"

namespace engine {

// One Engine.IO v4 / Socket.IO v5 connection over the browser's own WebSocket. The browser
// runs the socket and calls back between frames on the one thread there is; what it learns
// waits in a queue for the client to take, as the desktop transport's does.
class SocketIOTransport {
  public:
    SocketIOTransport(SocketIOSettings settings, std::shared_ptr<SocketIOWakeup> wakeup);
    ~SocketIOTransport();
    SocketIOTransport(const SocketIOTransport&) = delete;
    SocketIOTransport& operator=(const SocketIOTransport&) = delete;

    // The browser verifies wss:// against its own store; certificateFile has no say there.
    void start(const std::string& url, const std::string& certificateFile = {});
    void send(std::string frame);
    void disconnect();
    void drop();
    void stop();

    std::vector<SocketIONotice> takeNotices();
    bool hasNotices() const { return !notices_.empty(); }
    bool settling() const { return !finished_ && (!connected_ || closing_ || !outbox_.empty()); }
    std::uint64_t eventsWritten() const { return eventsWritten_; }

    // The browser's callbacks.
    void onSocketOpen();
    void onSocketMessage(const EmscriptenWebSocketMessageEvent& event);
    void onSocketClosed(const std::string& reason);
    void onTimer(int which);

  private:
    void onFrame(std::string frame);
    void onOpen(const std::string& json);
    void onMessage(const std::string& frame, const std::string& payload);
    void queueWrite(std::string frame, bool first = false);
    void flush();
    void armTimer(int which, double ms);
    void clearTimer(int which);
    void finish(const std::string& reason);
    // Closes and deletes the browser's socket; none of its callbacks comes afterwards.
    void releaseSocket();
    void push(SocketIONotice notice);

    SocketIOSettings settings_;
    std::shared_ptr<SocketIOWakeup> wakeup_;
    EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
    bool socketOpen_ = false;
    std::deque<std::string> outbox_;
    bool opened_ = false;
    bool connected_ = false;
    bool closing_ = false;
    bool finished_ = false;
    bool stopped_ = false;
    double silenceLimitMs_ = 0;
    long timers_[2] = {0, 0};  // connect or close grace, silence
    void* timerCalls_[2] = {nullptr, nullptr};
    std::uint64_t eventsWritten_ = 0;
    std::vector<SocketIONotice> notices_;
};

}  // namespace engine
