#pragma once

// Asio 1.74's awaitable.hpp uses std::exchange without including <utility>.
// clang-format off
#include <utility>
// clang-format on

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "server/log/Log.h"
#include "server/transport/EventSink.h"
#include "server/transport/RateLimiter.h"
#include "server/transport/SessionProtocol.h"
#include "server/transport/TransportCore.h"

namespace server::transport {

class WsConnection;

// An HTTP answer for a polling request.
struct HttpReply {
    unsigned status = 200;
    std::string contentType = "text/plain; charset=UTF-8";
    std::string body;
    std::string cacheControl = {};  // empty: no Cache-Control header
    std::string contentEncoding = {};
    std::string vary = {};
};

// One Engine.IO session and the Socket.IO socket on it. Everything here runs on the session's
// own strand (executor()); connections hand their requests and frames over with runOn. The
// sink is called from that strand, so its calls for one connection never overlap and keep
// their order.
class Session : public std::enable_shared_from_this<Session> {
  public:
    // `holdsAddressSlot`: the session was admitted by the core's AddressLimits and gives its
    // place back when it goes.
    Session(std::shared_ptr<TransportCore> core, asio::any_io_executor strand, ConnectionId id,
            PeerAddress peer, bool holdsAddressSlot = false);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    ConnectionId id() const { return id_; }
    const std::string& sid() const { return sid_; }
    const asio::any_io_executor& executor() const { return executor_; }

    // The handshake over polling: starts the timers and returns the open packet.
    std::string openPolling();
    // The handshake over WebSocket: the open packet goes out as the first frame.
    void openWebSocket(std::shared_ptr<WsConnection> ws);

    // A GET with this sid: waits for packets (at most a ping interval) and answers them.
    asio::awaitable<HttpReply> poll();
    // A POST with this sid: the client's packets.
    HttpReply post(std::string_view body);
    // The POST body was larger than allowed.
    void payloadTooLarge();

    // A WebSocket with this sid wants to take over; false when the session cannot upgrade.
    bool offerUpgrade(std::shared_ptr<WsConnection> ws);
    void onWebSocketFrame(const std::shared_ptr<WsConnection>& from, std::string_view frame);
    void onWebSocketEnded(const std::shared_ptr<WsConnection>& from, std::string_view reason);

    // An encoded "res" packet from the game.
    void queueEvent(std::shared_ptr<const std::string> packet);
    // Ends the session from the server's side: DISCONNECT, then close.
    void closeByServer(std::string_view reason);

  private:
    enum class Mode { Polling, WebSocket };
    struct Deadline {
        explicit Deadline(const asio::any_io_executor& executor) : timer(executor) {}
        asio::steady_timer timer;
        std::uint64_t generation = 0;
    };

    std::string openPacket(bool canUpgrade);
    void started();
    void handlePacket(std::string_view packet);
    void push(std::shared_ptr<const std::string> packet);
    void wakePoll();
    bool nothingPending() const { return !pending_ || pending_->empty(); }
    std::deque<std::shared_ptr<const std::string>>& pendingQueue();
    void completeUpgrade();
    void abandonUpgrade();
    // How a polling client learns of the end: from its next GETs within the close grace, or
    // (the client's own doing) at once, as the reference server forgets such a session: a GET
    // already waiting gets a close or a noop packet, any later one "Session ID unknown".
    enum class PollingEnd { lingering, closeAtOnce, noopAtOnce };
    void end(std::string_view reason, bool notifyClient, LogLevel level,
             PollingEnd pollingEnd = PollingEnd::lingering);
    void finish();

    void arm(Deadline& deadline, std::chrono::milliseconds after, void (Session::*due)());
    void disarm(Deadline& deadline);
    void schedulePing();
    void onPingDue();
    void onPongOverdue();
    void onConnectOverdue();
    void onUpgradeOverdue();

    void deliverConnected();
    void deliverEvent(const std::string& name, std::string argument);
    void deliverDisconnected();
    std::string describe() const;

    std::shared_ptr<TransportCore> core_;
    asio::any_io_executor executor_;
    const ConnectionId id_;
    const std::string sid_;
    const PeerAddress peer_;
    const bool holdsAddressSlot_;
    SessionProtocol protocol_;
    RateLimiter limiter_;

    Mode mode_ = Mode::Polling;
    std::shared_ptr<WsConnection> ws_;         // the WebSocket in use
    std::shared_ptr<WsConnection> upgrading_;  // a WebSocket between probe and upgrade
    bool probed_ = false;

    // Polling: packets waiting for a GET; made on first use, as a WebSocket session has none.
    std::unique_ptr<std::deque<std::shared_ptr<const std::string>>> pending_;
    bool pollWaiting_ = false;
    asio::steady_timer pollWake_;

    Deadline heartbeat_;
    Deadline connectDeadline_;
    Deadline upgradeDeadline_;
    Deadline linger_;
    bool awaitingPong_ = false;
    bool closed_ = false;    // ended: no more input, the sink has been told
    bool finished_ = false;  // out of the registry
};

}  // namespace server::transport
