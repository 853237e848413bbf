#pragma once

#include <array>
#include <memory>

#include "app/SeatType.h"
#include "engine/core/Geometry.h"

// Who plays a seat, read live: the seat types and this device's seat change between matches of
// one scene (the online start, a rematch).
struct MatchSeats {
    const std::array<SeatType, 4>& types;
    const int& localSeat;

    bool is(int seat, SeatType type) const;
};

// Where a roll or a pick made on this device goes: into the rules here, or to the server,
// whose echo then drives every device.
enum class MoveRoad { Here, ThroughServer };

// What the end of a roll's animation leads to.
enum class RollEnd {
    Evaluate,    // the rules evaluate the number here and the turn goes on
    SendResult,  // the own roll is evaluated for its pass-turn flag and sent
    AwaitEcho,   // somebody else's roll: its result comes with the server's echo
};

// How the first turn of a match starts.
enum class FirstTurn {
    Announced,      // online: only the highlight, the server announces the turn
    ComputerFirst,  // against the computer, which opens: its roll soon, no ring yet
    Timed,          // the ring runs; the die readies for this device's own seat
};

// What a time-out does on this device.
struct TimeOut {
    bool toast = false;     // tells the player who sat idle
    bool passTurn = false;  // passes the turn (online the server does)
};

// What starts the turn after a time-out.
enum class AfterTimeOut {
    Nothing,        // online: the server announces it
    ComputerRolls,  // the computer rolls soon, its turn is shown
    PersonRolls,    // the turn is shown and the die readies
};

// What the rematch button does.
enum class Rematch {
    StartHere,  // the board resets on this device at once
    AskRoom,    // the room is asked; the match restarts when everybody agreed
    CannotPay,  // the fee is more than the coins left: the player leaves the room
};

// Where the way out of a match goes.
enum class LeaveRoad { StartMenu, LeaveRoom };

// Where the result's winner comes from.
enum class WinnerFrom {
    Setup,  // the seat and the name the match was set up with
    Room,   // the room's seat list and the name the room wrote on the board
};

// The match scene draws and asks; the driver decides who rolls, who picks, what a time-out
// does and where each move goes. One driver for a match on this device, one for an online
// match, which alone talks to the server (computer seats online are the server's to play).
class MatchDriver {
  public:
    explicit MatchDriver(MatchSeats seats) : seats_(seats) {}
    virtual ~MatchDriver() = default;
    MatchDriver(const MatchDriver&) = delete;
    MatchDriver& operator=(const MatchDriver&) = delete;

    virtual bool isOnline() const = 0;

    // --- A turn shown --------------------------------------------------------------------
    // The die of `turn` readies the moment its turn is shown.
    virtual bool readiesDieOnTurnShown(int turn) const = 0;
    // The hand points to the die of `turn`: somebody here may roll it.
    virtual bool showsHand(int turn) const = 0;
    // This device's computer rolls and picks for the seat.
    virtual bool computerPlays(int seat) const = 0;
    virtual FirstTurn firstTurn(int first, bool againstComputer) const = 0;
    // The first turn's die shows as the board is laid out (online with the server's
    // announcement).
    virtual bool showsFirstDieAtOnce() const = 0;

    // --- The die ---------------------------------------------------------------------------
    // The die may roll as the scene opens (online it waits for the first announced turn).
    virtual bool dieReadyAtStart() const = 0;
    // A tap on the die of `seat` may roll it.
    virtual bool mayRollFor(int seat) const = 0;
    // The tap on the die holds the turn's time-out: the player is no longer idle.
    virtual bool tapHoldsTimeOut() const = 0;
    virtual MoveRoad rollRoad() const = 0;
    // The face shows as the roll's animation ends (online it shows with the result's echo).
    virtual bool showsFaceAtRollEnd() const = 0;
    // `ownRollPending`: the die was rolled on this device and its number not yet evaluated.
    virtual RollEnd rollEnd(int turn, bool ownRollPending) const = 0;
    // Only the device that evaluates a seat's rolls knows how many tries its empty yard has.
    virtual bool knowsTriesLeft(int seat, bool dieReady) const = 0;

    // --- Choices and moves -----------------------------------------------------------------
    virtual MoveRoad pickRoad() const = 0;
    // A move played here decides the next turn (online the server's echo does).
    virtual bool moveDecidesTurn() const = 0;
    // A choice offered after the ring emptied was due by then: it times out at once.
    virtual bool lateChoiceTimesOut() const = 0;

    // --- Time-outs and covers --------------------------------------------------------------
    virtual TimeOut timeOut(int seat) const = 0;
    // `turn` is the seat to move once the time-out has been carried out.
    virtual AfterTimeOut afterTimeOut(int turn) const = 0;
    // The quit question, a profile card or the chat panel holds the match still.
    virtual bool pausesUnderCover() const = 0;

    // --- Who plays here --------------------------------------------------------------------
    // This device's seat, for the match starting now; `current` where nothing says otherwise.
    virtual int ownSeat(int current) const = 0;
    // The setup keeps `seat` as the one this device picked, for the next match of its own.
    virtual bool remembersOwnSeat(int seat) const = 0;
    // The seat the result's headline speaks to, or -1 (pass and play among friends).
    virtual int headlineSeat(const std::array<bool, 4>& inPlay) const = 0;
    // The fanfare is for a person who won here, not for a computer's or a remote player's win.
    virtual bool celebratesWin(int seat) const = 0;
    // A seat's profile card offers a private message (else the share button).
    virtual bool offersPrivateChat(int seat) const = 0;
    virtual WinnerFrom winnerFrom() const = 0;

    // --- What the screens show ---------------------------------------------------------------
    // The seats' names come with the setup and show at once (online the room writes each as
    // its player arrives).
    virtual bool namesSeatsFromSetup() const = 0;
    // The chat button: a match on this device has nobody elsewhere to talk to.
    virtual bool offersChat() const = 0;
    // Profile cards show a player's flag, level and coins; only accounts have them.
    virtual bool showsAccounts() const = 0;

    // --- Coins, the rematch, the ways out ----------------------------------------------------
    // The match costs a fee and pays its winner; it is kept in mind while it runs.
    virtual bool playsForCoins() const = 0;
    // A lost connection waits to come back to the match instead of ending it.
    virtual bool rejoinsLostConnection() const = 0;
    virtual Rematch rematch(int coins, int fee) const = 0;
    // The rematch's first turn is shown here at once (online the server announces it).
    virtual bool showsRematchTurnAtOnce() const = 0;
    virtual LeaveRoad leaveRoad() const = 0;

    // --- The server ------------------------------------------------------------------------
    // The room on the server shapes the match: its arrivals, leavers and stages count here.
    virtual bool followsRoom() const = 0;
    virtual void sendRoll(int value, int seat, engine::Vec2 point) = 0;
    virtual void sendRollResult(int value, bool passTurn) = 0;
    virtual void sendPick(int dot, bool passTurn) = 0;

  protected:
    const MatchSeats& seats() const { return seats_; }

  private:
    MatchSeats seats_;
};

std::unique_ptr<MatchDriver> makeMatchDriver(bool online, MatchSeats seats);
