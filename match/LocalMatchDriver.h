/*
 * Answers the match scene's questions for a match that stays on one device. Most answers are fixed
 * in this class; the others depend on the seat types and the local seat, read through seats() at
 * each call, so a change between matches takes effect without a new driver. Rolls and picks take
 * MoveRoad::Here, which is why the send methods have empty bodies.
 */
#pragma once

#include "match/MatchDriver.h"

// A match played on this device (pass and play, against the computer): the rules decide every
// turn here, the computer plays its seats, and nothing goes to a server.
class LocalMatchDriver final : public MatchDriver {
  public:
    using MatchDriver::MatchDriver;

    bool isOnline() const override { return false; }
    bool readiesDieOnTurnShown(int turn) const override;
    bool showsHand(int turn) const override;
    bool computerPlays(int seat) const override;
    // ComputerFirst needs both a match against the computer and a first seat other than the local
    // one: with local seat 0, first seat 2 gives ComputerFirst and first seat 0 gives Timed.
    FirstTurn firstTurn(int first, bool againstComputer) const override;
    bool showsFirstDieAtOnce() const override { return true; }
    bool dieReadyAtStart() const override { return true; }
    bool mayRollFor(int seat) const override;
    bool tapHoldsTimeOut() const override { return true; }
    MoveRoad rollRoad() const override { return MoveRoad::Here; }
    bool showsFaceAtRollEnd() const override { return true; }
    RollEnd rollEnd(int turn, bool ownRollPending) const override;
    bool knowsTriesLeft(int seat, bool dieReady) const override;
    MoveRoad pickRoad() const override { return MoveRoad::Here; }
    bool moveDecidesTurn() const override { return true; }
    bool lateChoiceTimesOut() const override { return true; }
    // Passes the turn for whichever seat ran out, but asks for the toast only when that seat is
    // the local one.
    TimeOut timeOut(int seat) const override;
    AfterTimeOut afterTimeOut(int turn) const override;
    bool pausesUnderCover() const override { return true; }
    // The lowest seat of type PlaySelf wins; `current` comes back when there is none.
    int ownSeat(int current) const override;
    bool remembersOwnSeat(int seat) const override;
    // One person in play gives that seat, while a second one, say seats 0 and 2, turns the answer
    // into -1.
    int headlineSeat(const std::array<bool, 4>& inPlay) const override;
    bool celebratesWin(int seat) const override;
    bool offersPrivateChat(int) const override { return false; }
    WinnerFrom winnerFrom() const override { return WinnerFrom::Setup; }
    bool namesSeatsFromSetup() const override { return true; }
    bool offersChat() const override { return false; }
    bool showsAccounts() const override { return false; }
    bool playsForCoins() const override { return false; }
    bool rejoinsLostConnection() const override { return false; }
    Rematch rematch(int, int) const override { return Rematch::StartHere; }
    bool showsRematchTurnAtOnce() const override { return true; }
    LeaveRoad leaveRoad() const override { return LeaveRoad::StartMenu; }
    bool followsRoom() const override { return false; }
    // Nothing leaves the device.
    void sendRoll(int, int, engine::Vec2) override {}
    void sendRollResult(int, bool) override {}
    void sendPick(int, bool) override {}
};
