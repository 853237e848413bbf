#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/net/SocketIOEnd.h"

namespace engine {

class SocketIODelegate;
class SocketIOTransport;

// One Socket.IO connection on the namespace "/", made by SocketIO::connect. Callbacks and the
// delegate's notifications only ever run on the main thread, inside SocketIO::poll (the
// director's step). Destroying the client stops its connection at once; nothing of it is
// called afterwards, and a client may be destroyed from inside its own callbacks.
class SocketIOClient {
  public:
    using EventCallback = std::function<void(const std::string& argument)>;

    ~SocketIOClient();
    SocketIOClient(const SocketIOClient&) = delete;
    SocketIOClient& operator=(const SocketIOClient&) = delete;

    // One callback per event name, replacing an earlier one. "connect" runs when the server
    // accepts the namespace and "disconnect" when the server ends it (both with an empty
    // argument); any other name runs for the server's events of that name, with their first
    // argument when it is text and an empty one otherwise.
    void on(const std::string& eventName, EventCallback callback);
    // Sends the event with one text argument. Events emitted before the connection is up wait
    // for it; after it ended they are dropped.
    void emit(const std::string& eventName, const std::string& argument);
    // Sends the Socket.IO DISCONNECT and closes; the delegate's onClose follows once.
    void disconnect();
    // Closes the socket without a word to the server, as a lost network would (a test hook);
    // the delegate's onClose follows once.
    void drop();
    // Between the "connect" callback and the end of the connection.
    bool isConnected() const;
    // Why the connection ended, once the delegate has heard of it; None before.
    SocketIOEnd end() const;
    const std::string& url() const;

    // What SocketIO keeps of each client and polls.
    struct State;

  private:
    friend class SocketIO;
    explicit SocketIOClient(std::shared_ptr<State> state);
    // Runs the callbacks of what arrived since the last call.
    static void deliver(const std::shared_ptr<State>& state);
    static bool hasNews(State& state);

    std::shared_ptr<State> state_;
};

}  // namespace engine
