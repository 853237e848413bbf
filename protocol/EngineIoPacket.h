#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace protocol {

// Engine.IO v4 text packets over WebSocket: one type digit, then the payload.
enum class EngineIoPacketType { Open = 0, Close, Ping, Pong, Message, Upgrade, Noop };

struct EngineIoPacket {
    EngineIoPacketType type = EngineIoPacketType::Noop;
    std::string payload;
};

std::string encodeEngineIoPacket(EngineIoPacketType type, std::string_view payload = {});

// nullopt for an empty frame, one longer than maxBytes, or a type that is not 0..6 (the
// base64 binary form "b..." included).
std::optional<EngineIoPacket> decodeEngineIoPacket(std::string_view frame, std::size_t maxBytes);

// What the open packet's JSON carries; times in milliseconds, maxPayload in bytes.
struct EngineIoOpen {
    std::string sid;
    std::vector<std::string> upgrades;
    std::uint32_t pingIntervalMs = 25000;
    std::uint32_t pingTimeoutMs = 20000;
    std::optional<std::uint64_t> maxPayload;
};

// The whole open packet: "0" followed by its JSON.
std::string encodeEngineIoOpen(const EngineIoOpen& open);

// Reads the open packet's payload (the JSON after "0"). "sid", "pingInterval" and
// "pingTimeout" are required, "upgrades" and "maxPayload" optional, other keys skipped;
// a known key given twice, wrong types, fractions or numbers out of range (times above 2^31-1,
// maxPayload above 2^53-1) give nullopt.
std::optional<EngineIoOpen> decodeEngineIoOpen(std::string_view json);

}  // namespace protocol
