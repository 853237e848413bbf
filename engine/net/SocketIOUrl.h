#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The parts of a "ws://host[:port][/]" address that the Socket.IO client dials.
struct SocketIOUrl {
    std::string host;  // without the brackets of an IPv6 literal
    std::string port;  // "80" when the address names none

    // nullopt with `error` set for any other scheme (wss:// included), a missing host, a bad
    // port or a path other than "/" (only the namespace "/" is spoken).
    static std::optional<SocketIOUrl> parse(std::string_view url, std::string& error);
};

}  // namespace engine
