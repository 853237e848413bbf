/*
 * Reads the query of an Engine.IO request and builds the body of a refusal. readEngineIoRequest()
 * looks up each parameter through queryValue(), which scans the raw query and decodes only the
 * value it finds, so an encoded '&' or '=' inside a value doesn't split it.
 */
#include "server/transport/EngineIoRequest.h"

#include <picojson.h>

namespace server {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Both digits must be present: "%41" decodes to 4 * 16 + 1 = 65, 'A', while "%4" at
            // the end makes the whole value malformed.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += char(high * 16 + low);
            i += 2;
        } else if (text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::pair<std::string_view, std::string_view> splitTarget(std::string_view target) {
    const std::size_t mark = target.find('?');
    if (mark == std::string_view::npos) return {target, {}};
    return {target.substr(0, mark), target.substr(mark + 1)};
}

std::optional<std::string> queryValue(std::string_view query, std::string_view key) {
    std::size_t start = 0;
    // For "a=1&b" the pairs are [0,3) and [4,5); the last one ends at size 5, so start becomes 6
    // and the loop stops. The first matching name wins, and a name without '=' yields an empty
    // string rather than nullopt.
    while (start <= query.size()) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view pair = query.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        const std::string_view name = pair.substr(0, equals);
        if (name == key)
            return equals == std::string_view::npos ? std::string()
                                                    : percentDecode(pair.substr(equals + 1));
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<EngineIoRefusal> readEngineIoRequest(std::string_view query, EngineIoRequest& out) {
    const auto transport = queryValue(query, "transport");
    // An absent parameter is an empty optional, which equals neither name, so it is refused like
    // an unknown transport.
    if (transport == "polling")
        out.transport = EngineIoRequest::Transport::Polling;
    else if (transport == "websocket")
        out.transport = EngineIoRequest::Transport::WebSocket;
    else
        return EngineIoRefusal{0, "Transport unknown"};
    if (queryValue(query, "EIO") != "4") return EngineIoRefusal{5, "Unsupported protocol version"};
    out.sid = queryValue(query, "sid");
    // A request without a sid passes, leaving out.sid empty; "sid=" is refused.
    if (out.sid && out.sid->empty()) return EngineIoRefusal{1, "Session ID unknown"};
    return std::nullopt;
}

std::string refusalBody(const EngineIoRefusal& refusal) {
    picojson::object body;
    // picojson stores numbers as double, hence the cast.
    body["code"] = picojson::value(double(refusal.code));
    body["message"] = picojson::value(refusal.message);
    return picojson::value(body).serialize();
}

}  // namespace server
