/*
 * Serves one TCP connection as a loop: read a header, decide by its path, then read the body and
 * write one reply. Requests to /socket.io/ become a handshake, a poll, a post or a WebSocket
 * upgrade; other paths go to the core's routes. Taking the header apart from the body lets an
 * upgrade leave the loop early and lets the body limit depend on the path. Work on a polling
 * session runs on that session's executor, because its requests may come over several connections.
 * A WebSocket takes the connection's places with it when the loop is left.
 */
#include "server/transport/HttpConnection.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <exception>
#include <optional>

#include "server/log/Log.h"
#include "server/transport/EngineIoRequest.h"
#include "server/transport/Session.h"
#include "server/transport/WsConnection.h"

namespace server::transport {
namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {

constexpr std::size_t kHeaderLimit = 16 * 1024;

// Wraps the same characters without copying them, so the result is valid only while the text it
// came from stays in place.
std::string_view view(beast::string_view text) { return {text.data(), text.size()}; }

// keepAlive is the server's half of the decision; serveHttp combines it with what the client's
// request asks for.
struct Reply {
    HttpReply http;
    bool keepAlive = true;
};

// Counts the open TCP connections for the connection limit.
class OpenConnection {
  public:
    explicit OpenConnection(TransportCore& core) : core_(core) { core_.tcpOpen.fetch_add(1); }
    ~OpenConnection() { core_.tcpOpen.fetch_sub(1); }
    OpenConnection(const OpenConnection&) = delete;
    OpenConnection& operator=(const OpenConnection&) = delete;

  private:
    TransportCore& core_;
};

// What a TCP connection holds until it ends: its place in the connection count and, once
// admitted, its address's place.
class HeldPlaces {
  public:
    explicit HeldPlaces(std::shared_ptr<TransportCore> core)
        : core_(std::move(core)), counted_(*core_) {}
    // An address is stored only after it was admitted, so a connection turned away at the limit
    // gives back no place that it did not take.
    ~HeldPlaces() {
        if (address_) core_->addressLimits.release(*address_);
    }
    HeldPlaces(const HeldPlaces&) = delete;
    HeldPlaces& operator=(const HeldPlaces&) = delete;
    void holdAddress(std::string ip) { address_ = std::move(ip); }

  private:
    std::shared_ptr<TransportCore> core_;  // outlives the places, which are its own
    // Has to be declared after core_: it is built from *core_, and because it is destroyed first
    // it can still lower the counter there.
    OpenConnection counted_;
    std::optional<std::string> address_;
};

// Counts and logs a refusal and builds its JSON reply. keepAlive is false because a refusal may be
// sent before the request body was read, and the unread bytes would then be taken for the next
// request.
Reply refuse(TransportCore& core, const PeerAddress& peer,
             const http::request<http::string_body>& request, const EngineIoRefusal& refusal,
             unsigned status = 400) {
    core.refused.fetch_add(1, std::memory_order_relaxed);
    // The path only: the query may hold a live session id.
    logWarning("transport", "refused " + peer.ip + ":" + std::to_string(peer.port) + " " +
                                std::string(request.method_string()) + " " +
                                clipped(splitTarget(view(request.target())).first) + ": " +
                                refusal.message);
    return {{status, "application/json", refusalBody(refusal)}, false};
}

// A polling session outlives its requests, and one keep-alive connection may open any number:
// each holds a place of its address as a connection does. Null when the address has none left.
std::shared_ptr<Session> openPollingSession(const std::shared_ptr<TransportCore>& core,
                                            asio::any_io_executor executor,
                                            const PeerAddress& peer) {
    if (!core->addressLimits.admit(peer.ip, AddressLimits::Clock::now())) return nullptr;
    const ConnectionId id = core->nextConnectionId();
    // The final true hands the place admitted above to the session, whose destructor releases it.
    return std::make_shared<Session>(core, std::move(executor), id, peer, true);
}

Reply plainReply(unsigned status, std::string body, bool keepAlive = true) {
    return {{status, "text/plain", std::move(body)}, keepAlive};
}

// Without a sid the request opens a polling session; with one, GET polls and POST delivers
// packets. The reference parameters stay valid across suspensions because serveHttp awaits this
// call in place and keeps the objects in its own frame.
asio::awaitable<Reply> answerEngineIo(std::shared_ptr<TransportCore> core, const PeerAddress& peer,
                                      const http::request<http::string_body>& request,
                                      const EngineIoRequest& eio) {
    if (!eio.sid) {
        if (request.method() != http::verb::get)
            co_return refuse(*core, peer, request, {2, "Bad handshake method"});
        if (core->shuttingDown.load()) co_return plainReply(503, "server shutting down", false);
        // Sessions outlive their HTTP requests, so they are bounded on their own.
        if (core->sessionCount() >= core->settings.maxConnections)
            co_return refuse(*core, peer, request, {3, "too many sessions"}, 503);
        // On this connection's context: its requests reach the session without a thread hop.
        const auto here = co_await asio::this_coro::executor;
        // The session gets a strand of its own instead of the connection's: later requests may
        // arrive over other connections, and this strand keeps them from running at the same time.
        auto session = openPollingSession(core, asio::make_strand(core->contextOf(here)), peer);
        if (!session)
            co_return refuse(*core, peer, request, {3, "too many sessions from that address"}, 503);
        // Registered before the reply with the sid is written, so that the client's next request
        // can already find the session.
        core->add(session);
        HttpReply open;
        open.body = co_await runOn(session->executor(), [&] { return session->openPolling(); });
        co_return Reply{std::move(open), true};
    }
    auto session = core->findBySid(*eio.sid);
    if (!session) co_return refuse(*core, peer, request, {1, "Session ID unknown"});
    if (request.method() == http::verb::get) {
        // poll() can wait a long time for a packet. It runs as a coroutine on the session's
        // executor while this one is suspended, so no I/O thread is blocked. A status other than
        // 200 also closes the connection.
        HttpReply reply =
            co_await asio::co_spawn(session->executor(), session->poll(), asio::use_awaitable);
        co_return Reply{std::move(reply), reply.status == 200};
    }
    if (request.method() == http::verb::post) {
        // post() works on a view of the body, which stays in place because this coroutine is
        // suspended until the result is back.
        HttpReply reply =
            co_await runOn(session->executor(), [&] { return session->post(request.body()); });
        co_return Reply{std::move(reply), reply.status == 200};
    }
    co_return refuse(*core, peer, request, {2, "Bad handshake method"});
}

// Asks the routes in order and takes the first answer. A route that throws ends the search with a
// 500: the later routes are not asked, but the connection lives on.
Reply answerRoute(TransportCore& core, const PeerAddress& peer,
                  const http::request<http::string_body>& request) {
    const HttpAsk ask{view(request.method_string()), view(request.target()), request.body(),
                      peer.ip, view(request[http::field::accept_encoding])};
    for (HttpRoutes* route : core.routes) {
        try {
            if (auto answer = route->answer(ask))
                return {{answer->status, std::move(answer->contentType), std::move(answer->body),
                         std::move(answer->cacheControl), std::move(answer->contentEncoding),
                         std::move(answer->vary)},
                        true};
        } catch (const std::exception& error) {
            logError("transport",
                     "route failed for " + clipped(view(request.target())) + ": " + error.what());
            return plainReply(500, "internal error");
        }
    }
    return plainReply(404, "not found");
}

}  // namespace

asio::awaitable<void> serveHttp(std::shared_ptr<TransportCore> core, asio::ip::tcp::socket socket) {
    // Held as long as the connection, which may outlive this coroutine (a WebSocket).
    auto held = std::make_shared<HeldPlaces>(core);
    PeerAddress peer;
    {
        boost::system::error_code ec;
        const auto remote = socket.remote_endpoint(ec);
        if (!ec) peer = {remote.address().to_string(), remote.port()};
    }
    // Checked before any HTTP is read, so a connection over the limit is closed without a reply.
    // holdAddress() comes after this check, which leaves nothing for held to release here.
    if (!core->addressLimits.admit(peer.ip, AddressLimits::Clock::now())) {
        core->refused.fetch_add(1, std::memory_order_relaxed);
        logWarning("transport", "refused " + peer.ip + ":" + std::to_string(peer.port) +
                                    ": too many connections from that address");
        boost::system::error_code ignored;
        socket.close(ignored);
        co_return;
    }
    held->holdAddress(peer.ip);
    beast::tcp_stream stream(std::move(socket));
    // Kept across requests: a read may bring in the first bytes of the next request, and a buffer
    // made anew on each turn would lose them.
    beast::flat_buffer buffer;
    boost::system::error_code ec;

    for (;;) {
        // A parser takes in a single message, so each request needs a fresh one with its limits
        // set again.
        http::request_parser<http::string_body> parser;
        parser.header_limit(kHeaderLimit);
        parser.body_limit(core->settings.maxHttpBodyBytes);
        // One deadline covers the header and the body together, as it is not renewed between the
        // two reads. It also ends a keep-alive connection on which no further request comes.
        stream.expires_after(core->settings.httpIdleTimeout);
        co_await http::async_read_header(stream, buffer, parser,
                                         asio::redirect_error(asio::use_awaitable, ec));
        if (ec) break;

        const auto [path, query] = splitTarget(view(parser.get().target()));
        const bool engineIo = path == "/socket.io/";
        std::shared_ptr<Session> polling;  // the session a body too large belongs to
        EngineIoRequest eio;
        std::optional<EngineIoRefusal> refusal;
        unsigned refusalStatus = 400;
        if (engineIo) {
            refusal = readEngineIoRequest(query, eio);
            if (!refusal && beast::websocket::is_upgrade(parser.get())) {
                if (eio.transport != EngineIoRequest::Transport::WebSocket) {
                    refusal = EngineIoRefusal{3, "Bad request"};
                } else {
                    std::shared_ptr<Session> session;
                    // With a sid the WebSocket is a candidate to take over an existing session.
                    // Without one it opens a new session, which is held to the same maximum as a
                    // polling handshake.
                    if (eio.sid) {
                        session = core->findBySid(*eio.sid);
                        if (!session) refusal = EngineIoRefusal{1, "Session ID unknown"};
                    } else if (core->shuttingDown.load()) {
                        break;
                    } else if (core->sessionCount() >= core->settings.maxConnections) {
                        refusal = EngineIoRefusal{3, "too many sessions"};
                        refusalStatus = 503;
                    } else {
                        // Its TCP connection already holds the address's place.
                        session = std::make_shared<Session>(core, stream.get_executor(),
                                                            core->nextConnectionId(), peer);
                    }
                    if (session) {
                        // The WebSocket runs on its own, holding the connection's places, so
                        // that this frame, its parser and its read buffer go now.
                        auto ws = std::make_shared<WsConnection>(core, std::move(stream));
                        const auto executor = co_await asio::this_coro::executor;
                        // The completion handler owns held and ws, so the places are given back
                        // when run() is over and not when serveHttp returns. The last argument of
                        // run() tells an upgrade from a new session.
                        asio::co_spawn(
                            executor,
                            ws->run(parser.release(), std::move(session), eio.sid.has_value()),
                            [held, ws](const std::exception_ptr&) {});
                        // stream has been moved from, so control must not reach the write or the
                        // shutdown below.
                        co_return;
                    }
                }
            }
            // The opposite mismatch to the one above: the query names the WebSocket transport but
            // the request is no upgrade.
            if (!refusal && eio.transport == EngineIoRequest::Transport::WebSocket)
                refusal = EngineIoRefusal{3, "Bad request"};
            if (!refusal) {
                // The path is known only now, so the Engine.IO limit replaces the one for plain
                // routes just before the body is read.
                parser.body_limit(core->settings.maxPayloadBytes);
                // Looked up ahead of the body because an oversized one never gets to
                // answerEngineIo, which does the usual lookup, and its session has to be ended all
                // the same.
                if (eio.sid) polling = core->findBySid(*eio.sid);
            }
        }

        Reply reply;
        if (refusal) {
            reply = refuse(*core, peer, parser.get(), *refusal, refusalStatus);
        } else {
            co_await http::async_read(stream, buffer, parser,
                                      asio::redirect_error(asio::use_awaitable, ec));
            if (ec == http::error::body_limit) {
                if (polling)
                    co_await runOn(polling->executor(), [&] { polling->payloadTooLarge(); });
                reply = refuse(*core, peer, parser.get(), {3, "payload too large"}, 413);
            } else if (ec) {
                break;
            } else if (engineIo) {
                reply = co_await answerEngineIo(core, peer, parser.get(), eio);
            } else {
                reply = answerRoute(*core, peer, parser.get());
            }
        }

        const auto& request = parser.get();
        http::response<http::string_body> response{http::int_to_status(reply.http.status),
                                                   request.version()};
        response.set(http::field::server, "quadrazo-server");
        response.set(http::field::content_type, reply.http.contentType);
        if (!reply.http.cacheControl.empty())
            response.set(http::field::cache_control, reply.http.cacheControl);
        if (!reply.http.contentEncoding.empty())
            response.set(http::field::content_encoding, reply.http.contentEncoding);
        if (!reply.http.vary.empty()) response.set(http::field::vary, reply.http.vary);
        // Both sides must agree: a refusal closes even if the client asked to keep the connection,
        // and a client that asked to close is closed even after a good reply.
        response.keep_alive(reply.keepAlive && request.keep_alive());
        response.body() = std::move(reply.http.body);
        response.prepare_payload();
        // A long poll may have used up the deadline set before the header, so the write gets a new
        // one.
        stream.expires_after(core->settings.httpIdleTimeout);
        co_await http::async_write(stream, response, asio::redirect_error(asio::use_awaitable, ec));
        if (ec || !response.keep_alive()) break;
    }
    // Tells the client that nothing more will be sent. The outcome goes into ec unread, since the
    // connection is over either way.
    stream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ec);
}

}  // namespace server::transport
