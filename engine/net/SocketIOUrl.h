#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// The parts of a "ws://host[:port][/]" or "wss://host[:port][/]" address that the Socket.IO
// client dials.
struct SocketIOUrl {
    std::string host;     // without the brackets of an IPv6 literal
    std::string port;     // "80" (ws) or "443" (wss) when the address names none
    bool secure = false;  // wss://: TLS under the WebSocket

    // Fails for any other scheme, a missing host, a bad port or a path other than "/" (only
    // the namespace "/" is spoken).
    static Result<SocketIOUrl> parse(std::string_view url);
};

}  // namespace engine
