#pragma once

#include <random>
#include <string>
#include <vector>

#include "RoomRequests.h"
#include "rules/ComputerPlayer.h"
#include "rules/Turns.h"

namespace server::testing {

// A table of signed-up players in one room, and the board as their devices keep it.
struct Table {
    std::vector<ConnectionId> connections;  // by rules seat
    std::vector<std::string> ids;
    std::string roomId;
    rules::MatchState board;
    std::mt19937 choices{5};
};

inline std::string moveData(const Table& t, int seat, const std::string& ms, bool pass) {
    picojson::object data;
    data["isNextTurn"] = picojson::value(pass ? "true" : "false");
    data["isTimerReset"] = picojson::value("true");
    data["ms"] = picojson::value(ms);
    data["pack"] = picojson::value("false");
    data["roomId"] = picojson::value(t.roomId);
    data["sno"] = picojson::value(std::to_string(seat + 1));
    data["uid"] = picojson::value(t.ids[seat]);
    return picojson::value(data).serialize();
}

inline std::string rollMove(int seat) {
    return R"({"rnd":"1","uno":")" + std::to_string(seat) +
           R"(","x":"360.000000","y":"200.000000"})";
}

// Seats `count` players, starts the match and lets the first turn be announced.
inline Table startedTable(Harness& h, int count) {
    Table t;
    t.connections = fullTable(h, count, &t.ids, &t.roomId);
    h.sendText(t.connections[0], "STARTGAME", roomData(t.roomId, R"("isUser":"false","sf":"1")"));
    h.advance(std::chrono::seconds(h.settings.timeToStartSeconds));
    rules::SeatFlags inPlay{};
    for (int s = 0; s < count; ++s) inPlay[s] = true;
    t.board = rules::newMatch(inPlay);
    return t;
}

inline int echoNumber(const Received& pt) {
    picojson::value ms;
    picojson::parse(ms, pt.text("ms"));
    return std::stoi(ms.get("rnd").get<std::string>());
}

// One roll of the seat to move, as its device plays it: roll, evaluation, and a pick when
// there is a choice. Returns false when the server did not echo a step.
inline bool playOneRoll(Harness& h, Table& t) {
    const int seat = t.board.turn;
    const ConnectionId c = t.connections[seat];
    h.clear();  // keeps the search for each echo short over a long match
    const std::size_t before = 0;
    h.sendText(c, "SM", moveData(t, seat, rollMove(seat), false));
    if (h.to(c, "PT").size() != before + 1) return false;
    const int number = echoNumber(h.must(c, "PT"));

    const rules::RollEvaluation evaluation = rules::evaluateRollOnline(t.board, number);
    const std::string evaluated = R"({"rnd":")" + std::to_string(number) + R"(","rx":"2.012"})";
    h.sendText(c, "SM", moveData(t, seat, evaluated, evaluation.passTurn));
    if (h.to(c, "PT").size() != before + 2) return false;
    if (evaluation.movable.count == 1) {
        rules::applyMove(t.board.positions, seat, evaluation.movable.dots[0], number);
    }
    rules::applyTurnAnnouncement(t.board, seat,
                                 static_cast<int>(h.must(c, "PT").number("nturn")) - 1);
    if (evaluation.movable.count < 2) return true;

    const rules::RandomBetween random = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(t.choices);
    };
    const int dot =
        rules::chooseComputerDot(t.board.positions[seat], evaluation.movable, number, random);
    const bool pass = rules::pickPassFlag(t.board, dot, number);
    h.sendText(c, "SM", moveData(t, seat, R"({"TP":")" + std::to_string(dot) + R"("})", pass));
    if (h.to(c, "PT").size() != before + 3) return false;
    rules::applyMove(t.board.positions, seat, dot, number);
    rules::applyTurnAnnouncement(t.board, seat,
                                 static_cast<int>(h.must(c, "PT").number("nturn")) - 1);
    return true;
}

// Plays until a seat has every dot home; returns that seat, or -1.
inline int playToTheEnd(Harness& h, Table& t) {
    for (int roll = 0; roll < 5000; ++roll) {
        if (!playOneRoll(h, t)) return -1;
        const int winner = rules::winnerOf(t.board);
        if (winner >= 0) return winner;
    }
    return -1;
}

}  // namespace server::testing
