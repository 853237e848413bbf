/*
 * Logs what the transport reports and replies through its outbox, while a test thread reads or
 * waits on the same log. One mutex guards the log and the list of live connections, and each new
 * record wakes the waiters. The server half binds this sink to a real transport, starts it, and
 * runs its contexts on a background thread until the destructor closes the sessions and joins that
 * thread.
 */
#include "EchoServer.h"

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <map>
#include <stdexcept>

namespace quadrazo::test {

void EchoSink::onConnected(server::ConnectionId connection, const server::PeerAddress&) {
    std::lock_guard lock(mutex_);
    records_.push_back({SinkRecord::Kind::Connected, connection, {}, {}});
    live_.push_back(connection);
    changed_.notify_all();
}

void EchoSink::onEvent(server::ConnectionId connection, std::string_view name,
                       std::string argument) {
    // Recipients are copied under the lock and used after it is released, so no outbox call runs
    // with the mutex held. A connection may therefore leave between the copy and the send.
    std::vector<server::ConnectionId> everyone;
    {
        std::lock_guard lock(mutex_);
        // The argument is copied here because the echo below still needs it and moves it away.
        records_.push_back({SinkRecord::Kind::Event, connection, std::string(name), argument});
        everyone = live_;
        changed_.notify_all();
    }
    if (!outbox_ || name != "req") return;
    if (argument == "close-me") {
        outbox_->close(connection, "asked to");
    } else if (argument.rfind("broadcast:", 0) == 0) {
        // The prefix is 10 characters long, so "broadcast:hi" sends "hi"; all recipients share one
        // string.
        outbox_->sendMany(everyone, std::make_shared<const std::string>(argument.substr(10)));
    } else {
        outbox_->send(connection, std::make_shared<const std::string>(std::move(argument)));
    }
}

void EchoSink::onDisconnected(server::ConnectionId connection) {
    std::lock_guard lock(mutex_);
    records_.push_back({SinkRecord::Kind::Disconnected, connection, {}, {}});
    live_.erase(std::remove(live_.begin(), live_.end(), connection), live_.end());
    changed_.notify_all();
}

std::vector<SinkRecord> EchoSink::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<SinkRecord> EchoSink::recordsOf(server::ConnectionId connection) const {
    std::lock_guard lock(mutex_);
    std::vector<SinkRecord> mine;
    for (const auto& record : records_)
        if (record.connection == connection) mine.push_back(record);
    return mine;
}

// Built from the log rather than the live list, so connections that have since left are still
// included, in joining order.
std::vector<server::ConnectionId> EchoSink::joined() const {
    std::lock_guard lock(mutex_);
    std::vector<server::ConnectionId> ids;
    for (const auto& record : records_)
        if (record.kind == SinkRecord::Kind::Connected) ids.push_back(record.connection);
    return ids;
}

bool EchoSink::waitFor(const std::function<bool(const std::vector<SinkRecord>&)>& ready,
                       std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // The predicate runs with the mutex held, so it must judge only the records passed to it;
    // calling back into this sink would deadlock. It is tested before the first wait, so records
    // already present count.
    return changed_.wait_for(lock, limit, [&] { return ready(records_); });
}

bool EchoSink::ordered() const {
    std::lock_guard lock(mutex_);
    // 0 not seen, 1 connected, 2 disconnected
    std::map<server::ConnectionId, int> stage;
    for (const auto& record : records_) {
        // A connection's first record creates its entry at 0. Connected, Event, Disconnected moves
        // it 0, 1, 1, 2; a further Event then fails. A connection still at 1 when the log ends
        // passes.
        int& at = stage[record.connection];
        switch (record.kind) {
            case SinkRecord::Kind::Connected:
                if (at != 0) return false;
                at = 1;
                break;
            case SinkRecord::Kind::Event:
                if (at != 1) return false;
                break;
            case SinkRecord::Kind::Disconnected:
                if (at != 1) return false;
                at = 2;
                break;
        }
    }
    return true;
}

server::TransportSettings EchoServer::fastSettings() {
    server::TransportSettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.port = 0;
    settings.pingInterval = std::chrono::milliseconds(300);
    settings.pingTimeout = std::chrono::milliseconds(5000);
    settings.connectTimeout = std::chrono::milliseconds(10000);
    settings.maxFrameBytes = 4096;
    settings.maxPayloadBytes = 16384;
    settings.closeGrace = std::chrono::milliseconds(500);
    return settings;
}

EchoServer::EchoServer(server::TransportSettings settings, std::vector<server::HttpRoutes*> routes)
    : transport_(std::make_unique<server::Transport>(
          contexts_.main(), contexts_.all(), std::move(settings), sink_, std::move(routes))) {
    // The sink gets its outbox before the transport starts, so the first request can be answered.
    // The thread comes last: throwing with it already joinable would terminate the program.
    sink_.attach(transport_->outbox());
    const auto started = transport_->start();
    if (!started) throw std::runtime_error(started.error());
    port_ = *started;
    running_ = std::thread([this] { contexts_.run(); });
}

EchoServer::~EchoServer() {
    transport_->closeAll("test over");
    // The contexts must still be running here for the closes to complete; the transport is
    // destroyed only after their thread has joined.
    waitUntilEmpty(std::chrono::seconds(10));
    contexts_.stop();
    running_.join();
    transport_.reset();
}

bool EchoServer::waitUntilEmpty(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Sessions are counted before the deadline is checked, so an empty transport succeeds even
    // with a zero limit.
    while (transport_->openSessions() > 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace quadrazo::test
