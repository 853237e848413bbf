#include "match/LocalMatchDriver.h"

// The die readies on its own timer after the turn is shown, so that a tap meant for the last
// turn does not roll the next one.
bool LocalMatchDriver::readiesDieOnTurnShown(int) const { return false; }

bool LocalMatchDriver::showsHand(int turn) const { return seats().is(turn, SeatType::PlaySelf); }

bool LocalMatchDriver::computerPlays(int seat) const { return seats().is(seat, SeatType::PlayAi); }

FirstTurn LocalMatchDriver::firstTurn(int first, bool againstComputer) const {
    return againstComputer && first != seats().localSeat ? FirstTurn::ComputerFirst
                                                         : FirstTurn::Timed;
}

bool LocalMatchDriver::mayRollFor(int seat) const {
    // A person never rolls for the computer, even on a device where no seat is a person's.
    if (computerPlays(seat)) return false;
    return seat == seats().localSeat || seats().is(seat, SeatType::PlaySelf);
}

RollEnd LocalMatchDriver::rollEnd(int, bool) const { return RollEnd::Evaluate; }

bool LocalMatchDriver::knowsTriesLeft(int, bool) const { return true; }

TimeOut LocalMatchDriver::timeOut(int seat) const { return {seat == seats().localSeat, true}; }

AfterTimeOut LocalMatchDriver::afterTimeOut(int turn) const {
    return computerPlays(turn) ? AfterTimeOut::ComputerRolls : AfterTimeOut::PersonRolls;
}

int LocalMatchDriver::ownSeat(int current) const {
    for (int seat = 0; seat < 4; ++seat)
        if (seats().is(seat, SeatType::PlaySelf)) return seat;
    return current;
}

bool LocalMatchDriver::remembersOwnSeat(int seat) const {
    return seats().is(seat, SeatType::PlaySelf);
}

int LocalMatchDriver::headlineSeat(const std::array<bool, 4>& inPlay) const {
    // Pass and play among friends has no one local player; against computers it has.
    int own = -1;
    for (int seat = 0; seat < 4; ++seat) {
        if (!inPlay[static_cast<std::size_t>(seat)] || !seats().is(seat, SeatType::PlaySelf))
            continue;
        if (own >= 0) return -1;
        own = seat;
    }
    return own;
}

bool LocalMatchDriver::celebratesWin(int seat) const {
    return seats().is(seat, SeatType::PlaySelf);
}
