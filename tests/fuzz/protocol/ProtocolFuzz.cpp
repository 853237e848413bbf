// Feeds one input to every decoder that reads outside input. Built as a libFuzzer target with
// clang, and driven by a unit test everywhere else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "protocol/EngineIoPacket.h"
#include "protocol/Envelope.h"
#include "protocol/SocketIoPacket.h"
#include "protocol/Xxtea.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kKey = "fuzzKey_16_bytes";
    constexpr std::size_t kLimit = 64 * 1024;

    if (const auto event = protocol::decodeEvent(input, kLimit);
        event && event->textArgument && event->nsp == "/" && !event->ackId) {
        // What decodes must survive our own encoding unchanged.
        const auto again =
            protocol::decodeEvent(protocol::encodeEvent(event->name, *event->textArgument), -1);
        check(again && again->name == event->name && again->textArgument == event->textArgument);
    }
    if (const auto packet = protocol::decodeSocketIoPacket(input, kLimit)) {
        const auto again =
            protocol::decodeSocketIoPacket(protocol::encodeSocketIoPacket(*packet), -1);
        check(again && again->data == packet->data && again->ackId == packet->ackId);
    }
    (void)protocol::decodeEngineIoPacket(input, kLimit);
    (void)protocol::decodeEngineIoOpen(input);
    (void)protocol::openEnvelope(input, kKey);
    if (const auto plain = protocol::xxteaDecrypt(input, kKey); plain && !plain->empty())
        check(protocol::xxteaDecrypt(protocol::xxteaEncrypt(*plain, kKey), kKey) == plain);
    return 0;
}
