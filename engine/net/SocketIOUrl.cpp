#include "engine/net/SocketIOUrl.h"

#include <charconv>

namespace engine {

std::optional<SocketIOUrl> SocketIOUrl::parse(std::string_view url, std::string& error) {
    SocketIOUrl result;
    std::string_view scheme;
    if (url.starts_with("wss://")) {
        scheme = "wss://";
        result.secure = true;
    } else if (url.starts_with("ws://")) {
        scheme = "ws://";
    } else {
        error = "the address must start with ws:// or wss://";
        return std::nullopt;
    }
    std::string_view rest = url.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) {
        std::string_view path = rest.substr(slash);
        if (path != "/") {
            error = "only the namespace / is supported";
            return std::nullopt;
        }
    }

    std::string_view portText;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            error = "unclosed [ in the host";
            return std::nullopt;
        }
        result.host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                error = "unexpected text after the host";
                return std::nullopt;
            }
            portText = after.substr(1);
            if (portText.empty()) {
                error = "empty port";
                return std::nullopt;
            }
        }
    } else {
        const std::size_t colon = authority.find(':');
        result.host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) {
                error = "empty port";
                return std::nullopt;
            }
        }
    }
    if (result.host.empty()) {
        error = "the address names no host";
        return std::nullopt;
    }
    if (portText.empty()) {
        result.port = result.secure ? "443" : "80";
        return result;
    }
    unsigned port = 0;
    auto [end, failure] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (failure != std::errc{} || end != portText.data() + portText.size() || port == 0 ||
        port > 65535) {
        error = "bad port";
        return std::nullopt;
    }
    result.port = std::to_string(port);
    return result;
}

}  // namespace engine
