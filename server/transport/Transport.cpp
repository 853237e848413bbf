/*
 * Opens the listening socket, accepts connections and gives each its own coroutine, and passes
 * shutdown on to the sessions. The listener's work runs on the acceptor's strand, while each
 * accepted socket gets a strand on the next connection context. Calls from outside reach the
 * acceptor or a session by posting to its strand. The shared core is held by the accept loop, the
 * connection coroutines and the posted jobs, so it can outlive the Transport object.
 */
#include "server/transport/Transport.h"

#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "server/log/Log.h"
#include "server/transport/HttpConnection.h"
#include "server/transport/Session.h"
#include "server/transport/TransportCore.h"

namespace server {

using transport::asio::awaitable;
namespace asio = transport::asio;

// Gives the type declared in the public header a body, which keeps TransportCore out of that
// header; it adds nothing but the inherited constructor.
struct Transport::Core : transport::TransportCore {
    using TransportCore::TransportCore;
};

namespace {

// Runs on the acceptor's strand until the acceptor is closed. The by-value shared_ptr lives in the
// coroutine frame and keeps the core alive across each suspension.
awaitable<void> acceptLoop(std::shared_ptr<transport::TransportCore> core) {
    for (;;) {
        // The socket, its coroutines and its session all live on the context it is given here.
        asio::ip::tcp::socket socket(asio::make_strand(core->nextConnectionContext()));
        boost::system::error_code ec;
        co_await core->acceptor.async_accept(socket, asio::redirect_error(asio::use_awaitable, ec));
        // Closing the acceptor aborts a waiting accept. The is_open test also covers a close that
        // ran during the pause below or just as an accept completed.
        if (!core->acceptor.is_open() || ec == asio::error::operation_aborted) break;
        if (ec) {
            // Out of descriptors or the like: say so and breathe before the next try.
            logWarning("transport", "accept failed: " + ec.message());
            // A timer wait suspends only this coroutine, so the I/O thread stays free for other
            // work. Without the pause, a lasting error would make the loop spin.
            asio::steady_timer pause(core->acceptor.get_executor(), std::chrono::milliseconds(100));
            co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            continue;
        }
        // With a limit of 10000, a connection that finds 10000 already open is closed without an
        // HTTP answer.
        if (core->tcpOpen.load() >= core->settings.maxConnections) {
            core->refused.fetch_add(1, std::memory_order_relaxed);
            boost::system::error_code ignored;
            // The error_code overload matters here: the peer may already be gone, and the throwing
            // form would end the accept loop.
            const auto remote = socket.remote_endpoint(ignored);
            logWarning("transport", "refused " + remote.address().to_string() + ":" +
                                        std::to_string(remote.port()) + ": too many connections");
            socket.close(ignored);
            continue;
        }
        // Small frames (a move echo) must leave at once, not wait on the peer's delayed ack.
        boost::system::error_code ignored;
        socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        // Read before the socket is moved into serveHttp, so that the coroutine runs on the same
        // strand as the socket's own operations.
        const auto executor = socket.get_executor();
        asio::co_spawn(executor, transport::serveHttp(core, std::move(socket)), asio::detached);
    }
}

}  // namespace

// The empty context list makes the core put every connection on io.
Transport::Transport(asio::io_context& io, TransportSettings settings, EventSink& sink,
                     std::vector<HttpRoutes*> routes)
    : Transport(io, {}, std::move(settings), sink, std::move(routes)) {}

Transport::Transport(asio::io_context& io, std::vector<asio::io_context*> connectionContexts,
                     TransportSettings settings, EventSink& sink, std::vector<HttpRoutes*> routes)
    : core_(std::make_shared<Core>(io, std::move(connectionContexts), std::move(settings), sink,
                                   std::move(routes))) {}

// The registry holds sessions and sessions hold the core, a cycle of shared_ptrs that clear()
// breaks. The posted close owns its own reference to the core, so it may run after this destructor
// has returned.
Transport::~Transport() {
    stopAccepting();
    core_->clear();
}

// Each step runs only if the one before succeeded, so ec still holds the first failure when the
// message is built.
engine::Result<unsigned short> Transport::start() {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(core_->settings.bindAddress, ec);
    if (ec) return engine::fail("bad bind address \"" + core_->settings.bindAddress + "\"");
    const asio::ip::tcp::endpoint endpoint(address, core_->settings.port);
    auto& acceptor = core_->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        boost::system::error_code ignored;
        // Closes into a separate error_code, because ec is still needed for the message below.
        acceptor.close(ignored);
        return engine::fail("cannot listen on " + core_->settings.bindAddress + ":" +
                            std::to_string(core_->settings.port) + ": " + ec.message());
    }
    // Asks the socket rather than the settings: with port 0 configured, this is the port the
    // system picked.
    const unsigned short port = acceptor.local_endpoint(ec).port();
    logInfo("transport",
            "listening on " + core_->settings.bindAddress + ":" + std::to_string(port));
    asio::co_spawn(acceptor.get_executor(), acceptLoop(core_), asio::detached);
    return port;
}

// An acceptor must not be used from two threads at once, so the close is posted to the strand the
// accept loop runs on. The listener may therefore still be open when this returns; a second call
// finds it closed and does nothing.
void Transport::stopAccepting() {
    asio::post(core_->acceptor.get_executor(), [core = core_] {
        boost::system::error_code ignored;
        if (core->acceptor.is_open()) core->acceptor.close(ignored);
    });
}

void Transport::closeAll(std::string_view reason) {
    // New handshakes are refused from now on, but the listener stays open so that polling
    // clients can still fetch their DISCONNECT; stopAccepting() closes it.
    core_->shuttingDown.store(true);
    // A copy of the registry, so its lock is not held while the jobs are posted.
    const auto sessions = core_->all();
    if (!sessions.empty())
        logInfo("transport",
                "closing " + std::to_string(sessions.size()) + " sessions: " + std::string(reason));
    for (const auto& session : sessions) {
        // The reason is copied into the job, since the caller's string_view may be gone by the
        // time the session's strand runs it.
        asio::post(session->executor(),
                   [session, reason = std::string(reason)] { session->closeByServer(reason); });
    }
}

std::size_t Transport::openSessions() const { return core_->sessionCount(); }

// The core itself implements Outbox and ConnectionPlaces, so both references point into the object
// that core_ owns.
Outbox& Transport::outbox() { return *core_; }

ConnectionPlaces& Transport::places() { return *core_; }

// Each counter is read on its own, so the values may come from slightly different moments while
// traffic goes on.
TransportStats Transport::stats() const {
    TransportStats stats;
    stats.connectionsOpen = core_->joinedOpen.load();
    stats.connectionsTotal = core_->joinedTotal.load();
    stats.eventsIn = core_->eventsIn.load();
    stats.eventsOut = core_->eventsOut.load();
    stats.refused = core_->refused.load();
    return stats;
}

}  // namespace server
