#include "engine/net/SocketIOUrl.h"

#include <charconv>

namespace engine {

Result<SocketIOUrl> SocketIOUrl::parse(std::string_view url) {
    SocketIOUrl result;
    std::string_view scheme;
    if (url.starts_with("wss://")) {
        scheme = "wss://";
        result.secure = true;
    } else if (url.starts_with("ws://")) {
        scheme = "ws://";
    } else {
        return fail("the address must start with ws:// or wss://");
    }
    std::string_view rest = url.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) {
        std::string_view path = rest.substr(slash);
        if (path != "/") {
            return fail("only the namespace / is supported");
        }
    }

    std::string_view portText;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return fail("unclosed [ in the host");
        }
        // For "[::1]:8080" close is 4, so the host is the three characters "::1" and the port text
        // is "8080".
        result.host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return fail("unexpected text after the host");
            }
            portText = after.substr(1);
            if (portText.empty()) {
                return fail("empty port");
            }
        }
    } else {
        // An IPv6 literal needs its brackets: a bare "::1" splits at the first colon, leaving an
        // empty host that is refused below.
        const std::size_t colon = authority.find(':');
        result.host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) {
                return fail("empty port");
            }
        }
    }
    if (result.host.empty()) {
        return fail("the address names no host");
    }
    // Empty now means that no port was named, since "host:" has already failed.
    if (portText.empty()) {
        result.port = result.secure ? "443" : "80";
        return result;
    }
    unsigned port = 0;
    auto [end, failure] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The end check refuses trailing text such as "80x"; 65536 parses but is out of range.
    if (failure != std::errc{} || end != portText.data() + portText.size() || port == 0 ||
        port > 65535) {
        return fail("bad port");
    }
    // Written back from the number, so "0080" becomes "80".
    result.port = std::to_string(port);
    return result;
}

}  // namespace engine
