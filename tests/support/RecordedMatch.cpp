/*
 * Plays a match through the rules with derived dice and writes it as a JSON record, then offers
 * altered copies of such a record. recordMatch advances one MatchState roll by roll and notes each
 * step as an entry whose "ms" field is itself JSON text. The other two functions parse the record
 * again and find a roll by the "x" field, which only the first of a roll's two entries carries, so
 * that field must stay unique to it.
 */
#include "RecordedMatch.h"

#include <picojson.h>

#include "protocol/DiceDerivation.h"
#include "rules/Moves.h"
#include "rules/Turns.h"

namespace quadrazo::test {
namespace {

picojson::value whole(std::int64_t n) { return picojson::value(static_cast<double>(n)); }

// Every value is written as a string, as in {"TP":"2"}. The object is a sorted map, so fields come
// out in key order, not in the order given.
std::string moveText(const std::vector<std::pair<std::string, std::string>>& fields) {
    picojson::object object;
    for (const auto& [name, value] : fields) object[name] = picojson::value(value);
    return picojson::value(object).serialize();
}

}  // namespace

RecordedMatch recordMatch(const RecordedMatchSetup& setup) {
    protocol::DiceInputs inputs;
    inputs.serverSeed.fill(setup.seedByte);
    inputs.matchId = setup.matchId;

    rules::SeatFlags inPlay{};
    for (std::size_t seat = 0; seat < setup.names.size() && seat < 4; ++seat) inPlay[seat] = true;
    rules::MatchState state = rules::newMatch(inPlay);
    RecordedMatch made;
    picojson::array moves;
    std::int64_t at = 0;
    const auto noteAs = [&](int seat, const char* key, const std::string& text) {
        // Advanced before the entry is written, so with 2500 ms per move the first entries are at
        // 2500 and 5000.
        at += setup.msPerMove;
        picojson::object move;
        move["at"] = whole(at);
        // Seats count from 0 on the board and from 1 in the record: board seat 1 is written as 2.
        move["sno"] = whole(seat + 1);
        move[key] = picojson::value(text);
        moves.push_back(picojson::value(move));
    };
    const auto note = [&](int seat, const std::string& text) { noteAs(seat, "ms", text); };
    const auto seatsLeft = [&] {
        int count = 0;
        for (bool playing : state.inPlay) count += playing ? 1 : 0;
        return count;
    };
    // The cap on rolls makes the loop end even if no seat ever wins.
    while (rules::winnerOf(state) < 0 && seatsLeft() > 1 && made.rolls < 5000) {
        // made.rolls is the zero-based index of the roll about to be made: a value of 3 acts after
        // rolls 0, 1 and 2, and the default -1 never matches.
        if (made.rolls == setup.timeOutBeforeRoll && state.turn >= 0) {
            noteAs(state.turn, "event", "timeout");
            rules::applyTimeOut(state);
        }
        if (made.rolls == setup.leaveBeforeRoll && setup.leaverSeat >= 0) {
            noteAs(setup.leaverSeat, "event", "left");
            state.inPlay[setup.leaverSeat] = false;
            state.positions[setup.leaverSeat].fill(rules::kYard);  // its dots leave the board
            // Passes the turn on when the leaver held it; otherwise the roll below would be made
            // for a seat that is gone.
            if (state.turn == setup.leaverSeat) rules::applyTimeOut(state);
            if (seatsLeft() < 2) break;
        }
        const int seat = state.turn;
        // The index must be taken before made.rolls goes up, so that the first roll is derived
        // with 0.
        const int roll = protocol::deriveRoll(inputs, static_cast<std::uint64_t>(made.rolls));
        bool allInYard = true;
        for (int pos : state.positions[seat]) allInYard = allInYard && pos == rules::kYard;
        // Keeps the first such roll only, and never roll 0.
        if (made.quietRoll < 0 && allInYard && roll != 6 && made.rolls > 0) {
            made.quietRoll = made.rolls;
            made.quietRollNumber = roll;
        }
        ++made.rolls;
        note(seat, moveText({{"rnd", std::to_string(roll)},
                             {"uno", std::to_string(seat)},
                             {"x", "321.5"},
                             {"y", "640"}}));
        const rules::RollEvaluation evaluation = rules::evaluateRoll(state, roll);
        note(seat, moveText({{"rnd", std::to_string(roll)}, {"rx", "2.012"}}));
        // A forced move gets no entry of its own, so a replay has to work it out from the roll.
        // Only a choice between dots adds a "TP" entry.
        if (evaluation.movable.count == 1) {
            rules::applyMove(state.positions, seat, evaluation.movable.dots[0], roll);
        } else if (evaluation.movable.count > 1) {
            // The last movable dot: not always the first, so a wrong pick shows.
            const int dot = evaluation.movable.dots[evaluation.movable.count - 1];
            note(seat, moveText({{"TP", std::to_string(dot)}}));
            rules::playChosenMove(state, dot, roll);
        }
    }
    made.finalBoard = state.positions;
    made.winner = rules::winnerOf(state);
    // The rules name no winner when the others have left; the seat still in play then takes the
    // match.
    if (made.winner < 0)
        for (int seat = 0; seat < 4; ++seat)
            if (state.inPlay[seat]) made.winner = seat;

    picojson::object record;
    record["version"] = whole(1);
    record["matchId"] = picojson::value(setup.matchId);
    if (setup.withSeats) {
        // `at` is in milliseconds and the record's dates are in seconds: ten entries of 2500 ms
        // put the start 25 seconds before the finish.
        record["startedAt"] = whole(setup.finishedAt - at / 1000);
        record["finishedAt"] = whole(setup.finishedAt);
        picojson::array seats;
        for (std::size_t i = 0; i < setup.names.size(); ++i) {
            picojson::object seat;
            seat["sno"] = whole(static_cast<std::int64_t>(i) + 1);
            seat["name"] = picojson::value(setup.names[i]);
            seat["computer"] = whole(0);
            seats.push_back(picojson::value(seat));
        }
        record["seats"] = picojson::value(seats);
    }
    record["commit"] = picojson::value(protocol::diceCommitment(inputs.serverSeed));
    record["seed"] =
        picojson::value(protocol::toHex(inputs.serverSeed.data(), inputs.serverSeed.size()));
    picojson::array seeds(4, picojson::value(std::string()));
    record["seeds"] = picojson::value(seeds);
    record["moves"] = picojson::value(moves);
    record["winner"] = whole(made.winner + 1);
    record["fee"] = whole(100);
    // Two names give a pot of 200; the payout below stays 180 however many play.
    record["pot"] = whole(100 * static_cast<std::int64_t>(setup.names.size()));
    record["payout"] = whole(180);
    made.text = picojson::value(record).serialize();
    return made;
}

// Changes only the roll's first entry: the "rx" entry after it, the seed and the commitment keep
// their values, so the new number stands against them. An index past the last roll changes
// nothing.
std::string withRollChanged(const RecordedMatch& match, int index, int number) {
    picojson::value record;
    picojson::parse(record, match.text);
    int seen = 0;
    for (picojson::value& move : record.get("moves").get<picojson::array>()) {
        picojson::object& entry = move.get<picojson::object>();
        const std::string text = entry["ms"].to_str();
        if (text.find("\"x\"") == std::string::npos) continue;
        // Counts roll entries only, from 0, since other entries have been skipped above.
        if (seen++ != index) continue;
        picojson::value fields;
        picojson::parse(fields, text);
        fields.get<picojson::object>()["rnd"] = picojson::value(std::to_string(number));
        entry["ms"] = picojson::value(fields.serialize());
    }
    return record.serialize();
}

std::string withMoveAfterRoll(const RecordedMatch& match, int index, int seat,
                              const std::string& moveText) {
    picojson::value record;
    picojson::parse(record, match.text);
    picojson::array& moves = record.get("moves").get<picojson::array>();
    int seen = 0;
    for (auto it = moves.begin(); it != moves.end(); ++it) {
        // `seen` goes up only for roll entries, because the test before it short-circuits.
        if (it->get("ms").to_str().find("\"x\"") == std::string::npos || seen++ != index) continue;
        // Copying the roll's entry gives the added move the same "at", so times in the record
        // never run backwards.
        picojson::object added = it->get<picojson::object>();
        added["sno"] = whole(seat + 1);
        added["ms"] = picojson::value(moveText);
        // The new move lands between the roll's two entries. Inserting invalidates `it`, so the
        // loop must end here.
        moves.insert(it + 1, picojson::value(added));
        break;
    }
    return record.serialize();
}

}  // namespace quadrazo::test
