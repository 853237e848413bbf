/*
 * Draws the identities of computer players and works out what a computer seat sends next. Chance
 * comes in through the RandomBetween argument, so a caller can script it or pass the one made by
 * secureRandomBetween. A step only reads the referee: the phase selects the message, and sending
 * it after the pause is left to the caller.
 */
#include "server/game/ComputerSeats.h"

#include <algorithm>

#include "rules/BotNames.h"
#include "rules/ComputerPlayer.h"
#include "server/game/Randomness.h"
#include "server/game/Wire.h"

namespace server {
namespace {

// The devices' own timings: the die rolls for 0.56 s; the next turn shows 0.25 + 0.25 s per
// pip after a number (the dot walks 0.18 s a step meanwhile); a person then needs a moment to
// pick a dot.
constexpr std::chrono::milliseconds kDieRolls{700};
constexpr std::chrono::milliseconds kTurnShowsAfter{250};
constexpr std::chrono::milliseconds kTurnShowsPerPip{250};
constexpr std::chrono::milliseconds kPickAfter{1500};

// The kind is drawn before the number, so both kinds stay equally likely although their sets
// differ in size: for a woman, one botProfile picture has chance 1/2 * 1/7, one profile picture
// 1/2 * 1/3.
std::string pictureFor(bool female, const rules::RandomBetween& random) {
    if (random(0, 1) == 0)
        return "botProfile" + std::to_string(female ? random(5, 11) : random(1, 4)) + ".png";
    return "profile" + std::to_string(female ? random(4, 6) : random(1, 3)) + ".png";
}

}  // namespace

std::vector<ComputerSeat> drawComputerSeats(int count, const rules::RandomBetween& random) {
    std::vector<ComputerSeat> seats;
    for (int k = 0; k < count; ++k) {
        ComputerSeat seat;
        const bool female = random(0, 1) == 1;
        seat.name = female ? rules::botFemaleName(random) : rules::botMaleName(random);
        // Three seats at most, and each set holds seven pictures or more: a fresh one exists.
        do {
            seat.picture = pictureFor(female, random);
        } while (std::any_of(seats.begin(), seats.end(),
                             [&](const ComputerSeat& s) { return s.picture == seat.picture; }));
        seat.level = random(2, 10);
        seats.push_back(std::move(seat));
    }
    return seats;
}

rules::RandomBetween secureRandomBetween() {
    return [](int lo, int hi) {
        // Both ends count: 2 to 10 asks secureBelow for 8 + 1 = 9 values. An empty or one-value
        // range gives lo without a draw.
        if (hi <= lo) return lo;
        return lo + static_cast<int>(secureBelow(static_cast<unsigned>(hi - lo) + 1));
    };
}

ComputerStep nextComputerStep(const Referee& referee, int lastNumber,
                              std::chrono::milliseconds think, const rules::RandomBetween& random) {
    const int seat = referee.seatToMove();
    const int number = referee.pendingNumber();
    picojson::object message;
    ComputerStep step;
    const std::string phase = referee.phaseName();
    if (phase == "roll") {
        message["rnd"] = jsonText("0");
        message["uno"] = jsonText(std::to_string(seat));
        message["x"] = jsonText("0.000000");
        message["y"] = jsonText("0.000000");
        // With think at 1350 ms and a last number of 4, the pause is 1350 + 250 + 4 * 250 = 2600
        // ms.
        step.pause = think + (lastNumber > 0 ? kTurnShowsAfter + kTurnShowsPerPip * lastNumber
                                             : std::chrono::milliseconds{0});
    } else if (phase == "evaluate") {
        message["rnd"] = jsonText(std::to_string(number));
        message["rx"] = jsonText("2.012");
        step.pause = kDieRolls;
    } else {
        // Any phase but the two above is taken as a dot choice, so seat must be a valid index into
        // positions here. The think time plays no part in this pause.
        const rules::SeatDots& dots = referee.state().positions[seat];
        const int dot = rules::chooseComputerDot(
            dots, rules::movableDots(referee.state().positions, seat, number), number, random);
        message["TP"] = jsonText(std::to_string(dot));
        step.pause = kPickAfter;
    }
    step.message = picojson::value(message).serialize();
    return step;
}

}  // namespace server
