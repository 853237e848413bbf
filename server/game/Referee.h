#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/MatchState.h"
#include "server/game/GameClock.h"

namespace server {

// The server's own board of one online match. It applies the move messages of the seat to move
// exactly as every device does (rules/), draws the rolls itself and decides who moves next.
// Seats are the rules' 0..3 (a room's seat number minus one).
class Referee {
  public:
    explicit Referee(const rules::SeatFlags& inPlay);
    // A board in play, the seat in `state.turn` about to roll.
    explicit Referee(const rules::MatchState& state) : state_(state) {}

    struct Verdict {
        bool accepted = false;
        std::string refusal;  // why not, for the log
        std::string echo;     // the move message as everybody gets it ("PT" "ms")
        int mover = -1;
        int next = -1;
        int winner = -1;  // a seat with all four dots home, or -1
    };

    // One "SM" move message from `seat`. `passFlag` is the sender's "isNextTurn" when it sent
    // one; a flag that contradicts the pass rule is refused like any other illegal move.
    Verdict apply(int seat, std::string_view moveMessage, std::optional<bool> passFlag,
                  DiceSource& dice);

    // The seat to move ran out of time: the turn goes on.
    struct TurnChange {
        int mover = -1;
        int next = -1;
    };
    TurnChange timeOut();

    // A player left: its dots leave the board. When it was its turn, the next seat in play gets
    // a fresh turn, returned; otherwise nullopt.
    std::optional<int> removeSeat(int seat);

    int seatToMove() const { return state_.turn; }
    // The server's roll of the seat to move while it waits for its evaluation ("evaluate") or
    // its pick ("pick"); 0 before the roll ("roll").
    int pendingNumber() const { return phase_ == Phase::roll ? 0 : number_; }
    const char* phaseName() const {
        return phase_ == Phase::roll ? "roll" : phase_ == Phase::evaluate ? "evaluate" : "pick";
    }
    int seatsInPlay() const;
    int onlySeatLeft() const;  // the one seat still in play, or -1
    const rules::MatchState& state() const { return state_; }

    struct Move {
        int seat = -1;
        std::string message;
    };
    const std::vector<Move>& history() const { return history_; }

  private:
    enum class Phase { roll, evaluate, pick };

    Verdict refuse(std::string why) const;
    // The device's own number and "uno" are replaced: the server draws, the mover is known.
    Verdict roll(int seat, const std::string& x, const std::string& y, DiceSource& dice);
    Verdict evaluate(int seat, int number, std::optional<bool> passFlag);
    Verdict pick(int seat, int dot, std::optional<bool> passFlag);
    Verdict finish(Verdict verdict, rules::MatchState next);

    rules::MatchState state_;
    Phase phase_ = Phase::roll;
    int number_ = 0;  // the server's roll awaiting its evaluation or pick
    std::vector<Move> history_;
};

}  // namespace server
