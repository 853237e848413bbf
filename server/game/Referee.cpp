/*
 * Judges one match move by move and keeps the board the server goes by. A turn walks through
 * phases: roll draws the number, evaluate applies the rules to it, and pick is needed just when
 * two or more dots could move. evaluate and pick work on a copy of the board and hand it to
 * finish, so a refused message changes nothing. timeOut and removeSeat change the board directly
 * and put the phase back to roll when the turn moves on.
 */
#include "server/game/Referee.h"

#include <cstdlib>

#include "rules/Turns.h"
#include "server/game/Wire.h"

namespace server {
namespace {

std::string serialize(const picojson::object& object) {
    return picojson::value(object).serialize();
}

// Window coordinates as the devices write them ("%f"); anything else becomes 0.
std::string cleanCoordinate(const std::string& text) {
    if (text.empty() || text.size() > 32) return "0.000000";
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod has to use up the whole text: "12.5abc" stops at the a and becomes 0. A NaN is the
    // one value that differs from itself.
    if (end != text.c_str() + text.size() || value != value) return "0.000000";
    return text;
}

}  // namespace

Referee::Referee(const rules::SeatFlags& inPlay) : state_(rules::newMatch(inPlay)) {}

int Referee::seatsInPlay() const {
    int count = 0;
    for (bool in : state_.inPlay) count += in ? 1 : 0;
    return count;
}

int Referee::onlySeatLeft() const {
    if (seatsInPlay() != 1) return -1;
    return rules::firstSeatInPlay(state_.inPlay);
}

Referee::Verdict Referee::refuse(std::string why) const {
    Verdict verdict;
    verdict.refusal = std::move(why);
    return verdict;
}

Referee::Verdict Referee::apply(int seat, std::string_view moveMessage,
                                std::optional<bool> passFlag, DiceSource& dice) {
    if (seat < 0 || seat >= rules::kSeats || !state_.inPlay[seat]) {
        return refuse("seat not in play");
    }
    if (seat != state_.turn) return refuse("not this seat's turn");
    std::optional<rapidjson::Document> message = parseBounded(moveMessage);
    if (!message || !message->IsObject()) return refuse("move message is not a JSON object");
    const rapidjson::Value& m = *message;

    // The fields tell the kinds apart, tested in this order: TP is a pick, rnd with rx an
    // evaluated roll, rnd with x and y a fresh roll.
    if (hasField(m, "TP")) {
        const std::optional<std::int64_t> dot = integerField(m, "TP");
        if (!dot || *dot < 0 || *dot >= rules::kDotsPerSeat) return refuse("pick names no dot");
        return pick(seat, static_cast<int>(*dot), passFlag);
    }
    if (hasField(m, "rnd") && hasField(m, "rx")) {
        const std::optional<std::int64_t> number = integerField(m, "rnd");
        if (!number) return refuse("evaluated roll without a number");
        return evaluate(seat, static_cast<int>(*number), passFlag);
    }
    if (hasField(m, "rnd") && hasField(m, "x") && hasField(m, "y")) {
        return roll(seat, textField(m, "x"), textField(m, "y"), dice);
    }
    return refuse("unknown move message");
}

Referee::Verdict Referee::roll(int seat, const std::string& x, const std::string& y,
                               DiceSource& dice) {
    if (phase_ != Phase::roll) return refuse("a roll while the last one is not played");
    int number = dice.roll();
    // A dice source that strays from the faces is folded back into 1..6: 0 becomes 1 and -3
    // becomes 4.
    if (number < 1 || number > rules::kDieFaces) number = 1 + (std::abs(number) % 6);
    number_ = number;
    phase_ = Phase::evaluate;
    picojson::object echo;
    echo["rnd"] = jsonText(std::to_string(number));
    echo["uno"] = jsonText(std::to_string(seat));
    echo["x"] = jsonText(cleanCoordinate(x));
    echo["y"] = jsonText(cleanCoordinate(y));
    Verdict verdict;
    verdict.accepted = true;
    verdict.echo = serialize(echo);
    verdict.mover = seat;
    // The turn stays with the roller: who moves next is only known once the roll is evaluated.
    verdict.next = seat;
    history_.push_back({seat, verdict.echo});
    return verdict;
}

Referee::Verdict Referee::evaluate(int seat, int number, std::optional<bool> passFlag) {
    if (phase_ != Phase::evaluate) return refuse("an evaluated roll without a roll");
    if (number != number_) return refuse("evaluated roll carries another number");
    rules::MatchState next = state_;
    const rules::RollEvaluation evaluation = rules::evaluateRollOnline(next, number);
    if (passFlag && *passFlag != evaluation.passTurn) return refuse("pass flag against the rules");
    // A lone movable dot moves at once, with no pick to follow; with none movable no dot is moved
    // here and just the turn is settled.
    if (evaluation.movable.count == 1) {
        rules::applyMove(next.positions, seat, evaluation.movable.dots[0], number);
    }
    const int nextSeat = evaluation.passTurn ? rules::nextSeatInPlay(next.inPlay, seat) : seat;
    rules::applyTurnAnnouncement(next, seat, nextSeat);

    picojson::object echo;
    echo["rnd"] = jsonText(std::to_string(number));
    echo["rx"] = jsonText("2.012");
    Verdict verdict;
    verdict.accepted = true;
    verdict.echo = serialize(echo);
    verdict.mover = seat;
    verdict.next = nextSeat;
    phase_ = evaluation.movable.count >= 2 ? Phase::pick : Phase::roll;
    return finish(std::move(verdict), next);
}

Referee::Verdict Referee::pick(int seat, int dot, std::optional<bool> passFlag) {
    if (phase_ != Phase::pick) return refuse("a pick without a choice to make");
    // The choice is worked out again from the board and the server's own number, so the dot is
    // checked against both.
    const rules::MovableDots movable = rules::movableDots(state_.positions, seat, number_);
    if (!movable.movable(dot)) return refuse("picked dot may not move");
    rules::MatchState next = state_;
    // Asked while the dot still stands where it was; applyMove comes after.
    const bool pass = rules::pickPassFlag(next, dot, number_);
    if (passFlag && *passFlag != pass) return refuse("pass flag against the rules");
    rules::applyMove(next.positions, seat, dot, number_);
    const int nextSeat = pass ? rules::nextSeatInPlay(next.inPlay, seat) : seat;
    rules::applyTurnAnnouncement(next, seat, nextSeat);

    picojson::object echo;
    echo["TP"] = jsonText(std::to_string(dot));
    Verdict verdict;
    verdict.accepted = true;
    verdict.echo = serialize(echo);
    verdict.mover = seat;
    verdict.next = nextSeat;
    phase_ = Phase::roll;
    return finish(std::move(verdict), next);
}

Referee::Verdict Referee::finish(Verdict verdict, rules::MatchState next) {
    state_ = next;
    // The winner is looked up on the board just stored, so the move that brings the last dot home
    // already names it.
    verdict.winner = rules::winnerOf(state_);
    history_.push_back({verdict.mover, verdict.echo});
    return verdict;
}

Referee::TurnChange Referee::timeOut() {
    TurnChange change;
    // Read before applyTimeOut, which may hand the turn on.
    change.mover = state_.turn;
    rules::applyTimeOut(state_);
    change.next = state_.turn;
    phase_ = Phase::roll;
    return change;
}

std::optional<int> Referee::removeSeat(int seat) {
    if (seat < 0 || seat >= rules::kSeats || !state_.inPlay[seat]) return std::nullopt;
    state_.inPlay[seat] = false;
    state_.positions[seat] = {rules::kYard, rules::kYard, rules::kYard, rules::kYard};
    // Another seat's turn goes on untouched, a pending roll included; callers get the same nullopt
    // as for a seat not in play.
    if (state_.turn != seat) return std::nullopt;
    const int next = rules::nextSeatInPlay(state_.inPlay, seat);
    state_.turn = next;
    // The next seat starts clean: the leaver's sixes and used tries must not count against it.
    state_.lastRoller = next;
    state_.sixCount = 0;
    state_.triesLeft = rules::kTriesFromEmptyYard;
    phase_ = Phase::roll;
    return next;
}

}  // namespace server
