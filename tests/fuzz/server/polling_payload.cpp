// A long-polling POST body: split into packets, each through the session's rules, as the
// transport does before any I/O.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "server/transport/PollingPayload.h"
#include "server/transport/SessionProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto packets = server::splitPollingPayload(body);
    if (!packets) return 0;
    // The packets and their separators are the whole body: nothing dropped or read twice.
    std::size_t total = packets->size() - 1;
    for (std::string_view packet : *packets) {
        fuzz::check(!packet.empty());
        total += packet.size();
    }
    fuzz::check(total == body.size());
    server::SessionProtocol session(1024, "fuzzsid");
    for (std::string_view packet : *packets) {
        if (session.onPacket(packet).closeReason) break;
    }
    return 0;
}
