#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>
#include <unordered_map>

#include "server/game/ClusterHooks.h"
#include "server/game/EventTally.h"
#include "server/game/GameClock.h"
#include "server/game/GameSettings.h"
#include "server/game/KeyedBudgets.h"
#include "server/game/TokenBucket.h"
#include "server/game/Wire.h"
#include "server/store/Store.h"
#include "server/transport/ConnectionPlaces.h"
#include "server/transport/EventSink.h"
#include "server/transport/Outbox.h"

namespace server {

class Room;
class Lobby;
class FacebookVerifier;

using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;

// One connection as the I/O threads see it: who it is signed up as (empty: nobody yet) and its
// request budget.
struct Session {
    PeerAddress peer;
    std::string userId;
    std::string deviceId;
    TokenBucket requests;
    bool closing = false;  // over its budget: being closed, nothing more is read
    GameClock::Millis signedUpAt{0};
    bool everSignedUp = false;
    std::unique_ptr<GameClock::Timer> signUpDeadline{};  // closes it if it never signs up
};

// A photo upload proves its account only by its address. Where several accounts are signed up
// from one address (a home network, a carrier's NAT), an upload for one of them counts only this
// soon after that account's own sign-up from there: the game uploads its first picture then.
inline constexpr GameClock::Millis kSharedAddressUploadWindow{120000};

// What every part of the game shares. The two maps are read by the I/O threads (to route a
// request straight to its room's strand) and written on the lobby strand; their locks are
// never held across I/O or a call out.
struct ServiceCore {
    ServiceCore(GameSettings s, Store& st, Outbox& o, boost::asio::io_context& i, GameClock& c,
                DiceSource* d)
        : settings(std::move(s)),
          store(st),
          outbox(o),
          io(i),
          clock(c),
          dice(d),
          lobbyStrand(boost::asio::make_strand(i)) {}

    const GameSettings settings;
    Store& store;
    Outbox& outbox;
    boost::asio::io_context& io;
    GameClock& clock;
    // Tests' scripted dice; null: every match derives its own, committed ones (MatchDice).
    DiceSource* dice;
    Strand lobbyStrand;
    std::shared_ptr<Lobby> lobby;
    // Checks Facebook sign-ups; null: they are refused. Set before connections are taken.
    FacebookVerifier* facebook = nullptr;
    std::atomic<bool> stopping{false};
    ClusterHooks* cluster = nullptr;  // several nodes: set before start, else none
    // Where each connection runs; null: every room on `io`. Set before connections are taken.
    ConnectionPlaces* places = nullptr;

    std::atomic<std::uint64_t> connections{0}, signedUp{0}, rooms{0}, matchesRunning{0},
        eventsIn{0}, eventsOut{0};
    std::atomic<std::uint64_t> ledgerWaiting{0};  // settled pots waiting for the store
    EventTally tally;
    // In-room messages and property changes of each account, whichever room or connection.
    KeyedBudgets messageBudgets{settings.messageBurst, settings.messagesPerSecond};
    KeyedBudgets propertyBudgets{settings.propertyBurst, settings.propertyChangesPerSecond};

    // A room's strand goes on its first player's context, so that its moves and echoes stay on
    // that player's thread.
    boost::asio::io_context& roomContextFor(ConnectionId firstPlayer) const {
        boost::asio::io_context* home = places ? places->homeOf(firstPlayer) : nullptr;
        return home ? *home : io;
    }

    std::shared_ptr<Room> findRoom(const std::string& id) {
        std::shared_lock lock(roomsMutex);
        auto it = roomsById.find(id);
        return it == roomsById.end() ? nullptr : it->second;
    }
    void addRoom(const std::string& id, std::shared_ptr<Room> room) {
        std::unique_lock lock(roomsMutex);
        roomsById[id] = std::move(room);
    }
    void removeRoom(const std::string& id) {
        std::unique_lock lock(roomsMutex);
        roomsById.erase(id);
    }

