// One WebSocket text frame: the Engine.IO packet, the Socket.IO packet inside it and the event.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "protocol/EngineIoPacket.h"
#include "protocol/SocketIoPacket.h"
#include "server/transport/SessionProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view frame(reinterpret_cast<const char*>(data), size);
    constexpr std::size_t kLimit = 64 * 1024;
    if (const auto packet = protocol::decodeEngineIoPacket(frame, kLimit);
        packet && packet->type == protocol::EngineIoPacketType::Message) {
        if (const auto inner = protocol::decodeSocketIoPacket(packet->payload, kLimit)) {
            // What decodes must read back the same after our own encoding.
            const auto again =
                protocol::decodeSocketIoPacket(protocol::encodeSocketIoPacket(*inner), -1);
            fuzz::check(again && again->type == inner->type && again->nsp == inner->nsp &&
                        again->ackId == inner->ackId && again->data == inner->data);
        }
    }
    if (const auto event = protocol::decodeEvent(frame, kLimit);
        event && event->textArgument && event->nsp == "/" && !event->ackId) {
        const auto again =
            protocol::decodeEvent(protocol::encodeEvent(event->name, *event->textArgument), -1);
        fuzz::check(again && again->name == event->name &&
                    again->textArgument == event->textArgument);
    }
    // The session's rules on a joined session: whatever comes, a step and no crash.
    server::SessionProtocol session(kLimit, "fuzzsid");
    (void)session.onPacket("40");
    (void)session.onPacket(frame);
    return 0;
}
