/*
 * Splits a long-polling body at its separators without copying, and joins queued packets into such
 * a body.
 */
#include "server/transport/PollingPayload.h"

namespace server {

namespace {
constexpr char kRecordSeparator = '\x1e';
}

// The returned views point into body, which must outlive them.
std::optional<std::vector<std::string_view>> splitPollingPayload(std::string_view body) {
    std::vector<std::string_view> packets;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = body.find(kRecordSeparator, start);
        const std::string_view packet = body.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (packet.empty()) return std::nullopt;
        packets.push_back(packet);
        if (end == std::string_view::npos) break;
        // After a trailing separator start equals body.size(), so the next packet is empty and the
        // body is rejected.
        start = end + 1;
    }
    return packets;
}

std::size_t joinPollingPayload(const std::deque<std::shared_ptr<const std::string>>& packets,
                               std::size_t maxBytes, std::string& body) {
    body.clear();
    std::size_t taken = 0;
    for (const auto& packet : packets) {
        // With maxBytes 10 and packets of 6, 3 and 1 bytes, two are taken: 6 + 1 + 3 = 10.
        const std::size_t added = packet->size() + (taken > 0 ? 1 : 0);
        if (taken > 0 && body.size() + added > maxBytes) break;
        if (taken > 0) body += kRecordSeparator;
        body += *packet;
        ++taken;
    }
    return taken;
}

}  // namespace server
