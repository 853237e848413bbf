/*
 * Writes and reads Socket.IO packets and, on top of them, whole WebSocket frames holding one
 * event. Decoding goes in layers: decodeEvent strips the Engine.IO digit, decodeSocketIoPacket
 * splits the rest into type, namespace, ack id and data, and dataFitsType checks the data's JSON
 * before the packet is returned. Only then does decodeEvent pick out the name and first argument.
 * The encoders do no such checks and write what they are given.
 */
#include "protocol/SocketIoPacket.h"

#include "protocol/EngineIoPacket.h"
#include "protocol/JsonReader.h"
#include "protocol/JsonString.h"

namespace protocol {
namespace {

constexpr std::uint64_t kMaxAckId = (std::uint64_t(1) << 53) - 1;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The data must be exactly one JSON value, and of the shape the packet type allows.
bool dataFitsType(SocketIoPacketType type, std::string_view data) {
    if (data.empty())
        return type == SocketIoPacketType::Connect || type == SocketIoPacketType::Disconnect;
    if (type == SocketIoPacketType::Disconnect) return false;
    JsonReader reader(data);
    // peek does not take the character, so skipValue below still starts at the beginning of the
    // value.
    const char first = reader.peek();
    switch (type) {
        case SocketIoPacketType::Connect:
            if (first != '{') return false;
            break;
        case SocketIoPacketType::Event:
        case SocketIoPacketType::Ack:
            if (first != '[') return false;
            if (type == SocketIoPacketType::Event) {
                // A second reader looks inside the array, leaving `reader` in front of it for the
                // full check. "[]" fails because the next character is ']'.
                JsonReader head(data);
                if (!head.consume('[') || head.peek() != '"') return false;
            }
            break;
        case SocketIoPacketType::ConnectError:
            if (first != '{' && first != '"') return false;
            break;
        default:
            return false;
    }
    // atEnd makes it exactly one value: "[\"a\"]x" is refused.
    return reader.skipValue() && reader.atEnd();
}

}  // namespace

// An event on "/admin" with ack id 7 and data ["x"] gives 2/admin,7["x"]. The comma marks where
// the namespace ends.
std::string encodeSocketIoPacket(const SocketIoPacket& packet) {
    std::string out;
    out.reserve(packet.data.size() + packet.nsp.size() + 24);
    out += char('0' + int(packet.type));
    if (!packet.nsp.empty() && packet.nsp != "/") {
        out += packet.nsp;
        out += ',';
    }
    if (packet.ackId) out += std::to_string(*packet.ackId);
    out += packet.data;
    return out;
}

std::optional<SocketIoPacket> decodeSocketIoPacket(std::string_view text, std::size_t maxBytes) {
    if (text.empty() || text.size() > maxBytes) return std::nullopt;
    if (text[0] < '0' || text[0] > '4') return std::nullopt;
    SocketIoPacket packet;
    packet.type = SocketIoPacketType(text[0] - '0');
    std::size_t at = 1;
    if (at < text.size() && text[at] == '/') {
        const std::size_t comma = text.find(',', at);
        // Without a comma the namespace runs to the end of the text, so "1/admin" is a disconnect
        // with no data.
        const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        packet.nsp = std::string(text.substr(at, end - at));
        for (const char c : packet.nsp)
            if (std::uint8_t(c) < 0x20) return std::nullopt;
        at = comma == std::string_view::npos ? end : end + 1;
    }
    // No permitted data starts with a digit, so digits here can only be an ack id.
    if (at < text.size() && isDigit(text[at])) {
        std::uint64_t id = 0;
        for (; at < text.size() && isDigit(text[at]); ++at) {
            const std::uint64_t digit = std::uint64_t(text[at] - '0');
            // Checked before multiplying, so the id stays within kMaxAckId and cannot wrap.
            if (id > (kMaxAckId - digit) / 10) return std::nullopt;
            id = id * 10 + digit;
        }
        packet.ackId = id;
    }
    packet.data = std::string(text.substr(at));
    if (!dataFitsType(packet.type, packet.data)) return std::nullopt;
    return packet;
}

std::string encodeEvent(std::string_view name, std::string_view textArgument) {
    // '4' is the Engine.IO message type and '2' the Socket.IO event type, matching the
    // enumerators' values.
    std::string out = "42[";
    out.reserve(name.size() + textArgument.size() + 8);
    appendJsonString(out, name);
    out += ',';
    appendJsonString(out, textArgument);
    out += ']';
    return out;
}

std::optional<SocketIoEvent> decodeEvent(std::string_view frame, std::size_t maxBytes) {
    const auto message = decodeEngineIoPacket(frame, maxBytes);
    if (!message || message->type != EngineIoPacketType::Message) return std::nullopt;
    auto packet = decodeSocketIoPacket(message->payload, maxBytes);
    if (!packet || packet->type != SocketIoPacketType::Event) return std::nullopt;

    // The array is known to be well formed now; read the name and the first argument.
    SocketIoEvent event;
    // Moving the namespace out leaves packet->data intact for the reader below, which only views
    // it.
    event.nsp = std::move(packet->nsp);
    event.ackId = packet->ackId;
    JsonReader reader(packet->data);
    auto name = reader.consume('[') ? reader.readString() : std::nullopt;
    if (!name) return std::nullopt;
    event.name = std::move(*name);
    // An absent or non-string first argument leaves textArgument unset and the event still
    // succeeds; later arguments are not read.
    if (reader.consume(',') && reader.peek() == '"') event.textArgument = reader.readString();
    return event;
}

}  // namespace protocol
