#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The parts of a "ws://host[:port][/]" or "wss://host[:port][/]" address that the Socket.IO
// client dials.
struct SocketIOUrl {
    std::string host;     // without the brackets of an IPv6 literal
    std::string port;     // "80" (ws) or "443" (wss) when the address names none
    bool secure = false;  // wss://: TLS under the WebSocket

    // nullopt with `error` set for any other scheme, a missing host, a bad port or a path
    // other than "/" (only the namespace "/" is spoken).
    static std::optional<SocketIOUrl> parse(std::string_view url, std::string& error);
};

}  // namespace engine
