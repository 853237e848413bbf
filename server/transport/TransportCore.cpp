/*
 * Keeps the registry of sessions, spreads connections over the I/O contexts and carries outgoing
 * events and closes to the sessions. One mutex guards both session maps and is held just for
 * lookups, changes and copies. Work for a session is posted to its strand after the lock is
 * released, with a shared_ptr that keeps the session alive until the job has run. Callers can
 * therefore send or close from any thread without touching session state directly.
 */
#include "server/transport/TransportCore.h"

#include <sys/random.h>

#include <boost/asio/execution/context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/query.hpp>

#include "protocol/SocketIoPacket.h"
#include "server/transport/Session.h"

namespace server::transport {

namespace {

// Ensures the list has at least one entry, which the modulo in nextConnectionContext() relies on.
std::vector<asio::io_context*> orJust(std::vector<asio::io_context*> contexts,
                                      asio::io_context& io) {
    if (contexts.empty()) contexts.push_back(&io);
    return contexts;
}

}  // namespace

// The acceptor gets a strand of its own, so accepting and closing never overlap even when several
// threads run io.
TransportCore::TransportCore(asio::io_context& io,
                             std::vector<asio::io_context*> connectionContexts,
                             TransportSettings settings, EventSink& sink,
                             std::vector<HttpRoutes*> routes)
    : io(io),
      connectionContexts(orJust(std::move(connectionContexts), io)),
      settings(std::move(settings)),
      sink(sink),
      routes(std::move(routes)),
      acceptor(asio::make_strand(io)) {}

// With three contexts, turns 0, 1, 2, 3 give contexts 0, 1, 2, 0. Relaxed order is enough because
// the counter guards no other data.
asio::io_context& TransportCore::nextConnectionContext() {
    const std::size_t turn = nextContext_.fetch_add(1, std::memory_order_relaxed);
    return *connectionContexts[turn % connectionContexts.size()];
}

asio::io_context& TransportCore::contextOf(const asio::any_io_executor& executor) const {
    // Contexts are matched by address, since the executor knows its owner only as the base class
    // execution_context.
    const asio::execution_context* owner = &asio::query(executor, asio::execution::context);
    for (asio::io_context* context : connectionContexts)
        if (context == owner) return *context;
    return io;
}

// Both maps change under one lock, so other threads find a session under its id and its sid or
// under neither.
void TransportCore::add(const std::shared_ptr<Session>& session) {
    std::lock_guard lock(mutex_);
    byId_[session->id()] = session;
    bySid_[session->sid()] = session;
}

// Erasing a key that is absent does nothing, so a call after clear() is harmless.
void TransportCore::remove(ConnectionId id, const std::string& sid) {
    std::lock_guard lock(mutex_);
    byId_.erase(id);
    bySid_.erase(sid);
}

// Returns an owning copy, so the session stays valid for the caller even if it is removed right
// after the lock is released.
std::shared_ptr<Session> TransportCore::findBySid(const std::string& sid) const {
    std::lock_guard lock(mutex_);
    const auto found = bySid_.find(sid);
    return found == bySid_.end() ? nullptr : found->second;
}

std::shared_ptr<Session> TransportCore::find(ConnectionId id) const {
    std::lock_guard lock(mutex_);
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<Session>> TransportCore::all() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Session>> sessions;
    sessions.reserve(byId_.size());
    for (const auto& [id, session] : byId_) sessions.push_back(session);
    return sessions;
}

std::size_t TransportCore::sessionCount() const {
    std::lock_guard lock(mutex_);
    return byId_.size();
}

// The maps are swapped into locals that outlive the lock scope, so sessions whose last reference
// was here are destroyed with the mutex free. A destructor that called back into the registry
// under the lock would deadlock.
void TransportCore::clear() {
    std::unordered_map<ConnectionId, std::shared_ptr<Session>> byId;
    std::unordered_map<std::string, std::shared_ptr<Session>> bySid;
    {
        std::lock_guard lock(mutex_);
        byId.swap(byId_);
        bySid.swap(bySid_);
    }
}

void TransportCore::send(ConnectionId to, std::shared_ptr<const std::string> argument) {
    // The span points at the parameter, which is enough because sendMany() reads the ids before it
    // returns.
    sendMany(std::span<const ConnectionId>(&to, 1), std::move(argument));
}

void TransportCore::sendMany(std::span<const ConnectionId> to,
                             std::shared_ptr<const std::string> argument) {
    if (!argument || to.empty()) return;
    // Encoded once; every receiver's queue holds the same buffer.
    const auto packet =
        std::make_shared<const std::string>(protocol::encodeEvent("res", *argument));
    std::vector<std::shared_ptr<Session>> receivers;
    receivers.reserve(to.size());
    {
        std::lock_guard lock(mutex_);
        // Ids no longer registered are skipped and repeated ones are kept: for 5, 5, 9 with 9
        // gone, session 5 gets the packet twice.
        for (const ConnectionId id : to) {
            const auto found = byId_.find(id);
            if (found != byId_.end()) receivers.push_back(found->second);
        }
    }
    for (auto& session : receivers) {
        // Queues are touched on the session's own strand, so the packet is posted there and is not
        // yet queued when this returns.
        asio::post(session->executor(), [session, packet] { session->queueEvent(packet); });
    }
}

// An unknown id is ignored, as the session may have ended before the call. The reason is copied
// because the job outlives the caller's string_view.
void TransportCore::close(ConnectionId connection, std::string_view reason) {
    auto session = find(connection);
    if (!session) return;
    asio::post(session->executor(),
               [session, reason = std::string(reason)] { session->closeByServer(reason); });
}

// Null means no such session is registered. The context is borrowed, not owned.
asio::io_context* TransportCore::homeOf(ConnectionId connection) const {
    const auto session = find(connection);
    return session ? &contextOf(session->executor()) : nullptr;
}

std::string randomSessionId() {
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so only
        // positive counts advance and the loop asks for the rest.
        if (n > 0) got += std::size_t(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (const unsigned char b : bytes) {
        // High half first, two digits a byte: 0xa7 becomes "a7", and 16 bytes make 32 characters.
        id += kHex[b >> 4];
        id += kHex[b & 15];
    }
    return id;
}

}  // namespace server::transport