    // Sessions.
    void openSession(ConnectionId id, const PeerAddress& peer) {
        std::unique_lock lock(sessionsMutex);
        auto [it, fresh] = sessions.emplace(
            id, Session{peer,
                        {},
                        {},
                        TokenBucket(settings.requestBurst, settings.requestsPerSecond),
                        false});
        // A connection that never signs up only holds a place.
        it->second.signUpDeadline =
            clock.after(std::chrono::milliseconds(settings.signUpTimeoutMs), [this, id] {
                if (neverSignedUp(id)) outbox.close(id, "no sign-up in time");
            });
    }
    bool neverSignedUp(ConnectionId id) {
        std::unique_lock lock(sessionsMutex);
        auto it = sessions.find(id);
        return it != sessions.end() && !it->second.everSignedUp;
    }
    void closeSession(ConnectionId id) {
        std::unique_lock lock(sessionsMutex);
        sessions.erase(id);
    }
    void bindSession(ConnectionId id, std::string userId, std::string deviceId) {
        std::unique_lock lock(sessionsMutex);
        auto it = sessions.find(id);
        if (it == sessions.end()) return;
        it->second.userId = std::move(userId);
        it->second.deviceId = std::move(deviceId);
        it->second.signedUpAt = clock.now();
        if (!it->second.userId.empty()) it->second.everSignedUp = true;
    }
    bool sessionOpen(ConnectionId id) {
        std::unique_lock lock(sessionsMutex);
        return sessions.count(id) > 0;
    }
    // The session's user id, and whether its request budget allows one more; nullopt when the
    // connection is unknown.
    struct Admission {
        bool known = false;
        bool withinBudget = false;
        std::string userId;
        std::string deviceId;
        PeerAddress peer;
    };
    Admission admit(ConnectionId id) {
        std::unique_lock lock(sessionsMutex);
        Admission admission;
        auto it = sessions.find(id);
        if (it == sessions.end() || it->second.closing) return admission;
        admission.known = true;
        admission.withinBudget = it->second.requests.take(clock.now());
        if (!admission.withinBudget) it->second.closing = true;
        admission.userId = it->second.userId;
        admission.deviceId = it->second.deviceId;
        admission.peer = it->second.peer;
        return admission;
    }

    // Whether a connection from `ip` is signed up as `userId` (a photo upload's proof): the
    // only account signed up from there, or one that signed up from there just now.
    bool signedUpFrom(const std::string& userId, const std::string& ip) {
        std::unique_lock lock(sessionsMutex);
        bool found = false;
        bool shared = false;
        GameClock::Millis latest{0};
        for (const auto& [id, session] : sessions) {
            if (session.closing || session.userId.empty() || session.peer.ip != ip) continue;
            if (session.userId != userId) {
                shared = true;
            } else if (!found || session.signedUpAt > latest) {
                found = true;
                latest = session.signedUpAt;
            }
        }
        if (!found) return false;
        return !shared || clock.now() - latest <= kSharedAddressUploadWindow;
    }

    void send(ConnectionId to, std::string_view code, const picojson::value& data, bool err = false,
              std::string_view msg = {}) {
        ++eventsOut;
        tally.countOut(code);
        if (err) tally.refused("error_answer");
        outbox.send(to, sealEvent(settings.cipherKey, code, data, err, msg));
    }

    // One sealed event to several connections, counted once for each of them.
    void sendMany(std::span<const ConnectionId> to, std::string_view code,
                  const picojson::value& data) {
        if (to.empty()) return;
        eventsOut += to.size();
        tally.countOut(code, to.size());
        outbox.sendMany(to, sealEvent(settings.cipherKey, code, data));
    }

  private:
    std::shared_mutex roomsMutex;
    std::unordered_map<std::string, std::shared_ptr<Room>> roomsById;
    std::mutex sessionsMutex;
    std::unordered_map<ConnectionId, Session> sessions;
};

inline picojson::value emptyObject() { return picojson::value(picojson::object{}); }

}  // namespace server
