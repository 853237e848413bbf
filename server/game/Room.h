#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/game/MatchDice.h"
#include "server/game/Referee.h"
#include "server/game/RoomTypes.h"
#include "server/game/ServiceCore.h"

namespace server {

struct RoomSetup {
    std::string id;
    std::string code;  // rooms made by "CR"
    bool isPublic = false;
    int maxUser = 4;
    int turnMs = 30000;
    Properties properties;
    bool autostart = false;
    bool autopack = false;
    std::int64_t gameStartTime = 0;
};

// One room and its running match. Everything here happens on the room's own strand; the public
// methods only post there, so they may be called from any thread.
class Room : public std::enable_shared_from_this<Room> {
  public:
    // The room's strand runs on `home`.
    Room(ServiceCore& core, RoomSetup setup, boost::asio::io_context& home);

    const std::string& id() const { return setup_.id; }
    boost::asio::io_context& home() const { return strand_.get_inner_executor().context(); }

    void join(JoinAsk ask);
    void leave(std::string userId);
    // The user's connection is gone (not a "RU"): a seat in the running match stays away for
    // the grace time; anything else leaves at once.
    void connectionLost(std::string userId);
    // The same account signed up again on `connection`: an away seat is taken back and gets
    // the match as the referee holds it ("REJOIN").
    void rejoin(std::string userId, ConnectionId connection, PeerAddress peer);
    // A request that names this room, from `connection` signed up as `userId`.
    void handle(ConnectionId connection, std::string userId, Request request);
    // The service stops: no more timers, and a running match is refunded whatever the seat
    // grace; `stopped` runs on the room's strand once its refund is handed in.
    void stop(std::function<void()> stopped);

  private:
    struct Member {
        std::string userId;
        ConnectionId connection = 0;
        std::string name;
        PeerAddress peer;
        int seat = 0;       // 1..maxUser; 0 for a user without a seat
        bool away = false;  // connection lost in the match; connection is 0 meanwhile
        // A computer player the server seated and plays; no connection, no account.
        bool computer = false;
        std::string picture;
        int level = 0;
    };
    struct Match {
        std::string potId;
        std::int64_t fee = 0;
        int playerCount = 0;
        std::vector<std::string> players;  // by rules seat, empty where nobody plays
        Referee referee;
        bool begun = false;  // the first turn was announced
        bool paid = false;   // the store took the fees; a player who leaves before gets its back
        int refunded = 0;    // players who left before that
        GameClock::Millis turnStartedAt{0};
        std::vector<std::string> entrants{};  // every player at the start
        // Seats whose first turn is over; once every seat of the start has had one the match
        // is under way, and a leave no longer calls it off. A seat that left before its own
        // first turn keeps the match from ever being under way.
        rules::SeatFlags startedWith{};
        rules::SeatFlags hadTurn{};
        bool underWay = false;
        rules::SeatFlags computers{};  // seats the server plays
        MatchDice dice{};              // committed before the first roll, revealed at the end
        // The match record's seats and moves (RoomDice.cpp), each move with its time.
        std::array<std::string, rules::kSeats> names{};
        std::int64_t startedAt = 0;  // unix seconds
        GameClock::Millis clockStart{0};
        picojson::array moves{};
    };

    template <class F>
    void onStrand(F&& f);

    // Requests.
    void changeProperties(Member& sender, const rapidjson::Value& data);
    void relay(Member& sender, const Request& request);
    void startGame(Member& sender);
    void move(Member& sender, const rapidjson::Value& data);
    // The dice (RoomDice.cpp): a device's own seed, and what the end of a match reveals.
    void takeDeviceSeed(Member& sender, const rapidjson::Value& data);
    DiceSource& diceOfMatch();
    void pushCommitment();
    void pushMatchEnd(int winnerSeat, std::int64_t prize, bool computerWon);
    void recordMove(int seat, const char* key, std::string value);
    void keepRecord(int winnerSeat, std::int64_t prize);
    // An accepted move goes to everybody; `number` is the roll it played (0 for a roll).
    void echoMove(const Referee::Verdict& verdict, int number);
    void leaveNow(const std::string& userId);
    void takeSeat(Member& member);
    void giveUpSeat(Member& member);

    // The match.
    void matchDebited(const std::string& potId, bool ok, const std::string& why,
                      ConnectionId starter);
    void beginFirstTurn();
    void restartTurnClock();
    void turnTimedOut(std::uint64_t serial);
    void endMatch(int winnerSeat);
    // Everybody but one left before the match was under way: every fee goes back.
    void callOff();
    // Ends the running match without a result: every fee goes back.
    void refundRunning();
    void pushCalledOff(std::string_view why);
    // Whether the one left after a leave now wins the pot (else the match is called off).
    bool paysTheStayer() const { return match_->paid && match_->underWay; }
    bool leaveCallsOff(const Member& leaver) const;
    void turnPassed(int mover, int next);
    void noteUnderWay();
    void announceTurn(int mover, int next);
    void removeFromMatch(const Member& member);

    // Computer players (RoomComputer.cpp): a lonely public table is filled after its wait,
    // and the referee moves for the computer seats.
    void startComputerWait();
    void fillWithComputers(std::uint64_t serial);
    void startComputerMatchSoon();
    void startComputerMatch();
    void driveComputer(int lastNumber);
    void computerMoves(std::uint64_t serial, const std::string& message);
    bool isComputerSeat(int seat) const;  // rules seat 0..3 of the running match
    bool anyPersonPlays() const;
    void removeComputers();
    // Every person asked for the rematch: the computer players ask too, and it starts.
    void computersAskForRematch();

    // Away seats.
    void goAway(Member& member);
    void comeBack(Member& member, ConnectionId connection);
    void graceOver(const std::string& userId, std::uint64_t serial);
    void leaveAwayMembers();
    void pushAway(const Member& member, bool away);
    picojson::value rejoinState(const Member& member) const;

    // Out.
    picojson::value seatRecord(const Member& member) const;
    picojson::value snapshot() const;
    picojson::value propertiesValue() const;
    void toAll(std::string_view code, const picojson::value& data);
    void toOne(ConnectionId to, std::string_view code, const picojson::value& data,
               bool err = false, std::string_view msg = {});
    void refuse(const Member& sender, std::string_view what, std::string_view why);
    RoomSummary summary() const;
    void report();

    Member* memberOf(const std::string& userId);
    int seatedCount() const;
    int watcherCount() const;
    int lowestFreeSeat() const;
    std::int64_t fee() const;
    std::string property(const std::string& name) const;

    ServiceCore& core_;
    RoomSetup setup_;
    Strand strand_;
    std::vector<Member> members_;
    std::optional<Match> match_;
    std::vector<Referee::Move> lastHistory_;
    bool hadMatch_ = false;
    std::set<std::string> rematchReplies_;
    bool closed_ = false;
    std::unique_ptr<GameClock::Timer> timer_;
    std::uint64_t timerSerial_ = 0;
    struct Grace {
        std::unique_ptr<GameClock::Timer> timer;
        std::uint64_t serial = 0;
    };
    std::map<std::string, Grace> graces_;  // by user id, for away seats
    std::uint64_t graceSerial_ = 0;
    std::unique_ptr<GameClock::Timer> computerTimer_;
    std::uint64_t computerSerial_ = 0;
};

template <class F>
void Room::onStrand(F&& f) {
    boost::asio::post(strand_, [self = shared_from_this(), f = std::forward<F>(f)]() mutable {
        if (!self->closed_) f();
    });
}

}  // namespace server
