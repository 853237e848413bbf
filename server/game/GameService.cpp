/*
 * Takes transport events, passes them through a chain of checks and routes what remains to a room
 * or the lobby. The hidden Impl owns the shared core, which holds the settings, counters, sessions
 * and hooks, and the public methods mostly forward to it. The setters fill plain fields of that
 * core, so they belong before the first connection. Stopping first closes the gate for new events,
 * then winds down the lobby, then flushes the store.
 */
#include "server/game/GameService.h"

#include "protocol/EventTable.h"
#include "server/game/Lobby.h"
#include "server/game/Randomness.h"
#include "server/game/Room.h"
#include "server/game/ServiceCore.h"
#include "server/game/SteadyClock.h"
#include "server/log/Log.h"

namespace server {
namespace {

constexpr const char* kArea = "game";

}  // namespace

class GameService::Impl {
  public:
    // A null clock makes the service build and own a SteadyClock; a given one is only referenced.
    // Null dice are passed on to the core as they are.
    Impl(GameSettings settings, Store& store, Outbox& outbox, boost::asio::io_context& io,
         GameClock* clock, DiceSource* dice)
        : ownClock_(clock ? nullptr : std::make_unique<SteadyClock>(io)),
          core_(std::move(settings), store, outbox, io, clock ? *clock : *ownClock_, dice) {
        // Made in the body because the lobby takes a reference to the core, which must be fully
        // built by then.
        core_.lobby = std::make_shared<Lobby>(core_);
    }

    // The checks run from cheap to costly: session and request budget come before decoding, so a
    // flooding connection is closed without its payload being opened. Refusals here get no answer
    // to the client, only a tally and mostly a log line.
    void onEvent(ConnectionId connection, std::string_view name, std::string argument) {
        // Counts events that are dropped below as well, so this total can exceed the sum of the
        // tally by code.
        ++core_.eventsIn;
        if (name != "req" || core_.stopping) return;
        ServiceCore::Admission who = core_.admit(connection);
        if (!who.known) return;
        if (!who.withinBudget) {
            core_.tally.refused("too_many_requests");
            logWarning(kArea, "closing connection " + std::to_string(connection) + " from " +
                                  who.peer.ip + ": too many requests");
            core_.outbox.close(connection, "too many requests");
            return;
        }
        std::optional<Request> request = openRequest(argument, core_.settings.cipherKey);
        if (!request) {
            core_.tally.refused("unreadable");
            logDebug(kArea, "dropped an unreadable request from " + who.peer.ip);
            return;
        }
        // Counted before the sign-up check, so a request refused there appears both under its code
        // and as a refusal.
        core_.tally.countIn(request->code);
        // An empty user id means the connection has not signed up, and "SIGNUP" is the one code
        // open to it.
        if (request->code != "SIGNUP" && who.userId.empty()) {
            core_.tally.refused("not_signed_up");
            return;
        }
        const protocol::Handler handler = protocol::handlerOf(request->code);
        if (handler == protocol::Handler::room) {
            const std::string roomId = textField(request->data(), "roomId");
            // The shared pointer keeps the room alive through the call even if it is removed from
            // the core meanwhile. An empty id skips the lookup and is refused like an unknown
            // room.
            std::shared_ptr<Room> room = roomId.empty() ? nullptr : core_.findRoom(roomId);
            if (!room) {
                core_.tally.refused("no_room");
                logWarning(kArea, "refused " + request->code + " from " + who.userId +
                                      ": no room " + clipped(roomId));
                return;
            }
            room->handle(connection, who.userId, std::move(*request));
            return;
        }
        if (handler == protocol::Handler::lobby) {
            core_.lobby->handle(connection, std::move(who), std::move(*request));
            return;
        }
        core_.tally.refused("unknown_code");
        logDebug(kArea, "dropped unknown code " + clipped(request->code));
    }

    ServiceCore& core() { return core_; }
    SteadyClock* ownClock() { return ownClock_.get(); }

