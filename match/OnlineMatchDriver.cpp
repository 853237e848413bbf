/*
 * Answers the match scene for an online match and turns this device's rolls and picks into move
 * messages for the server. What the device may do depends mainly on whether a seat is the local
 * one. An own roll takes two messages: sendRoll carries the number and a point, and once rollEnd
 * answers SendResult, sendRollResult carries the pass-turn flag. All three send methods go through
 * one helper, so dropping moves stops them alike.
 */
#include "match/OnlineMatchDriver.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/TurnTiming.h"
#include "engine/core/Log.h"
#include "match/DroppedMoves.h"
#include "match/MoveMessage.h"
#include "online/SEngineIO.h"

namespace {

// The ring turns red with a third of the turn's time left.
constexpr double kRedShareLeft = 1.0 / 3.0;

std::string pointText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

void sendMoveMessage(bool passTurn, const std::string& message) {
    // A dropped move is only logged: the caller gets no sign of it, and no echo will follow.
    if (match::movesDropped()) {
        engine::log::warning("GamePlay::sendMoveMessage dropped %s", message.c_str());
        return;
    }
    SEngineIO::getInstance()->sendMove(false, passTurn, true, message);
}

}  // namespace

TurnRing OnlineMatchDriver::turnRing(double turnMs, double usedMs) {
    TurnRing ring;
    // Set before the early return, so a room without a clock still gets a red time based on the
    // usual turn length.
    ring.redAfter = kTurnSeconds * (1 - kRedShareLeft);
    // A room without a turn time has no clock to show: its ring stays full.
    if (turnMs <= 0) return ring;
    // The ring empties when the server's time runs out, not a whole turn after the announcement.
    const double left = std::clamp(turnMs - usedMs, 0.0, turnMs);
    // With a turn of 30000 ms announced 6000 ms in, 24000 ms are left: the ring starts at 80
    // percent and runs 24 seconds.
    ring.percent = static_cast<float>(left / turnMs * 100.0);
    ring.seconds = static_cast<float>(left / 1000.0);
    // In that example red comes after 14 seconds, when 10 are left. With less than a third left at
    // the start, the difference is negative and becomes 0, so the ring is red at once.
    ring.redAfter = std::max(0.0, left - turnMs * kRedShareLeft) / 1000.0;
    return ring;
}

bool OnlineMatchDriver::readiesDieOnTurnShown(int turn) const { return turn == seats().localSeat; }

bool OnlineMatchDriver::showsHand(int turn) const { return turn == seats().localSeat; }

bool OnlineMatchDriver::mayRollFor(int seat) const {
    return seat == seats().localSeat || seats().is(seat, SeatType::PlaySelf);
}

RollEnd OnlineMatchDriver::rollEnd(int turn, bool ownRollPending) const {
    // Both conditions count: the local seat's turn without a pending roll also waits for the echo.
    return turn == seats().localSeat && ownRollPending ? RollEnd::SendResult : RollEnd::AwaitEcho;
}

bool OnlineMatchDriver::knowsTriesLeft(int seat, bool dieReady) const {
    return seat == seats().localSeat && dieReady;
}

int OnlineMatchDriver::ownSeat(int) const {
    SEngineIO& io = *SEngineIO::getInstance();
    // The record counts seats from 1 and the match from 0, so seatNo 1 becomes seat 0.
    return io.getLocalUserInfo(io.getUserID()).seatNo - 1;
}

Rematch OnlineMatchDriver::rematch(int coins, int fee) const {
    // Coins equal to the fee are enough to ask the room.
    return coins < fee ? Rematch::CannotPay : Rematch::AskRoom;
}

void OnlineMatchDriver::sendRoll(int value, int seat, engine::Vec2 point) {
    // The pass-turn flag is false here because it is only worked out when the roll ends.
    sendMoveMessage(false, movemessage::write({{"rnd", std::to_string(value)},
                                               {"uno", std::to_string(seat)},
                                               {"x", pointText(point.x)},
                                               {"y", pointText(point.y)}}));
}

void OnlineMatchDriver::sendRollResult(int value, bool passTurn) {
    sendMoveMessage(passTurn,
                    movemessage::write({{"rnd", std::to_string(value)}, {"rx", "2.012"}}));
}

void OnlineMatchDriver::sendPick(int dot, bool passTurn) {
    sendMoveMessage(passTurn, movemessage::write({{"TP", std::to_string(dot)}}));
}
