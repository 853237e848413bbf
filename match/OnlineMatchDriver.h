#pragma once

#include "match/MatchDriver.h"

// How the ring of an announced turn runs: from `percent` down to empty over `seconds`, red
// after `redAfter` seconds.
struct TurnRing {
    float percent = 100;
    float seconds = 0;  // 0: the room keeps no time, the ring stays as it is
    double redAfter = 0;
};

// An online match: this device rolls and picks for its own seat only and sends each to the
// server, whose echo drives every device; the server decides turns, time-outs and plays the
// computer seats.
class OnlineMatchDriver final : public MatchDriver {
  public:
    using MatchDriver::MatchDriver;

    // The ring of a turn announced `usedMs` into a room's turn of `turnMs`.
    static TurnRing turnRing(double turnMs, double usedMs);

    bool isOnline() const override { return true; }
    bool readiesDieOnTurnShown(int turn) const override;
    bool showsHand(int turn) const override;
    bool computerPlays(int) const override { return false; }
    FirstTurn firstTurn(int, bool) const override { return FirstTurn::Announced; }
    bool showsFirstDieAtOnce() const override { return false; }
    bool dieReadyAtStart() const override { return false; }
    bool mayRollFor(int seat) const override;
    bool tapHoldsTimeOut() const override { return false; }
    MoveRoad rollRoad() const override { return MoveRoad::ThroughServer; }
    bool showsFaceAtRollEnd() const override { return false; }
    RollEnd rollEnd(int turn, bool ownRollPending) const override;
    bool knowsTriesLeft(int seat, bool dieReady) const override;
    MoveRoad pickRoad() const override { return MoveRoad::ThroughServer; }
    bool moveDecidesTurn() const override { return false; }
    bool lateChoiceTimesOut() const override { return false; }
    TimeOut timeOut(int) const override { return {}; }
    AfterTimeOut afterTimeOut(int) const override { return AfterTimeOut::Nothing; }
    bool pausesUnderCover() const override { return false; }
    // The seat the server's room record gives this user.
    int ownSeat(int current) const override;
    // The server seats this user anew for every room.
    bool remembersOwnSeat(int) const override { return false; }
    int headlineSeat(const std::array<bool, 4>&) const override { return seats().localSeat; }
    bool celebratesWin(int seat) const override { return seat == seats().localSeat; }
    bool offersPrivateChat(int seat) const override { return seat != seats().localSeat; }
    WinnerFrom winnerFrom() const override { return WinnerFrom::Room; }
    bool namesSeatsFromSetup() const override { return false; }
    bool offersChat() const override { return true; }
    bool showsAccounts() const override { return true; }
    bool playsForCoins() const override { return true; }
    bool rejoinsLostConnection() const override { return true; }
    Rematch rematch(int coins, int fee) const override;
    bool showsRematchTurnAtOnce() const override { return false; }
    LeaveRoad leaveRoad() const override { return LeaveRoad::LeaveRoom; }
    bool followsRoom() const override { return true; }
    void sendRoll(int value, int seat, engine::Vec2 point) override;
    void sendRollResult(int value, bool passTurn) override;
    void sendPick(int dot, bool passTurn) override;
};