  private:
    // Must stay declared before core_: members are built in this order and destroyed in reverse,
    // and the core holds a reference to this clock.
    std::unique_ptr<SteadyClock> ownClock_;
    ServiceCore core_;
};

GameService::GameService(GameSettings settings, Store& store, Outbox& outbox,
                         boost::asio::io_context& io)
    : impl_(std::make_shared<Impl>(std::move(settings), store, outbox, io, nullptr, nullptr)) {}

GameService::GameService(GameSettings settings, Store& store, Outbox& outbox,
                         boost::asio::io_context& io, GameClock& clock, DiceSource& dice)
    : impl_(std::make_shared<Impl>(std::move(settings), store, outbox, io, &clock, &dice)) {}

GameService::GameService(GameSettings settings, Store& store, Outbox& outbox,
                         boost::asio::io_context& io, GameClock& clock)
    : impl_(std::make_shared<Impl>(std::move(settings), store, outbox, io, &clock, nullptr)) {}

GameService::~GameService() = default;

void GameService::start(std::function<void(int)> done) {
    impl_->core().store.refundOpenPots([done = std::move(done)](StoreStatus status, int count) {
        if (status == StoreStatus::ok && count > 0) {
            logInfo(kArea, "refunded " + std::to_string(count) + " pots of unfinished matches");
        }
        if (status != StoreStatus::ok) logError(kArea, "refunding unfinished matches failed");
        // A failure reports -1 whatever count came with it, so 0 always means there was nothing to
        // refund. An empty done is allowed.
        if (done) done(status == StoreStatus::ok ? count : -1);
    });
}

void GameService::stop(std::function<void()> done) {
    ServiceCore& core = impl_->core();
    // Set before the lobby stops, so that onEvent drops events arriving during the shutdown.
    core.stopping = true;
    core.lobby->stop(
        [&core, done = std::move(done)]() mutable { core.store.flush(std::move(done)); });
}

void GameService::setCluster(ClusterHooks* hooks) { impl_->core().cluster = hooks; }

void GameService::signedUpElsewhere(std::string userId) {
    impl_->core().lobby->signedUpElsewhere(std::move(userId));
}

void GameService::friendsNoticeFromElsewhere(std::string userId, std::string name,
                                             std::vector<std::string> friendIds, int onOff) {
    impl_->core().lobby->friendsNoticeFromElsewhere(std::move(userId), std::move(name),
                                                    std::move(friendIds), onOff);
}

GameCounters GameService::counters() const {
    // The fields are copied one after another, so values in one snapshot may be moments apart.
    ServiceCore& core = impl_->core();
    GameCounters c;
    c.connections = core.connections;
    c.signedUp = core.signedUp;
    c.rooms = core.rooms;
    c.matchesRunning = core.matchesRunning;
    c.eventsIn = core.eventsIn;
    c.eventsOut = core.eventsOut;
    c.ledgerWaiting = core.ledgerWaiting;
    return c;
}

void GameService::setFacebookVerifier(FacebookVerifier* verifier) {
    impl_->core().facebook = verifier;
}

void GameService::placeRooms(ConnectionPlaces& places,
                             std::vector<boost::asio::io_context*> contexts) {
    impl_->core().places = &places;
    // With a clock passed in from outside there is no own clock, and the contexts go unused; rooms
    // are still placed.
    if (SteadyClock* clock = impl_->ownClock()) clock->setNearby(std::move(contexts));
}

std::string GameService::tallyText() const { return impl_->core().tally.text(); }

bool GameService::signedUpFrom(const std::string& userId, const std::string& ip) const {
    return impl_->core().signedUpFrom(userId, ip);
}

void GameService::onConnected(ConnectionId connection, const PeerAddress& peer) {
    ServiceCore& core = impl_->core();
    ++core.connections;
    // The session has to exist before the first event, since onEvent ignores a connection that
    // admit does not know.
    core.openSession(connection, peer);
}

void GameService::onEvent(ConnectionId connection, std::string_view name, std::string argument) {
    impl_->onEvent(connection, name, std::move(argument));
}

void GameService::onDisconnected(ConnectionId connection) {
    ServiceCore& core = impl_->core();
    --core.connections;
    // The session is closed first, then the lobby is told of the loss.
    core.closeSession(connection);
    core.lobby->connectionGone(connection);
}

}  // namespace server
