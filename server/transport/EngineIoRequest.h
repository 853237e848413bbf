#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

// What an HTTP request to /socket.io/ asks for, read from its query.
struct EngineIoRequest {
    enum class Transport { Polling, WebSocket };
    Transport transport = Transport::Polling;
    std::optional<std::string> sid;
};

// Why a request to /socket.io/ is refused: the Engine.IO error code and message that go into
// the 400 body {"code":..,"message":..}.
struct EngineIoRefusal {
    int code = 3;
    std::string message;
};

// Splits a request target into its path and query ("/a?b" -> "/a", "b").
std::pair<std::string_view, std::string_view> splitTarget(std::string_view target);

// The value of `key` in a query string, percent-decoded; nullopt when absent or malformed.
std::optional<std::string> queryValue(std::string_view query, std::string_view key);

// Checks EIO=4 and a known transport, and reads the sid.
std::optional<EngineIoRefusal> readEngineIoRequest(std::string_view query, EngineIoRequest& out);

// The 400 body for a refusal.
std::string refusalBody(const EngineIoRefusal& refusal);

}  // namespace server
