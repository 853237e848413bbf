/*
 * Turns one client packet at a time into a SessionStep that tells the caller what to send, deliver
 * or end, without doing any of it itself. A packet passes the size check, then Engine.IO decoding,
 * and if it is a message, Socket.IO decoding. The only state that changes is joined_, which the
 * first Connect for "/" sets and nothing here resets, so events before that Connect have no
 * effect.
 */
#include "server/transport/SessionProtocol.h"

#include <picojson.h>

#include "protocol/EngineIoPacket.h"
#include "protocol/SocketIoPacket.h"

namespace server {
namespace {

using protocol::EngineIoPacketType;
using protocol::SocketIoPacketType;

// The Socket.IO packet becomes the payload of an Engine.IO message, so two type digits lead the
// text: a disconnect starts with 41.
std::string messagePacket(const protocol::SocketIoPacket& packet) {
    return protocol::encodeEngineIoPacket(EngineIoPacketType::Message,
                                          protocol::encodeSocketIoPacket(packet));
}

// Builds a fresh step, so a closing step carries no replies or event and leaves countsTowardRate
// false.
SessionStep closing(std::string reason, bool byClient = false) {
    SessionStep step;
    step.closeReason = std::move(reason);
    step.clientLeft = byClient;
    return step;
}

}  // namespace

SessionProtocol::SessionProtocol(std::size_t maxPacketBytes, std::string socketSid)
    : maxPacketBytes_(maxPacketBytes), socketSid_(std::move(socketSid)) {}

std::string SessionProtocol::disconnectPacket() {
    return messagePacket({SocketIoPacketType::Disconnect, "/", std::nullopt, ""});
}

SessionStep SessionProtocol::onPacket(std::string_view text) {
    // The limit itself still passes: with 65536, a packet of 65536 bytes is decoded and one of
    // 65537 ends the session.
    if (text.size() > maxPacketBytes_) return closing("packet too large");
    const auto packet = protocol::decodeEngineIoPacket(text, maxPacketBytes_);
    if (!packet) return closing("invalid packet");

    switch (packet->type) {
        case EngineIoPacketType::Pong: {
            SessionStep step;
            step.pong = true;
            return step;
        }
        case EngineIoPacketType::Close: {
            SessionStep step = closing("client closed", true);
            // Tells this apart from a Socket.IO Disconnect, which sets clientLeft but not
            // closePacket.
            step.closePacket = true;
            return step;
        }
        case EngineIoPacketType::Message:
            break;
        default:
            // Open, ping, upgrade and noop are never a client's to send on an open session.
            return closing("invalid packet");
    }

    const auto message = protocol::decodeSocketIoPacket(packet->payload, maxPacketBytes_);
    if (!message) return closing("invalid packet");
    SessionStep step;
    step.countsTowardRate = true;
    // Only "/" can be joined; a Connect elsewhere gets an error reply and the session goes on.
    const bool main = message->nsp == "/";
    switch (message->type) {
        case SocketIoPacketType::Connect:
            if (!main) {
                picojson::object error;
                error["message"] = picojson::value("Invalid namespace");
                step.replies.push_back(
                    messagePacket({SocketIoPacketType::ConnectError, message->nsp, std::nullopt,
                                   picojson::value(error).serialize()}));
            } else if (!joined_) {
                // A repeated Connect for "/" skips this branch and returns a step without replies,
                // so the join is reported once.
                joined_ = true;
                step.joined = true;
                picojson::object answer;
                answer["sid"] = picojson::value(socketSid_);
                step.replies.push_back(
                    messagePacket({SocketIoPacketType::Connect, "/", std::nullopt,
                                   picojson::value(answer).serialize()}));
            }
            return step;
        case SocketIoPacketType::Disconnect:
            if (main && joined_) return closing("client disconnected", true);
            return step;
        case SocketIoPacketType::Event: {
            // Events before the namespace is joined, or for another namespace, go nowhere.
            if (!main || !joined_) return step;
            // decodeEvent takes the whole Engine.IO text, not the payload decoded above.
            auto event = protocol::decodeEvent(text, maxPacketBytes_);
            if (!event) return closing("invalid packet");
            step.event = SessionStep::Event{std::move(event->name),
                                            event->textArgument.value_or(std::string())};
            return step;
        }
        case SocketIoPacketType::Ack:
            return step;  // the server asks for no acknowledgements
        case SocketIoPacketType::ConnectError:
            // ConnectError is the server's to send, so one from a client ends the session as
            // invalid.
            break;
    }
    return closing("invalid packet");
}

}  // namespace server
