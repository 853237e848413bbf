#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

// Socket.IO v5 packets, carried in Engine.IO message packets. The binary types (5, 6) are not
// supported and never decode.
enum class SocketIoPacketType { Connect = 0, Disconnect, Event, Ack, ConnectError };

struct SocketIoPacket {
    SocketIoPacketType type = SocketIoPacketType::Event;
    std::string nsp = "/";
    std::optional<std::uint64_t> ackId;
    std::string data;  // the JSON payload as text; empty when there is none
};

// <type>[<nsp>,][<ack id>][<data>], the namespace written only when it is not "/".
std::string encodeSocketIoPacket(const SocketIoPacket& packet);

// Checks the whole packet: a namespace that starts with "/", an ack id of at most 2^53-1, and
// data that is one well-formed JSON value of the type's shape (CONNECT: none or an object;
// DISCONNECT: none; EVENT: an array starting with a string; ACK: an array; CONNECT_ERROR: an
// object or a string). nullopt when the text is longer than maxBytes or anything is off.
std::optional<SocketIoPacket> decodeSocketIoPacket(std::string_view text, std::size_t maxBytes);

struct SocketIoEvent {
    std::string nsp = "/";
    std::optional<std::uint64_t> ackId;
    std::string name;
    std::optional<std::string> textArgument;  // the first argument, when it is a JSON string
};

// The WebSocket frame of an event with one text argument on "/": 42["name","argument"].
std::string encodeEvent(std::string_view name, std::string_view textArgument);

// Reads a WebSocket frame that holds an EVENT packet (42...); nullopt for any other packet,
// for malformed frames and for frames longer than maxBytes.
std::optional<SocketIoEvent> decodeEvent(std::string_view frame, std::size_t maxBytes);

}  // namespace protocol
