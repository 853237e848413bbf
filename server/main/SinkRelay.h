#pragma once

#include <atomic>

#include "server/transport/EventSink.h"

namespace server {

// The transport needs its sink before the game exists, and the game needs the transport's
// outbox: the relay stands in for the game until it is set, before anything is accepted.
class SinkRelay : public EventSink {
  public:
    void setTarget(EventSink* target) { target_.store(target); }

    void onConnected(ConnectionId connection, const PeerAddress& peer) override {
        if (auto* target = target_.load()) target->onConnected(connection, peer);
    }
    void onEvent(ConnectionId connection, std::string_view name, std::string argument) override {
        if (auto* target = target_.load()) target->onEvent(connection, name, std::move(argument));
    }
    void onDisconnected(ConnectionId connection) override {
        if (auto* target = target_.load()) target->onDisconnected(connection);
    }

  private:
    std::atomic<EventSink*> target_{nullptr};
};

}  // namespace server
