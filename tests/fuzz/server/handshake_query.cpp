// The request target of a handshake or a polling request: /socket.io/?EIO=4&transport=...&sid=...
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "server/transport/EngineIoRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view target(reinterpret_cast<const char*>(data), size);
    const auto [path, query] = server::splitTarget(target);
    // An upper bound and not an equality, so a separator that belongs to neither part is allowed.
    fuzz::check(path.size() + query.size() <= target.size());
    server::EngineIoRequest request;
    // A value here means the query was refused, so the transport is looked at only in the other
    // branch.
    if (const auto refusal = server::readEngineIoRequest(query, request)) {
        (void)server::refusalBody(*refusal);
    } else if (request.transport == server::EngineIoRequest::Transport::Polling) {
        (void)request.sid;
    }
    (void)server::queryValue(query, "sid");
    return 0;
}
