/*
 * Keeps one Engine.IO session going over long polling, a WebSocket, or a move from the first to
 * the second. Incoming packets pass through handlePacket to the protocol state and on to the
 * core's sink; outgoing ones pass through push, which writes to the WebSocket or queues them for
 * the next GET. Closing has two stages: end() stops traffic and tells the game, and finish()
 * removes the session from the core, for polling perhaps later so that the client can fetch a last
 * packet. The state has no locks, so calls have to be made on the session's executor, where its
 * timers run too.
 */
#include "server/transport/Session.h"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "protocol/EngineIoPacket.h"
#include "server/transport/EngineIoRequest.h"
#include "server/transport/PollingPayload.h"
#include "server/transport/WsConnection.h"

namespace server::transport {
namespace {

using protocol::EngineIoPacketType;

std::shared_ptr<const std::string> packetOf(EngineIoPacketType type,
                                            std::string_view payload = {}) {
    return std::make_shared<const std::string>(protocol::encodeEngineIoPacket(type, payload));
}

const std::shared_ptr<const std::string>& pingPacket() {
    static const auto packet = packetOf(EngineIoPacketType::Ping);
    return packet;
}

// Must remain a single shared object: push() and completeUpgrade() recognise a noop by comparing
// pointers, and a second one with equal text would be treated as an ordinary packet.
const std::shared_ptr<const std::string>& noopPacket() {
    static const auto packet = packetOf(EngineIoPacketType::Noop);
    return packet;
}

HttpReply refusal(int code, const char* message) {
    return {400, "application/json", refusalBody({code, message})};
}

}  // namespace

// The timers are built on executor_, so their handlers run in turn with the session's other work.
// Two different random ids are drawn: sid_, by which requests find the session, and one for the
// protocol state.
Session::Session(std::shared_ptr<TransportCore> core, asio::any_io_executor strand, ConnectionId id,
                 PeerAddress peer, bool holdsAddressSlot)
    : core_(std::move(core)),
      executor_(std::move(strand)),
      id_(id),
      sid_(randomSessionId()),
      peer_(std::move(peer)),
      holdsAddressSlot_(holdsAddressSlot),
      protocol_(core_->settings.maxFrameBytes, randomSessionId()),
      limiter_(core_->settings.packetsPerSecond, core_->settings.packetBurst,
               RateLimiter::Clock::now()),
      pollWake_(executor_),
      heartbeat_(executor_),
      connectDeadline_(executor_),
      upgradeDeadline_(executor_),
      linger_(executor_) {}

// Released here and not in finish(), so the address keeps its place for as long as anything, such
// as a pending timer handler, still owns the session.
Session::~Session() {
    if (holdsAddressSlot_) core_->addressLimits.release(peer_.ip);
}

std::string Session::describe() const {
    return "connection " + std::to_string(id_) + " " + peer_.ip + ":" + std::to_string(peer_.port);
}

// The upgrade is offered only to a session that starts on polling; one opened on a WebSocket has
// nothing to move to.
std::string Session::openPacket(bool canUpgrade) {
    protocol::EngineIoOpen open;
    open.sid = sid_;
    if (canUpgrade) open.upgrades = {"websocket"};
    open.pingIntervalMs = std::uint32_t(core_->settings.pingInterval.count());
    open.pingTimeoutMs = std::uint32_t(core_->settings.pingTimeout.count());
    open.maxPayload = core_->settings.maxPayloadBytes;
    return protocol::encodeEngineIoOpen(open);
}

void Session::started() {
    arm(connectDeadline_, core_->settings.connectTimeout, &Session::onConnectOverdue);
    schedulePing();
}

// The open packet is returned as the body of the handshake reply and does not go through the
// queue.
std::string Session::openPolling() {
    mode_ = Mode::Polling;
    logInfo("transport", describe() + " opened (polling)");
    started();
    return openPacket(true);
}

void Session::openWebSocket(std::shared_ptr<WsConnection> ws) {
    mode_ = Mode::WebSocket;
    ws_ = std::move(ws);
    logInfo("transport", describe() + " opened (websocket)");
    // Sent before the timers start and before any frame is handled, so that the open packet comes
    // first on the socket.
    ws_->send(std::make_shared<const std::string>(openPacket(false)));
    started();
}

// Answers a GET with the queued packets, waiting while there are none. Once finished_ is set the
// session is unknown; while it is merely closed, a GET can still collect what is left.
asio::awaitable<HttpReply> Session::poll() {
    if (finished_) co_return refusal(1, "Session ID unknown");
    if (mode_ != Mode::Polling && nothingPending()) co_return refusal(3, "Bad request");
    // Two GETs would compete for one queue, so the second ends the session. The first is woken by
    // end() and carries the close packet away.
    if (pollWaiting_) {
        end("two polls at once", false, LogLevel::Warning);
        co_return refusal(3, "Bad request");
    }
    pollWaiting_ = true;
    // The timer is set to the far end of time and serves as a signal: wakePoll() cancels it, and
    // the loop then checks the state again, because a wake-up alone does not prove that a packet
    // is there.
    while (nothingPending() && !finished_) {
        pollWake_.expires_at(asio::steady_timer::time_point::max());
        boost::system::error_code ignored;
        co_await pollWake_.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
    pollWaiting_ = false;
    // The loop was left with an empty queue, so finish() must have run during the wait.
    if (nothingPending()) co_return refusal(1, "Session ID unknown");

    HttpReply reply;
    const std::size_t taken =
        joinPollingPayload(*pending_, core_->settings.maxPayloadBytes, reply.body);
    // What did not fit stays for the next GET: with five packets queued and three taken, two
    // remain. For a closed session, finish() waits until the last one is taken.
    pending_->erase(pending_->begin(), pending_->begin() + std::ptrdiff_t(taken));
    if (closed_ && pending_->empty()) finish();
    co_return reply;
}

// Feeds the packets of one body to handlePacket in order and stops at the one that closes the
// session. The answer is 200 even then, and the rest of the body is dropped.
HttpReply Session::post(std::string_view body) {
    if (closed_) return refusal(1, "Session ID unknown");
    if (mode_ != Mode::Polling) return refusal(3, "Bad request");
    if (body.size() > core_->settings.maxPayloadBytes) {
        payloadTooLarge();
        return {413, "text/plain", "payload too large"};
    }
    const auto packets = splitPollingPayload(body);
    if (!packets) {
        end("invalid payload", false, LogLevel::Warning);
        return refusal(3, "Bad request");
    }
    for (const std::string_view packet : *packets) {
        handlePacket(packet);
        if (closed_) break;
    }
    return {200, "text/html", "ok"};
}

void Session::payloadTooLarge() { end("payload too large", false, LogLevel::Warning); }

// Accepts one candidate at a time. The session stays on polling, and its queue in use, until the
// candidate has been probed and has sent its upgrade packet.
bool Session::offerUpgrade(std::shared_ptr<WsConnection> ws) {
    if (closed_ || mode_ != Mode::Polling || upgrading_) return false;
    upgrading_ = std::move(ws);
    probed_ = false;
    arm(upgradeDeadline_, core_->settings.upgradeTimeout, &Session::onUpgradeOverdue);
    return true;
}

void Session::onWebSocketFrame(const std::shared_ptr<WsConnection>& from, std::string_view frame) {
    if (closed_) return;
    // A frame is judged by the socket it came on: the current one feeds the session, the candidate
    // may only go through the upgrade steps, and one that was replaced or given up is ignored.
    if (from == ws_) {
        handlePacket(frame);
        return;
    }
    if (from != upgrading_) return;
    // The digit is the Engine.IO packet type: "2probe" is a ping with the payload "probe", and "5"
    // is the upgrade packet, accepted only after the probe.
    if (!probed_ && frame == "2probe") {
        probed_ = true;
        from->send(packetOf(EngineIoPacketType::Pong, "probe"));
        // The client pauses polling once the probe is answered; a noop releases its GET.
        push(noopPacket());
        return;
    }
    if (probed_ && frame == "5") {
        completeUpgrade();
        return;
    }
    logWarning("transport", describe() + " upgrade abandoned: unexpected packet");
    abandonUpgrade();
}

void Session::onWebSocketEnded(const std::shared_ptr<WsConnection>& from, std::string_view reason) {
    // Losing a candidate does not harm the session, which carries on with polling.
    if (from == upgrading_) {
        disarm(upgradeDeadline_);
        upgrading_.reset();
        probed_ = false;
        return;
    }
    if (from != ws_) return;
    // Dropped before end(), which would otherwise try to send to and close a socket that has
    // already ended.
    ws_.reset();
    // A phone that drops off is ordinary; frames no client of ours sends are not.
    const bool abuse = reason == "frame too large" || reason == "binary frame" ||
                       reason == "too slow to take its packets";
    end(reason, false, abuse ? LogLevel::Warning : LogLevel::Info);
}

void Session::completeUpgrade() {
    disarm(upgradeDeadline_);
    mode_ = Mode::WebSocket;
    ws_ = std::move(upgrading_);
    probed_ = false;
    // The queue moves to the socket before anything new can be pushed, which keeps the packets in
    // order. Noops are left out, as they exist only to release a GET.
    if (pending_) {
        for (auto& packet : *pending_)
            if (packet != noopPacket()) ws_->send(std::move(packet));
    }
    pending_.reset();
    // A GET still waiting would hang now that packets go to the socket. push() lets a noop into
    // the polling queue even in WebSocket mode, and that answers it.
    if (pollWaiting_) push(noopPacket());
    logInfo("transport", describe() + " upgraded to websocket");
}

void Session::abandonUpgrade() {
    disarm(upgradeDeadline_);
    if (upgrading_) upgrading_->close();
    upgrading_.reset();
    probed_ = false;
}

void Session::queueEvent(std::shared_ptr<const std::string> packet) {
    if (closed_ || !protocol_.joined()) return;
    core_->eventsOut.fetch_add(1, std::memory_order_relaxed);
    push(std::move(packet));
}

void Session::closeByServer(std::string_view reason) { end(reason, true, LogLevel::Info); }

// The protocol state turns the packet into a step, which is carried out here in a fixed order. The
// rate check comes first, so a packet over the limit is neither answered nor delivered. Replies go
// out before the sink is called, which puts them ahead of events the game queues in response.
void Session::handlePacket(std::string_view packet) {
    SessionStep step = protocol_.onPacket(packet);
    if (step.countsTowardRate && !limiter_.take(RateLimiter::Clock::now())) {
        end("too many packets", false, LogLevel::Warning);
        return;
    }
    for (auto& reply : step.replies) push(std::make_shared<const std::string>(std::move(reply)));
    // A pong that no ping asked for is ignored. An expected one re-arms the heartbeat timer, which
    // replaces the pong timeout with the wait for the next ping.
    if (step.pong && awaitingPong_) {
        awaitingPong_ = false;
        schedulePing();
    }
    if (step.joined) {
        disarm(connectDeadline_);
        deliverConnected();
    }
    if (step.event) deliverEvent(step.event->name, std::move(step.event->argument));
    if (step.closeReason)
        end(*step.closeReason, false, step.clientLeft ? LogLevel::Info : LogLevel::Warning,
            step.closePacket ? PollingEnd::noopAtOnce : PollingEnd::lingering);
}

void Session::push(std::shared_ptr<const std::string> packet) {
    if (mode_ == Mode::WebSocket && packet != noopPacket()) {
        if (ws_) ws_->send(std::move(packet));
        return;
    }
    // The limit counts packets, not bytes: with a limit of 100, the push that finds 100 waiting
    // ends the session and its packet is not queued.
    if (pending_ && pending_->size() >= core_->settings.writeQueueLimit) {
        end("too slow to take its packets", false, LogLevel::Warning);
        return;
    }
    pendingQueue().push_back(std::move(packet));
    wakePoll();
}

std::deque<std::shared_ptr<const std::string>>& Session::pendingQueue() {
    if (!pending_) pending_ = std::make_unique<std::deque<std::shared_ptr<const std::string>>>();
    return *pending_;
}

void Session::wakePoll() {
    if (pollWaiting_) pollWake_.cancel();
}

void Session::end(std::string_view reason, bool notifyClient, LogLevel level,
                  PollingEnd pollingEnd) {
    if (closed_) return;
    // Set before the sink is called, so that an event the game sends from onDisconnected is
    // dropped by queueEvent(). It also makes a second end() do nothing, so the first reason
    // stands.
    closed_ = true;
    disarm(heartbeat_);
    disarm(connectDeadline_);
    disarm(upgradeDeadline_);
    logLine(level, "transport", describe() + " closed: " + std::string(reason));
    if (level >= LogLevel::Warning) core_->refused.fetch_add(1, std::memory_order_relaxed);

    const bool wasJoined = protocol_.joined();
    if (wasJoined) deliverDisconnected();
    if (upgrading_) upgrading_->close();
    upgrading_.reset();

    const bool tell = notifyClient && wasJoined;
    if (mode_ == Mode::WebSocket) {
        if (ws_) {
            if (tell)
                ws_->send(std::make_shared<const std::string>(SessionProtocol::disconnectPacket()));
            ws_->close();
            ws_.reset();
        }
        finish();
        return;
    }
    // Both immediate endings throw away the queued packets. With no GET waiting there is nobody to
    // tell, so the session finishes at once.
    if (pollingEnd != PollingEnd::lingering) {
        pending_.reset();
        if (!pollWaiting_) {
            finish();
            return;
        }
        // poll() finishes the session once this last packet is taken.
        push(pollingEnd == PollingEnd::noopAtOnce ? noopPacket()
                                                  : packetOf(EngineIoPacketType::Close));
        return;
    }
    // A polling client learns of the end from its next GET, if it comes within the grace.
    if (tell)
        pendingQueue().push_back(
            std::make_shared<const std::string>(SessionProtocol::disconnectPacket()));
    // Queued directly and not through push(), which would drop the close packet if the queue were
    // already at its limit.
    pendingQueue().push_back(packetOf(EngineIoPacketType::Close));
    wakePoll();
    arm(linger_, core_->settings.closeGrace, &Session::finish);
}

// Takes the session out of the core, after which its sid is no longer found. A GET still waiting
// is woken to find the queue empty and answers that the session is unknown.
void Session::finish() {
    if (finished_) return;
    finished_ = true;
    disarm(linger_);
    pending_.reset();
    wakePoll();
    core_->remove(id_, sid_);
}

// Starts or restarts a deadline. The handler owns the session through shared_from_this(), which
// also keeps the captured reference to its member valid. If a deadline armed as generation 1 is
// armed again as 2, a late handler of the first sees 2 and returns.
void Session::arm(Deadline& deadline, std::chrono::milliseconds after, void (Session::*due)()) {
    deadline.timer.expires_after(after);
    const std::uint64_t generation = ++deadline.generation;
    deadline.timer.async_wait(
        [self = shared_from_this(), &deadline, generation, due](boost::system::error_code ec) {
            // A handler already queued when the timer was re-armed must not fire.
            if (ec || deadline.generation != generation) return;
            (self.get()->*due)();
        });
}

void Session::disarm(Deadline& deadline) {
    // cancel() cannot call back a handler that is already queued, so the number changes as well.
    ++deadline.generation;
    deadline.timer.cancel();
}

void Session::schedulePing() { arm(heartbeat_, core_->settings.pingInterval, &Session::onPingDue); }

void Session::onPingDue() {
    if (closed_) return;
    awaitingPong_ = true;
    push(pingPacket());
    // One timer serves for both the ping interval and the pong timeout. push() may have ended the
    // session over a full queue, and a closed one must not be armed again.
    if (!closed_) arm(heartbeat_, core_->settings.pingTimeout, &Session::onPongOverdue);
}

void Session::onPongOverdue() {
    // The client has been silent too long to be given the closing grace: a waiting GET gets the
    // close packet, otherwise the session finishes now.
    end("ping timeout", false, LogLevel::Info, PollingEnd::closeAtOnce);
}

void Session::onConnectOverdue() {
    if (!protocol_.joined()) end("no namespace connect in time", false, LogLevel::Warning);
}

void Session::onUpgradeOverdue() {
    if (!upgrading_) return;
    logWarning("transport", describe() + " upgrade timed out; staying on polling");
    abandonUpgrade();
}

void Session::deliverConnected() {
    core_->joinedOpen.fetch_add(1, std::memory_order_relaxed);
    core_->joinedTotal.fetch_add(1, std::memory_order_relaxed);
    logInfo("transport", describe() + " joined \"/\"");
    // An exception from the game is logged and stops here, so it does not break off the handling
    // of the packet.
    try {
        core_->sink.onConnected(id_, peer_);
    } catch (const std::exception& error) {
        logError("transport", describe() + " onConnected threw: " + error.what());
    }
}

void Session::deliverEvent(const std::string& name, std::string argument) {
    core_->eventsIn.fetch_add(1, std::memory_order_relaxed);
    try {
        core_->sink.onEvent(id_, name, std::move(argument));
    } catch (const std::exception& error) {
        logError("transport", describe() + " onEvent threw: " + error.what());
    }
}

// end() calls this only for a joined session and at most once, which keeps joinedOpen in step with
// deliverConnected().
void Session::deliverDisconnected() {
    core_->joinedOpen.fetch_sub(1, std::memory_order_relaxed);
    try {
        core_->sink.onDisconnected(id_);
    } catch (const std::exception& error) {
        logError("transport", describe() + " onDisconnected threw: " + error.what());
    }
}

}  // namespace server::transport
