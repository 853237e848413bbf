// The Socket.IO transport in the browser, over emscripten's WebSocket API; the packets are
// protocol/'s, as on the desktop.
#include <SDL_log.h>
#include <emscripten/eventloop.h>

#include "engine/net/browser/SocketIOTransport.h"
#include "protocol/EngineIoPacket.h"
#include "protocol/SocketIoPacket.h"

namespace engine {
namespace {

using protocol::EngineIoPacketType;
using protocol::SocketIoPacketType;

// EIO=4 asks for protocol version 4 and transport=websocket goes straight to a WebSocket, so no
// HTTP polling session has to be upgraded first.
constexpr const char* kTarget = "/socket.io/?EIO=4&transport=websocket";
// How long the closing handshake may take, 2 seconds, before onTimer ends the connection without
// it.
constexpr double kCloseGraceMs = 2000;
constexpr int kConnectTimer = 0;  // also the close's grace
constexpr int kSilenceTimer = 1;

// The socket's callbacks reach the transport directly: deleting the socket (which the
// transport always does before it goes) takes its callbacks away at once.
SocketIOTransport* owner(void* user) { return static_cast<SocketIOTransport*>(user); }

EM_BOOL opened(int, const EmscriptenWebSocketOpenEvent*, void* user) {
    owner(user)->onSocketOpen();
    return EM_TRUE;
}
EM_BOOL received(int, const EmscriptenWebSocketMessageEvent* event, void* user) {
    owner(user)->onSocketMessage(*event);
    return EM_TRUE;
}
EM_BOOL failed(int, const EmscriptenWebSocketErrorEvent*, void* user) {
    owner(user)->onSocketClosed("connection lost");
    return EM_TRUE;
}
// A close without the closing handshake has wasClean false and counts as a lost connection. If an
// error event came first, finish has already run and its reason stands.
EM_BOOL closed(int, const EmscriptenWebSocketCloseEvent* event, void* user) {
    owner(user)->onSocketClosed(event->wasClean ? "closed by the server" : "connection lost");
    return EM_TRUE;
}

// A timer is cleared (and its call freed) before the transport goes.
struct TimerCall {
    SocketIOTransport* transport;
    int which;
};

// Owns the call, so it is freed on return. onTimer must forget its pointer to it before anything
// else, or the clearTimer in finish would free it a second time.
void timerFired(void* user) {
    std::unique_ptr<TimerCall> call(static_cast<TimerCall*>(user));
    call->transport->onTimer(call->which);
}

}  // namespace

SocketIOTransport::SocketIOTransport(SocketIOSettings settings,
                                     std::shared_ptr<SocketIOWakeup> wakeup)
    : settings_(settings), wakeup_(std::move(wakeup)) {}

// The socket and both timers hold a bare pointer to this object, so they have to go before it
// does.
SocketIOTransport::~SocketIOTransport() { stop(); }

void SocketIOTransport::start(const std::string& url, const std::string&) {
    Result<SocketIOUrl> parsed = SocketIOUrl::parse(url);
    if (!parsed) {
        push({SocketIONotice::Kind::Error, {}, parsed.error()});
        finished_ = true;
        return;
    }
    if (!emscripten_websocket_is_supported()) {
        push({SocketIONotice::Kind::Error, {}, "this browser has no WebSocket"});
        finished_ = true;
        return;
    }
    // The parser strips the brackets of an IPv6 literal. They are put back here, because its
    // colons would otherwise run into the one before the port.
    const std::string host =
        parsed->host.find(':') == std::string::npos ? parsed->host : "[" + parsed->host + "]";
    const std::string address =
        std::string(parsed->secure ? "wss://" : "ws://") + host + ":" + parsed->port + kTarget;
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = address.c_str();
    attributes.createOnMainThread = EM_TRUE;
    socket_ = emscripten_websocket_new(&attributes);
    // A failed creation gives no positive handle. It is reset to 0 because releaseSocket takes any
    // other value for a live socket.
    if (socket_ <= 0) {
        socket_ = 0;
        push({SocketIONotice::Kind::Error, {}, "cannot open a WebSocket to " + address});
        finished_ = true;
        return;
    }
    emscripten_websocket_set_onopen_callback(socket_, this, &opened);
    emscripten_websocket_set_onmessage_callback(socket_, this, &received);
    emscripten_websocket_set_onerror_callback(socket_, this, &failed);
    emscripten_websocket_set_onclose_callback(socket_, this, &closed);
    // Covers everything up to the Socket.IO CONNECT answer, not just the opening of the socket.
    armTimer(kConnectTimer, double(settings_.connectTimeout.count()));
}

// Frames given before the session is open are kept in outbox_ and go out behind the CONNECT
// packet. Once the connection is closing or has ended they are dropped silently.
void SocketIOTransport::send(std::string frame) {
    if (finished_ || closing_) return;
    queueWrite(std::move(frame));
}

void SocketIOTransport::disconnect() {
    if (finished_ || closing_) return;
    // Set before the packet is queued: flush reads it after emptying the outbox and then starts
    // the WebSocket close. It also makes finish report a Close rather than an Error when the
    // connection was never up.
    closing_ = true;
    // Without an Engine.IO session there is nobody to send DISCONNECT to, and flush would hold it
    // back, so the connection ends here.
    if (!opened_) return finish("disconnected");
    queueWrite(protocol::encodeEngineIoPacket(EngineIoPacketType::Message, "1"));
}

void SocketIOTransport::drop() { finish("connection dropped"); }

void SocketIOTransport::stop() {
    // From here on push discards notices, so the queue emptied on the next line stays empty.
    stopped_ = true;
    notices_.clear();
    clearTimer(kConnectTimer);
    clearTimer(kSilenceTimer);
    releaseSocket();
}

void SocketIOTransport::releaseSocket() {
    if (socket_ == 0) return;
    emscripten_websocket_close(socket_, 1000, "");
    emscripten_websocket_delete(socket_);
    socket_ = 0;
    socketOpen_ = false;
}

std::vector<SocketIONotice> SocketIOTransport::takeNotices() {
    std::vector<SocketIONotice> taken;
    taken.swap(notices_);
    return taken;
}

void SocketIOTransport::push(SocketIONotice notice) {
    if (stopped_) return;
    notices_.push_back(std::move(notice));
    if (wakeup_) wakeup_->notify();
}

void SocketIOTransport::onSocketOpen() {
    if (finished_) return;
    socketOpen_ = true;
    // Normally writes nothing yet, since flush also waits for the server's Engine.IO open packet.
    flush();
}

void SocketIOTransport::onSocketMessage(const EmscriptenWebSocketMessageEvent& event) {
    // Binary attachments are not spoken here; such frames are dropped.
    if (finished_ || !event.isText) return;
    // A text message's numBytes counts the closing NUL: "2" arrives as 2 bytes and becomes a
    // string of 1. The guard keeps a count of 0 from wrapping around.
    std::string frame(reinterpret_cast<const char*>(event.data),
                      event.numBytes > 0 ? event.numBytes - 1 : 0);  // without its NUL
    if (frame.size() > settings_.maxFrameBytes) return finish("frame too large");
    onFrame(std::move(frame));
}

// Once we have asked to close, the end is reported as "disconnected" however the browser describes
// it.
void SocketIOTransport::onSocketClosed(const std::string& reason) {
    socketOpen_ = false;
    finish(closing_ ? "disconnected" : reason);
}

void SocketIOTransport::onTimer(int which) {
    timers_[which] = 0;
    timerCalls_[which] = nullptr;  // freed by the timer itself
    if (finished_) return;
    if (which == kSilenceTimer) return finish("the server went silent");
    // This timer serves both waits, and closing_ tells which one ran out. Either way finish queues
    // the last notice, even if the browser never reports a close.
    finish(closing_ ? "disconnected" : "timed out connecting");
}

void SocketIOTransport::onFrame(std::string frame) {
    std::optional<protocol::EngineIoPacket> packet =
        protocol::decodeEngineIoPacket(frame, settings_.maxFrameBytes);
    // A frame that does not decode is ignored and the connection goes on.
    if (!packet) return;
    switch (packet->type) {
        case EngineIoPacketType::Open:
            // A second open packet is ignored, so CONNECT is not sent twice.
            if (!opened_) onOpen(packet->payload);
            break;
        case EngineIoPacketType::Ping:
            // Only the server's pings prove it alive, as on the desktop.
            if (!opened_) break;
            if (!closing_) armTimer(kSilenceTimer, silenceLimitMs_);
            queueWrite(protocol::encodeEngineIoPacket(EngineIoPacketType::Pong));
            break;
        case EngineIoPacketType::Close:
            finish("closed by the server");
            break;
        case EngineIoPacketType::Message:
            if (opened_) onMessage(frame, packet->payload);
            break;
        default:
            break;
    }
}

void SocketIOTransport::onOpen(const std::string& json) {
    std::optional<protocol::EngineIoOpen> open = protocol::decodeEngineIoOpen(json);
    if (!open) return finish("bad Engine.IO open packet");
    opened_ = true;
    // The longest gap allowed between two pings: an interval of 25000 ms and a timeout of 20000 ms
    // give 45000 ms. Each ping starts the wait afresh.
    silenceLimitMs_ = double(open->pingIntervalMs) + double(open->pingTimeoutMs);
    armTimer(kSilenceTimer, silenceLimitMs_);
    // Goes out as "40", the Socket.IO CONNECT, at the front of the queue because send may already
    // have left events there.
    queueWrite(protocol::encodeEngineIoPacket(EngineIoPacketType::Message, "0"), true);
}

// Takes the message twice: payload, without the Engine.IO type digit, for the packet decoder, and
// the whole frame for decodeEvent. Packets of other namespaces are ignored.
void SocketIOTransport::onMessage(const std::string& frame, const std::string& payload) {
    std::optional<protocol::SocketIoPacket> packet =
        protocol::decodeSocketIoPacket(payload, settings_.maxFrameBytes);
    if (!packet || packet->nsp != "/") return;
    switch (packet->type) {
        case SocketIoPacketType::Connect:
            if (!connected_) {
                connected_ = true;
                clearTimer(kConnectTimer);
                push({SocketIONotice::Kind::Connect, "connect", {}});
            }
            break;
        case SocketIoPacketType::ConnectError:
            if (!connected_) finish("the server refused the connection");
            break;
        case SocketIoPacketType::Event:
            if (connected_) {
                std::optional<protocol::SocketIoEvent> event =
                    protocol::decodeEvent(frame, settings_.maxFrameBytes);
                if (event) {
                    // Counted before push wakes the main loop, so a waiter that wakes already sees
                    // the new total.
                    if (wakeup_) ++wakeup_->eventsReceived;
                    push({SocketIONotice::Kind::Event, std::move(event->name),
                          event->textArgument.value_or(std::string{})});
                }
            }
            break;
        case SocketIoPacketType::Disconnect:
            // A live connection yields two notices in this order: Disconnect here, then the Close
            // from finish.
            if (connected_) push({SocketIONotice::Kind::Disconnect, "disconnect", {}});
            finish("disconnected by the server");
            break;
        default:
            break;
    }
}

void SocketIOTransport::queueWrite(std::string frame, bool first) {
    if (finished_) return;
    if (first) {
        outbox_.push_front(std::move(frame));
    } else {
        outbox_.push_back(std::move(frame));
    }
    flush();
}

// The browser buffers what it is handed, so frames go out as soon as the Engine.IO session is
// open; the namespace CONNECT is always first.
void SocketIOTransport::flush() {
    if (finished_ || !socketOpen_ || !opened_) return;
    while (!outbox_.empty()) {
        const std::string& frame = outbox_.front();
        // A frame leaves the queue only after the browser has accepted it. A refusal ends the
        // connection, and finish discards the rest.
        if (emscripten_websocket_send_utf8_text(socket_, frame.c_str()) !=
            EMSCRIPTEN_RESULT_SUCCESS)
            return finish("connection lost");
        // "42" is an Engine.IO message holding a Socket.IO event, so pongs ("3"), CONNECT ("40")
        // and DISCONNECT ("41") are not counted.
        if (frame.starts_with("42")) ++eventsWritten_;
        outbox_.pop_front();
    }
    // Reached only with an empty outbox, so the DISCONNECT and all frames before it are handed
    // over before the close begins. The silence timer gives way to the close grace.
    if (closing_) {
        clearTimer(kSilenceTimer);
        armTimer(kConnectTimer, kCloseGraceMs);
        emscripten_websocket_close(socket_, 1000, "");
    }
}

void SocketIOTransport::armTimer(int which, double ms) {
    // At most one timer of each kind runs, so arming it again moves the deadline and frees the
    // earlier call.
    clearTimer(which);
    auto* call = new TimerCall{this, which};
    timerCalls_[which] = call;
    timers_[which] = emscripten_set_timeout(&timerFired, ms, call);
}

void SocketIOTransport::clearTimer(int which) {
    // A cleared timer never runs, so its call is freed here.
    if (timers_[which] == 0) return;
    emscripten_clear_timeout(timers_[which]);
    delete static_cast<TimerCall*>(timerCalls_[which]);
    timers_[which] = 0;
    timerCalls_[which] = nullptr;
}

// Every ending after a started connection comes through here, and only the first one counts.
// Setting finished_ at once turns later sends, callbacks and repeated calls into no-ops.
void SocketIOTransport::finish(const std::string& reason) {
    if (finished_) return;
    finished_ = true;
    outbox_.clear();
    if (connected_) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "SocketIOTransport::finish %s", reason.c_str());
        push({SocketIONotice::Kind::Close, {}, reason});
    } else {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "SocketIOTransport::finish %s", reason.c_str());
        // A connection that never came up is an Error, unless we were closing it ourselves.
        push({closing_ ? SocketIONotice::Kind::Close : SocketIONotice::Kind::Error, {}, reason});
    }
    eventsWritten_ = 0;
    clearTimer(kConnectTimer);
    clearTimer(kSilenceTimer);
    releaseSocket();
}

}  // namespace engine
