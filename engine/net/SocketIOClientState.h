#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/net/SocketIOClient.h"
#include "engine/net/SocketIODelegate.h"
#include "engine/net/SocketIOTransport.h"

namespace engine {

// Main-thread side of a client: kept alive by the client and, while it runs callbacks, by
// SocketIO::poll, so a callback may destroy the client that called it.
struct SocketIOClient::State {
    std::unique_ptr<SocketIOTransport> transport;
    std::map<std::string, EventCallback, std::less<>> callbacks;
    SocketIODelegate* delegate = nullptr;
    SocketIOClient* client = nullptr;  // null once the client is destroyed
    std::string url;
    bool connected = false;
    bool ended = false;          // the delegate has heard the end
    bool disconnecting = false;  // disconnect() was called: only the close is still reported
    SocketIOEnd end = SocketIOEnd::None;
};

}  // namespace engine
