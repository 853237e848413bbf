#include "rules/Moves.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rules {
namespace {

constexpr int kCodes = kHome - kYard + 1;  // kYard..kHome

// Where every move ends, worked out once by the step rule; kYard for an illegal move. Rows
// by seat and roll, so that the dots of one roll read one row.
struct DestinationTable {
    signed char end[kSeats][kDieFaces + 1][kCodes];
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
                table.end[seat][roll][pos - kYard] = static_cast<signed char>(end);
            }
        }
    }
    return table;
}

constexpr DestinationTable kDestinations = makeDestinations();

// The end of a move by a seat already known to be 0..3 with a roll 1..6.
int endOf(const signed char* row, int pos) {
    const unsigned code = static_cast<unsigned>(pos - kYard);
    return code < kCodes ? row[code] : kYard;
}

static_assert(sizeof(SeatDots) == kDotsPerSeat * sizeof(int), "a seat's dots are one vector");

// One bit per dot of the board (bit 4 * seat + dot) standing on square: the capture test of
// every move, so it compares all sixteen at once where the machine can.
unsigned dotsOn(const Positions& positions, int square) {
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi32(square);
    __m128i equal[kSeats];
    for (int seat = 0; seat < kSeats; ++seat) {
        const __m128i dots =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(positions[seat].data()));
        equal[seat] = _mm_cmpeq_epi32(dots, key);
    }
    // All-ones or zero lanes survive the saturating packs; byte i is then dot i of the board.
    const __m128i bytes =
        _mm_packs_epi16(_mm_packs_epi32(equal[0], equal[1]), _mm_packs_epi32(equal[2], equal[3]));
    return static_cast<unsigned>(_mm_movemask_epi8(bytes));
#else
    unsigned bits = 0;
    for (int seat = 0; seat < kSeats; ++seat) {
        for (int dot = 0; dot < kDotsPerSeat; ++dot) {
            bits |= unsigned(positions[seat][dot] == square) << (seat * kDotsPerSeat + dot);
        }
    }
    return bits;
#endif
}

// The track squares a capture can happen on: all but the safe ones.
constexpr unsigned long long kCaptureSquareBits = ((1ULL << kTrackSquares) - 1) & ~kSafeSquareBits;

bool canCapture(int destination) {
    return static_cast<unsigned>(destination) < kTrackSquares &&
           ((kCaptureSquareBits >> destination) & 1);
}

Capture firstDotOf(unsigned bits) {
    if (bits == 0) return {};
    // The lowest bit is the first dot in seat order, then dot order.
    const int first = std::countr_zero(bits);
    return {first / kDotsPerSeat, first % kDotsPerSeat};
}

// captureTarget for a mover seat known to be 0..3.
Capture captureBy(const Positions& positions, int moverSeat, int destination) {
    if (!canCapture(destination)) return {};
    const unsigned own = 0xFu << (moverSeat * kDotsPerSeat);
    return firstDotOf(dotsOn(positions, destination) & ~own);
}

// One bit per track square a capture can happen on that holds an opponent dot of seat.
unsigned long long opponentSquares(const Positions& positions, int seat) {
    unsigned long long squares = 0;
    for (int other = 0; other < kSeats; ++other) {
        const unsigned long long keep = other == seat ? 0 : ~0ULL;
        // The yard (-1) and the home column and home (53..58) fall on bits the mask clears.
        for (int pos : positions[other]) squares |= (1ULL << (pos & 63)) & keep;
    }
    return squares & kCaptureSquareBits;
}

// The movable dots in dot order, then zeros, and how many, for each set of them (one bit a
// dot). A table, since std::popcount is a library call on plain x86-64.
struct DotList {
    std::array<int, kDotsPerSeat> dots{};
    int count = 0;
};
constexpr std::array<DotList, 1 << kDotsPerSeat> kDotsOfMask = [] {
    std::array<DotList, 1 << kDotsPerSeat> table{};
    for (unsigned mask = 0; mask < table.size(); ++mask) {
        for (int dot = 0; dot < kDotsPerSeat; ++dot)
            if (mask & (1u << dot)) table[mask].dots[table[mask].count++] = dot;
    }
    return table;
}();

bool isSeat(int seat) { return seat >= 0 && seat < kSeats; }
bool isDot(int dot) { return dot >= 0 && dot < kDotsPerSeat; }
bool isRoll(int roll) { return roll >= 1 && roll <= kDieFaces; }

}  // namespace

