#include "rules/Moves.h"

namespace rules {
namespace {

constexpr int kCodes = kHome - kYard + 1;  // kYard..kHome

// Where every move ends, worked out once by the step rule; kYard for an illegal move.
struct DestinationTable {
    signed char end[kSeats][kCodes][kDieFaces + 1];
};

constexpr DestinationTable makeDestinations() {
    DestinationTable table{};
    for (int seat = 0; seat < kSeats; ++seat) {
        for (int pos = kYard; pos <= kHome; ++pos) {
            for (int roll = 0; roll <= kDieFaces; ++roll) {
                int end = kYard;
                if (roll == 0 || !isValidPosition(pos) || pos == kHome) {
                    end = kYard;
                } else if (pos == kYard) {
                    // Leaving the yard uses the whole six; the dot does not walk on.
                    end = roll == kDieFaces ? startSquare(seat) : kYard;
                } else if (pos >= kHomeColumnFirst && pos + roll > kHome) {
                    end = kYard;  // no overshooting home
                } else {
                    end = pos;
                    for (int i = 0; i < roll; ++i) end = nextStep(seat, end);
                }
                table.end[seat][pos - kYard][roll] = static_cast<signed char>(end);
            }
        }
    }
    return table;
}

constexpr DestinationTable kDestinations = makeDestinations();

}  // namespace

WalkPath walkPath(int seat, int pos, int roll) {
    WalkPath path;
    if (moveDestination(seat, pos, roll) == kYard) return path;
    if (pos == kYard) {
        path.steps[path.count++] = startSquare(seat);
        return path;
    }
    for (int i = 0; i < roll; ++i) {
        pos = nextStep(seat, pos);
        path.steps[path.count++] = pos;
    }
    return path;
}

int moveDestination(int seat, int pos, int roll) {
    if (seat < 0 || seat >= kSeats || pos < kYard || pos > kHome || roll < 1 || roll > kDieFaces)
        return kYard;
    return kDestinations.end[seat][pos - kYard][roll];
}

Capture captureTarget(const Positions& positions, int moverSeat, int destination) {
    if (destination < 0 || destination >= kTrackSquares || isSafeSquare(destination)) return {};
    for (int seat = 0; seat < kSeats; ++seat) {
        if (seat == moverSeat) continue;
        for (int dot = 0; dot < kDotsPerSeat; ++dot) {
            if (positions[seat][dot] == destination) return {seat, dot};
        }
    }
    return {};
}

MoveCheck checkMove(const Positions& positions, int seat, int dot, int roll) {
    if (seat < 0 || seat >= kSeats || dot < 0 || dot >= kDotsPerSeat) return {};
    const int destination = moveDestination(seat, positions[seat][dot], roll);
    if (destination == kYard) return {};
    return {true, destination, captureTarget(positions, seat, destination)};
}

MovableDots movableDots(const Positions& positions, int seat, int roll) {
    MovableDots result;
    for (int dot = 0; dot < kDotsPerSeat; ++dot) {
        result.moves[dot] = checkMove(positions, seat, dot, roll);
        if (result.moves[dot].legal) result.dots[result.count++] = dot;
    }
    return result;
}

bool allHome(const SeatDots& dots) {
    for (int pos : dots) {
        if (pos != kHome) return false;
    }
    return true;
}

MoveOutcome applyMove(Positions& positions, int seat, int dot, int roll) {
    MoveOutcome outcome;
    const MoveCheck check = checkMove(positions, seat, dot, roll);
    if (!check.legal) return outcome;
    outcome.legal = true;
    outcome.seat = seat;
    outcome.dot = dot;
    outcome.from = positions[seat][dot];
    outcome.path = walkPath(seat, outcome.from, roll);
    outcome.captured = check.capture;
    positions[seat][dot] = check.destination;
    if (check.capture.any()) positions[check.capture.seat][check.capture.dot] = kYard;
    outcome.reachedHome = check.destination == kHome;
    outcome.won = outcome.reachedHome && allHome(positions[seat]);
    return outcome;
}

}  // namespace rules
