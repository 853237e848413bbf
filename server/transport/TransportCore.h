#pragma once

// Asio 1.74's awaitable.hpp uses std::exchange without including <utility>.
// clang-format off
#include <utility>
// clang-format on

#include <atomic>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/transport/AddressLimits.h"
#include "server/transport/ConnectionPlaces.h"
#include "server/transport/EventSink.h"
#include "server/transport/HttpRoutes.h"
#include "server/transport/Outbox.h"
#include "server/transport/TransportSettings.h"

namespace server::transport {

namespace asio = boost::asio;

class Session;

// Runs f on `executor` (a strand) and resumes the caller on its own executor with the result;
// how a connection's coroutine hands work to the session it belongs to.
template <class F>
asio::awaitable<std::invoke_result_t<F&>> runOn(asio::any_io_executor executor, F f) {
    using Result = std::invoke_result_t<F&>;
    co_return co_await asio::co_spawn(
        executor, [f = std::move(f)]() mutable -> asio::awaitable<Result> { co_return f(); },
        asio::use_awaitable);
}

// What every session and connection shares: the settings, the sink, the routes, the session
// registry and the counters. Sessions hold it by shared_ptr so that none outlives it.
//
// `io` holds the acceptor; connections are spread over `connectionContexts` (each run by its
// own I/O threads). A session lives on a strand of the context of the connection that opened
// it, so that its frames and its work stay on one thread; a later connection of the same
// session (a poll, an upgrade) may be on another context and reaches it through that strand.
class TransportCore : public Outbox, public ConnectionPlaces {
  public:
    // `connectionContexts` empty: every connection on `io`.
    TransportCore(asio::io_context& io, std::vector<asio::io_context*> connectionContexts,
                  TransportSettings settings, EventSink& sink, std::vector<HttpRoutes*> routes);

    asio::io_context& io;
    const std::vector<asio::io_context*> connectionContexts;
    const TransportSettings settings;
    EventSink& sink;
    const std::vector<HttpRoutes*> routes;
    asio::ip::tcp::acceptor acceptor;

    std::atomic<std::uint64_t> joinedOpen{0};
    std::atomic<std::uint64_t> joinedTotal{0};
    std::atomic<std::uint64_t> eventsIn{0};
    std::atomic<std::uint64_t> eventsOut{0};
    std::atomic<std::uint64_t> refused{0};
    std::atomic<std::size_t> tcpOpen{0};
    AddressLimits addressLimits{settings.maxConnectionsPerAddress,
                                settings.connectionsPerAddressPerSecond,
                                settings.connectionBurstPerAddress};
    std::atomic<bool> shuttingDown{false};

    ConnectionId nextConnectionId() { return nextId_.fetch_add(1); }
    // The context for the next accepted connection, round robin.
    asio::io_context& nextConnectionContext();
    // The context an executor of ours runs on; `io` when it is none of them.
    asio::io_context& contextOf(const asio::any_io_executor& executor) const;

    void add(const std::shared_ptr<Session>& session);
    void remove(ConnectionId id, const std::string& sid);
    std::shared_ptr<Session> findBySid(const std::string& sid) const;
    std::shared_ptr<Session> find(ConnectionId id) const;
    std::vector<std::shared_ptr<Session>> all() const;
    std::size_t sessionCount() const;
    // Drops every reference the registry holds, so that sessions go with their last I/O.
    void clear();

    void send(ConnectionId to, std::shared_ptr<const std::string> argument) override;
    void sendMany(std::span<const ConnectionId> to,
                  std::shared_ptr<const std::string> argument) override;
    void close(ConnectionId connection, std::string_view reason) override;

    asio::io_context* homeOf(ConnectionId connection) const override;

  private:
    std::atomic<ConnectionId> nextId_{1};
    std::atomic<std::size_t> nextContext_{0};
    mutable std::mutex mutex_;
    std::unordered_map<ConnectionId, std::shared_ptr<Session>> byId_;
    std::unordered_map<std::string, std::shared_ptr<Session>> bySid_;
};

// An unguessable session id: it is all that ties a polling request to its session.
std::string randomSessionId();

}  // namespace server::transport
