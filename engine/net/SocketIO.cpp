/*
 * Creates Socket.IO clients and pumps their results on the caller's thread. The game owns the
 * client while this object holds a weak reference to the state behind it, so destroying a client
 * needs no call here. Transports queue notices from their I/O threads, and poll hands them to the
 * client's callbacks. One shared wakeup object links the transports to waitForActivity and stays
 * alive for clients that outlive this object.
 */
#include "engine/net/SocketIO.h"

#include <algorithm>

#include "engine/net/SocketIOClientState.h"

namespace engine {

SocketIO::SocketIO(SocketIOSettings settings)
    : settings_(settings), wakeup_(std::make_shared<SocketIOWakeup>()) {}

SocketIO::~SocketIO() = default;

std::unique_ptr<SocketIOClient> SocketIO::connect(const std::string& url,
                                                  SocketIODelegate& delegate,
                                                  const std::string& certificateFile) {
    auto state = std::make_shared<SocketIOClient::State>();
    state->transport = std::make_unique<SocketIOTransport>(settings_, wakeup_);
    state->delegate = &delegate;
    state->url = url;
    std::unique_ptr<SocketIOClient> client(new SocketIOClient(state));
    clients_.push_back(state);
    // A bad URL is already queued as a notice when this returns, so the caller holds the client
    // before the delegate hears of it.
    state->transport->start(url, certificateFile);
    return client;
}

void SocketIO::poll() {
    std::erase_if(clients_, [](const auto& client) { return client.expired(); });
    // A copy: callbacks may connect more clients; those are polled next time.
    std::vector<std::weak_ptr<SocketIOClient::State>> clients = clients_;
    for (const auto& weak : clients) {
        if (std::shared_ptr<SocketIOClient::State> state = weak.lock()) {
            SocketIOClient::deliver(state);
        }
    }
}

void SocketIO::waitForActivity(std::chrono::milliseconds maxWait) {
    std::unique_lock<std::mutex> lock(wakeup_->mutex);
    // Read before the scan, so a generation that changes during the scan ends the wait below at
    // once.
    const std::uint64_t seen = wakeup_->generation;
    lock.unlock();
    for (const auto& weak : clients_) {
        std::shared_ptr<SocketIOClient::State> state = weak.lock();
        if (state && state->client != nullptr && SocketIOClient::hasNews(*state)) return;
    }
    lock.lock();
    wakeup_->changed.wait_for(lock, maxWait, [&] { return wakeup_->generation != seen; });
}

std::size_t SocketIO::clientCount() {
    return static_cast<std::size_t>(
        std::count_if(clients_.begin(), clients_.end(), [](const auto& client) {
            // Expired entries stay in the list until the next poll, so they are skipped here.
            auto state = client.lock();
            return state && state->client != nullptr;
        }));
}

std::size_t SocketIO::settlingCount() {
    return static_cast<std::size_t>(
        std::count_if(clients_.begin(), clients_.end(), [](const auto& client) {
            auto state = client.lock();
            return state && state->client != nullptr && state->transport->settling();
        }));
}

std::uint64_t SocketIO::eventsWrittenOnLiveConnections() {
    std::uint64_t written = 0;
    for (const auto& weak : clients_) {
        auto state = weak.lock();
        // A transport zeroes its count when its connection finishes, so ended connections add
        // nothing.
        if (state && state->client != nullptr) written += state->transport->eventsWritten();
    }
    return written;
}

}  // namespace engine