WalkPath walkPath(int seat, int pos, int roll) {
    WalkPath path;
    if (moveDestination(seat, pos, roll) == kYard) return path;
    if (pos == kYard) {
        path.steps[0] = startSquare(seat);
        path.count = 1;
        return path;
    }
    // Every shorter roll of a legal move is legal too, so step i is the end of a roll of i.
    for (int i = 1; i <= roll; ++i) path.steps[i - 1] = kDestinations.end[seat][i][pos - kYard];
    path.count = roll;
    return path;
}

int moveDestination(int seat, int pos, int roll) {
    if (!isSeat(seat) || !isRoll(roll)) return kYard;
    return endOf(kDestinations.end[seat][roll], pos);
}

Capture captureTarget(const Positions& positions, int moverSeat, int destination) {
    if (isSeat(moverSeat)) return captureBy(positions, moverSeat, destination);
    // No seat of its own to leave out: the first dot of any seat.
    return canCapture(destination) ? firstDotOf(dotsOn(positions, destination)) : Capture{};
}

MoveCheck checkMove(const Positions& positions, int seat, int dot, int roll) {
    if (!isSeat(seat) || !isDot(dot)) return {};
    const int destination = moveDestination(seat, positions[seat][dot], roll);
    if (destination == kYard) return {};
    return {true, destination, captureBy(positions, seat, destination)};
}

void fillMovableDots(const Positions& positions, int seat, int roll, MovableDots& result) {
    if (!isSeat(seat) || !isRoll(roll)) {
        result = {};
        return;
    }
    // Without a branch on the die: which dots may move is as random as the roll, and a
    // mispredicted branch costs more than working out a move that is then left out.
    const signed char* row = kDestinations.end[seat][roll];
    const unsigned long long struckSquares = opponentSquares(positions, seat);
    unsigned legal = 0;
    for (int dot = 0; dot < kDotsPerSeat; ++dot) {
        const int destination = endOf(row, positions[seat][dot]);
        MoveCheck& move = result.moves[dot];
        move.legal = destination != kYard;
        move.destination = destination;
        move.capture = {};
        // Rare: which dot is struck is worked out only when one is.
        if ((struckSquares >> (destination & 63)) & 1)
            move.capture = captureBy(positions, seat, destination);
        legal |= unsigned(move.legal) << dot;
    }
    result.dots = kDotsOfMask[legal].dots;
    result.count = kDotsOfMask[legal].count;
}

MovableDots movableDots(const Positions& positions, int seat, int roll) {
    MovableDots result;
    fillMovableDots(positions, seat, roll, result);
    return result;
}

bool allHome(const SeatDots& dots) {
    for (int pos : dots) {
        if (pos != kHome) return false;
    }
    return true;
}

MoveResult applyCheckedMove(Positions& positions, int seat, int dot, const MoveCheck& check) {
    MoveResult result;
    if (!check.legal || !isSeat(seat) || !isDot(dot) || !isValidPosition(check.destination) ||
        check.destination == kYard)
        return result;
    const Capture captured = check.capture;
    if (captured.any() &&
        (!isSeat(captured.seat) || !isDot(captured.dot) || captured.seat == seat ||
         positions[captured.seat][captured.dot] != check.destination))
        return result;
    result.legal = true;
    result.seat = seat;
    result.dot = dot;
    result.from = positions[seat][dot];
    result.to = check.destination;
    result.captured = captured;
    positions[seat][dot] = check.destination;
    if (captured.any()) positions[captured.seat][captured.dot] = kYard;
    result.reachedHome = check.destination == kHome;
    result.won = result.reachedHome && allHome(positions[seat]);
    return result;
}

MoveOutcome applyMove(Positions& positions, int seat, int dot, int roll) {
    MoveOutcome outcome;
    const MoveResult move =
        applyCheckedMove(positions, seat, dot, checkMove(positions, seat, dot, roll));
    if (!move.legal) return outcome;
    outcome.legal = true;
    outcome.seat = seat;
    outcome.dot = dot;
    outcome.from = move.from;
    outcome.path = walkPath(seat, move.from, roll);
    outcome.captured = move.captured;
    outcome.reachedHome = move.reachedHome;
    outcome.won = move.won;
    return outcome;
}

}  // namespace rules
