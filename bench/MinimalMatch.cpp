/*
 * Plays a match on a bare board of dot positions, one roll per pass of the loop. A roll gives each
 * dot's destination, then usually settles whether the turn passes, then moves a dot. The generator
 * is drawn for the roll and after it for a free choice of dot; this order must stay, because the
 * benchmark compares the results with sim::playMatch from the same generator state.
 */
#include "MinimalMatch.h"

#include "tools/sim/Lcg48.h"

namespace bench {
namespace {

// Squares 0 to 51 are the shared track, 53 to 57 a seat's own column and 58 its end; 52 stays
// unused. kYard also serves as "may not move", since no move ends there.
constexpr int kYard = -1, kHomeColumn = 53, kHome = 58;

bool safe(int square) {
    return square >= 0 && square < 52 && (square % 13 == 0 || square % 13 == 8);
}

// Where a dot of seat at pos ends with roll, or kYard when it may not move.
int destination(int seat, int pos, int roll) {
    if (pos == kYard) return roll == 6 ? 13 * seat : kYard;
    if (pos == kHome) return kYard;
    if (pos >= kHomeColumn) return pos + roll > kHome ? kYard : pos + roll;
    // The last track square before the seat's column. For seat 1 it is (13 + 50) % 52 = 11, so a 4
    // from 10 goes 11, 53, 54, 55.
    const int entry = (13 * seat + 50) % 52;
    for (int step = 0; step < roll; ++step)
        pos = pos == entry ? kHomeColumn : pos >= kHomeColumn ? pos + 1 : (pos + 1) % 52;
    return pos;
}

struct Board {
    int pos[4][4];
    bool inPlay[4];
};

// The first opponent dot (seat order, then dot order) a mover of seat captures on square.
bool capture(const Board& board, int seat, int square, int& capturedSeat, int& capturedDot) {
    // Column squares must be ruled out because every seat uses the same numbers for its own
    // column, so equal positions there are not the same place.
    if (square < 0 || square >= 52 || safe(square)) return false;
    for (int other = 0; other < 4; ++other) {
        if (other == seat) continue;
        for (int dot = 0; dot < 4; ++dot) {
            if (board.pos[other][dot] == square) {
                capturedSeat = other, capturedDot = dot;
                return true;
            }
        }
    }
    return false;
}

int nextSeat(const Board& board, int seat) {
    for (int step = 1; step <= 4; ++step)
        if (board.inPlay[(seat + step) % 4]) return (seat + step) % 4;
    return -1;
}

}  // namespace

MinimalResult playMinimalMatch(const rules::SeatFlags& inPlay, std::uint64_t generatorState,
                               int rollCap) {
    MinimalResult result;
    sim::Lcg48 generator(generatorState);
    Board board;
    int turn = -1;
    for (int seat = 3; seat >= 0; --seat) {
        board.inPlay[seat] = inPlay[seat];
        if (inPlay[seat]) turn = seat;
        for (int dot = 0; dot < 4; ++dot) board.pos[seat][dot] = kYard;
    }
    if (turn < 0) return result;
    int lastRoller = turn, sixes = 0, tries = 2;
    while (result.rolls < rollCap) {
        if (turn != lastRoller) tries = 2;
        const int roll = generator.between(1, 6);
        ++result.rolls;
        const int seat = turn;
        int(&dots)[4] = board.pos[seat];
        if (roll != 6)
            sixes = 0;
        else
            ++sixes;
        int movable[4], ends[4], count = 0;
        for (int dot = 0; dot < 4; ++dot) {
            ends[dot] = destination(seat, dots[dot], roll);
            if (ends[dot] != kYard) movable[count++] = dot;
        }
        bool pass = false;
        if (count < 2) {
            // A six always rolls again; a seat with every dot in the yard has three tries.
            bool out = false;
            for (int dot = 0; roll != 6 && dot < 4; ++dot) out = out || dots[dot] != kYard;
            // With all four dots in the yard, tries runs 2, 1, 0 over three rolls without a six,
            // and the third passes. A dot already home counts as out, so that seat gets no extra
            // tries.
            pass = roll != 6 && (out || tries == 0);
            if (out)
                tries = 2;
            else
                tries = (tries < 1 ? 3 : tries) - 1;
        }
        if (count == 0 && sixes >= 3) pass = true;
        lastRoller = turn;
        int capturedSeat = -1, capturedDot = -1;
        if (count == 1) {
            const int dot = movable[0];
            const bool captures = capture(board, seat, ends[dot], capturedSeat, capturedDot);
            // The plain sum is enough: reaching home from the track takes a six, and a six has not
            // set pass here.
            if (captures || roll + dots[dot] == kHome) pass = false;
        }
        if (pass) {
            turn = nextSeat(board, seat);
            sixes = 0;
            tries = 2;
        }
        if (count == 0) continue;

        int dot = movable[0];
        if (count > 1) {
            // The computer: the last capturing dot, else the first in the yard, else the first
            // reaching home, else the first whose plain sum is a safe square, else a draw.
            int capturing = -1, yard = -1, home = -1, safeSum = -1, s = 0, d = 0;
            for (int i = 0; i < count; ++i) {
                const int m = movable[i];
                if (capture(board, seat, ends[m], s, d)) capturing = m;
                if (yard < 0 && dots[m] == kYard) yard = m;
                if (home < 0 && dots[m] + roll == kHome) home = m;
                if (safeSum < 0 && safe(dots[m] + roll)) safeSum = m;
            }
            dot = capturing >= 0 ? capturing : yard >= 0 ? yard : home >= 0 ? home : safeSum;
            if (dot < 0) dot = movable[generator.between(0, count - 1)];
        }
        const bool captured = capture(board, seat, ends[dot], capturedSeat, capturedDot);
        dots[dot] = ends[dot];
        if (captured) board.pos[capturedSeat][capturedDot] = kYard;
        ++result.moves;
        // With a choice of dots the turn is settled after the move: a capture or a dot reaching
        // home keeps it, otherwise anything but a first or second six in a row ends it.
        if (count > 1 && !captured && dots[dot] != kHome) {
            if (sixes >= 3 || roll != 6) {
                turn = nextSeat(board, seat);
                sixes = 0;
            }
        }
        if (dots[0] == kHome && dots[1] == kHome && dots[2] == kHome && dots[3] == kHome) {
            result.winner = seat;
            break;
        }
    }
    return result;
}

}  // namespace bench
