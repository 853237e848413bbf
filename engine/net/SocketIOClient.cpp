/*
 * Main-thread half of a connection. Public calls check the flags in the shared state and pass work
 * to the transport, while deliver drains the transport's notices in order and turns them into
 * callbacks. The flags are touched without a lock, so these calls belong on the thread that polls.
 */
#include "engine/net/SocketIOClient.h"

#include "engine/net/SocketIOClientState.h"
#include "protocol/SocketIoPacket.h"

namespace engine {

SocketIOClient::SocketIOClient(std::shared_ptr<State> state) : state_(std::move(state)) {
    state_->client = this;
}

SocketIOClient::~SocketIOClient() {
    // Clearing this first tells a deliver loop further up the stack to stop. The transport's stop
    // then joins its I/O thread, so the destructor waits for a handler that is still running.
    state_->client = nullptr;
    state_->delegate = nullptr;
    state_->transport->stop();
}

void SocketIOClient::on(const std::string& eventName, EventCallback callback) {
    state_->callbacks[eventName] = std::move(callback);
}

void SocketIOClient::emit(const std::string& eventName, const std::string& argument) {
    if (state_->ended || state_->disconnecting) return;
    state_->transport->send(protocol::encodeEvent(eventName, argument));
}

void SocketIOClient::disconnect() {
    if (state_->ended || state_->disconnecting) return;
    // Set at once, so events already queued in the transport are not passed to callbacks either.
    state_->disconnecting = true;
    state_->transport->disconnect();
}

void SocketIOClient::drop() {
    if (state_->ended || state_->disconnecting) return;
    // Unlike disconnect, this leaves disconnecting unset: events queued before the loss still
    // reach their callbacks.
    state_->transport->drop();
}

bool SocketIOClient::isConnected() const { return state_->connected && !state_->ended; }

SocketIOEnd SocketIOClient::end() const { return state_->end; }

const std::string& SocketIOClient::url() const { return state_->url; }

bool SocketIOClient::hasNews(State& state) { return state.transport->hasNotices(); }

void SocketIOClient::deliver(const std::shared_ptr<State>& state) {
    // The whole batch is taken out of the transport, so returning early discards the rest of it.
    for (SocketIONotice& notice : state->transport->takeNotices()) {
        // An earlier callback may have destroyed the client.
        if (state->client == nullptr || state->ended) return;
        SocketIOClient& client = *state->client;
        switch (notice.kind) {
            case SocketIONotice::Kind::Connect:
                state->connected = true;
                [[fallthrough]];
            case SocketIONotice::Kind::Event:
            case SocketIONotice::Kind::Disconnect: {
                // Leaves the switch, not the loop: a later Close in the same batch must still be
                // reported.
                if (state->disconnecting) break;
                auto found = state->callbacks.find(notice.name);
                // An empty function can be registered, and calling one would throw.
                if (found == state->callbacks.end() || !found->second) break;
                // A copy: the callback may replace itself through on().
                EventCallback callback = found->second;
                callback(notice.text);
                break;
            }
            case SocketIONotice::Kind::Close:
            case SocketIONotice::Kind::Error:
                // Set before the delegate runs, so emit or disconnect called from inside it do
                // nothing and end() already gives the reason.
                state->ended = true;
                state->end = notice.end;
                if (state->delegate == nullptr) break;
                if (notice.kind == SocketIONotice::Kind::Close) {
                    state->delegate->onClose(client);
                } else {
                    state->delegate->onError(client, notice.text);
                }
                break;
        }
    }
}

}  // namespace engine
