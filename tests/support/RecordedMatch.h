#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/MatchState.h"

namespace quadrazo::test {

// A whole match played by the rules with the dice the seeds derive, kept as the match record a
// device or the server writes: the fixture of the match list and the replay.
struct RecordedMatch {
    std::string text;  // the record's JSON
    rules::Positions finalBoard{};
    int winner = -1;  // board seat
    int rolls = 0;
    // A roll that could change its number without changing the match: its seat had every dot
    // in the yard and rolled no six. -1 when there was none.
    int quietRoll = -1;
    int quietRollNumber = 0;
};

struct RecordedMatchSetup {
    std::vector<std::string> names{"Asha", "Ravi"};  // seats 1, 2, ... in order
    std::string matchId = "0123456789abcdef01234567";
    unsigned char seedByte = 7;            // the server seed is this byte 32 times
    std::int64_t finishedAt = 1798900000;  // unix seconds
    std::int64_t msPerMove = 2500;
    bool withSeats = true;       // false: an older device record, without seats or date
    int timeOutBeforeRoll = -1;  // the seat to move lets its turn run out before this roll
    int leaverSeat = -1;         // this board seat leaves the match before roll leaveBeforeRoll
    int leaveBeforeRoll = -1;
};

RecordedMatch recordMatch(const RecordedMatchSetup& setup = {});

// The record with roll `index`'s number in its move text replaced by `number`.
std::string withRollChanged(const RecordedMatch& match, int index, int number);

// The record with one more move, `moveText` by `seat` (board seat), right after roll `index`.
std::string withMoveAfterRoll(const RecordedMatch& match, int index, int seat,
                              const std::string& moveText);

}  // namespace quadrazo::test
