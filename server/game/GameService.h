#pragma once

#include <boost/asio/io_context.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/game/ClusterHooks.h"
#include "server/game/GameClock.h"
#include "server/game/GameSettings.h"
#include "server/store/Store.h"
#include "server/transport/ConnectionPlaces.h"
#include "server/transport/EventSink.h"
#include "server/transport/Outbox.h"

namespace server {

// Counters for /metrics and the logs; a snapshot, read from any thread.
struct GameCounters {
    std::uint64_t connections = 0;
    std::uint64_t signedUp = 0;
    std::uint64_t rooms = 0;
    std::uint64_t matchesRunning = 0;
    std::uint64_t eventsIn = 0;
    std::uint64_t eventsOut = 0;
    std::uint64_t ledgerWaiting = 0;  // ledger changes the store could not write yet
};

// The game server's game: accounts, rooms, matchmaking, the referee, the turn clock, the
// ledger and in-room messages, behind the transport's EventSink. Work runs on strands: accounts
// and matchmaking on one of the given io_context, each room on its own, of that context or
// (placeRooms) of its first player's; so the EventSink calls return at once and may come from
// any I/O thread.
class GameService : public EventSink {
  public:
    // `store`, `outbox` and `io` must outlive the service, and `io` must have stopped running
    // handlers before the service is destroyed.
    GameService(GameSettings settings, Store& store, Outbox& outbox, boost::asio::io_context& io);
    // For tests: a manual clock and scripted dice (both must outlive the service).
    GameService(GameSettings settings, Store& store, Outbox& outbox, boost::asio::io_context& io,
                GameClock& clock, DiceSource& dice);
    // For tests: a manual clock and the committed dice every match draws for itself.
    GameService(GameSettings settings, Store& store, Outbox& outbox, boost::asio::io_context& io,
                GameClock& clock);
    ~GameService() override;

    GameService(const GameService&) = delete;
    GameService& operator=(const GameService&) = delete;

    // Refunds the pots that a previous run left open; call once before accepting connections.
    // `done` runs (on the store's thread) with how many were refunded, or -1 on failure.
    void start(std::function<void(int)> done);

    // Refuses new work, cancels the turn clocks, refunds the running matches, gives the ledger
    // changes that wait for the store a last try (reporting what still fails), and runs `done`
    // once every change handed to the store has been committed.
    void stop(std::function<void()> done);

    GameCounters counters() const;

    // Several nodes: `hooks` hears of sign-ups, codes and rooms (set before start()); and the
    // same account signed up on another node, so this node's connection of it is told and
    // closed as for a second sign-up here.
    void setCluster(ClusterHooks* hooks);
    void signedUpElsewhere(std::string userId);
    // A user of another node came online (1) or went offline (0): friends here hear "OFN".
    void friendsNoticeFromElsewhere(std::string userId, std::string name,
                                    std::vector<std::string> friendIds, int onOff);

    // Facebook sign-ups are checked by `verifier` (it must outlive the service); without one
    // they are refused. Call before accepting connections.
    void setFacebookVerifier(class FacebookVerifier* verifier);
    // Each room runs on the context of its first player's connection (as `places` tells; it
    // must outlive the service), and the server's own clock sets a timer on whichever of
    // `contexts` runs the thread that sets it. Without this every room runs on `io`. Call
    // before accepting connections.
    void placeRooms(ConnectionPlaces& places, std::vector<boost::asio::io_context*> contexts);
    // Events in and out by code and refusals by reason, in the Prometheus text format.
    std::string tallyText() const;
    // Whether a connection from `ip` is signed up as `userId` right now (a photo upload's
    // proof); where other accounts are signed up from `ip` too, only just after that sign-up.
    bool signedUpFrom(const std::string& userId, const std::string& ip) const;

    void onConnected(ConnectionId connection, const PeerAddress& peer) override;
    void onEvent(ConnectionId connection, std::string_view name, std::string argument) override;
    void onDisconnected(ConnectionId connection) override;

  private:
    class Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace server
