#include <gmock/gmock.h>

#include "../server2/HttpFetch.h"
#include "E2eSupport.h"
#include "rules/MatchState.h"
#include "rules/Turns.h"

namespace server::e2e {
namespace {

// Two scripted players play a whole match through the server. Like every device, the driver
// keeps its own board with rules/ from the echoes: the server draws each roll, the roller sends
// the evaluated roll with its pass flag and, when two or more dots may move, its pick.
// A device animates every roll and walk; the script does not, so its limits are wider.
class ServerWholeMatch : public ServerTest {
  protected:
    // The cut removes the last closing brace of kFastPlay so that two more limits fit inside its
    // object, and the added text closes it again. kFastPlay must therefore end with a non-empty
    // object.
    ServerWholeMatch()
        : ServerTest(kFastPlay.substr(0, kFastPlay.rfind('}')) +
                         R"(, "request_burst": 100000, "requests_per_second": 100000})",
                     R"("packets_per_second": 100000, "packet_burst": 100000)") {}
};

// "SM" as the match sends it; `seat` counts from 0.
void sendMove(WireClient& who, int seat, const std::string& roomId, const std::string& ms,
              bool pass) {
    // Seats go out counted from 1, so seat 0 is sent as "1". The pass flag travels as the text
    // "true" or "false".
    who.request("SM", WireClient::Fields{{"isNextTurn", pass ? "true" : "false"},
                                         {"isTimerReset", "false"},
                                         {"ms", ms},
                                         {"pack", "false"},
                                         {"roomId", roomId},
                                         {"sno", std::to_string(seat + 1)},
                                         {"uid", who.userId}});
}

TEST_F(ServerWholeMatch, PlaysToTheEndAndPaysTheWinner) {
    WireClient& red = player("whole-red");
    WireClient& green = player("whole-green");
    const std::string roomId = tableForTwo(red, green, "100", 30000);
    ASSERT_FALSE(roomId.empty());
    const std::int64_t before = readAccount(server.databasePath(), red.userId)->coins;
    red.request("STARTGAME",
                WireClient::Fields{{"isUser", "true"}, {"roomId", roomId}, {"sf", "0"}});
    ASSERT_TRUE(red.waitFor("PT", [](const ServerEvent& e) { return e.text("ms").empty(); }));
    std::size_t ptHeard = 1;  // by both players, as /metrics must count what the room was sent

    WireClient* seats[2] = {&red, &green};
    rules::MatchState board = rules::newMatch({true, true, false, false});
    int toMove = 0;
    int moves = 0;
    auto echoOf = [&](const char* member) {
        return red.waitFor("PT", [member](const ServerEvent& e) {
            return e.text("ms").find(member) != std::string::npos;
        });
    };
    while (rules::winnerOf(board) < 0 && moves < 4000) {
        WireClient& mover = *seats[toMove];
        sendMove(mover, toMove, roomId, R"({"rnd":"0","uno":"0","x":"0","y":"0"})", false);
        auto rolled = echoOf("\"x\"");
        ASSERT_TRUE(rolled) << "no roll echo after " << moves << " moves";
        ++ptHeard;
        ASSERT_EQ(rolled->number("cturn"), toMove + 1);
        rapidjson::Document roll;
        roll.Parse(rolled->text("ms").c_str());
        const int number = std::stoi(roll["rnd"].GetString());
        ASSERT_GE(number, 1);
        ASSERT_LE(number, 6);

        rules::MatchState next = board;
        const rules::RollEvaluation evaluation = rules::evaluateRollOnline(next, number);
        if (evaluation.movable.count == 1)
            rules::applyMove(next.positions, toMove, evaluation.movable.dots[0], number);
        int nextSeat = evaluation.passTurn ? rules::nextSeatInPlay(next.inPlay, toMove) : toMove;
        rules::applyTurnAnnouncement(next, toMove, nextSeat);
        board = next;
        sendMove(mover, toMove, roomId,
                 R"({"rnd":")" + std::to_string(number) + R"(","rx":"2.012"})",
                 evaluation.passTurn);
        auto evaluated = echoOf("\"rx\"");
        ASSERT_TRUE(evaluated);
        ++ptHeard;
        ASSERT_EQ(evaluated->number("nturn"), nextSeat + 1) << "the server's pass rule differs";

        if (evaluation.movable.count >= 2) {
            const rules::MovableDots movable = rules::movableDots(board.positions, toMove, number);
            const int dot = movable.dots[movable.count - 1];  // the furthest back: captures happen
            rules::MatchState picked = board;
            const bool pass = rules::pickPassFlag(picked, dot, number);
            rules::applyMove(picked.positions, toMove, dot, number);
            nextSeat = pass ? rules::nextSeatInPlay(picked.inPlay, toMove) : toMove;
            rules::applyTurnAnnouncement(picked, toMove, nextSeat);
            board = picked;
            sendMove(mover, toMove, roomId, R"({"TP":")" + std::to_string(dot) + R"("})", pass);
            auto moved = echoOf("\"TP\"");
            ASSERT_TRUE(moved);
            ++ptHeard;
            ASSERT_EQ(moved->number("nturn"), nextSeat + 1);
        }
        toMove = nextSeat;
        ++moves;
        // The other player's copy of every echo is not needed here.
        while (green.waitFor("PT", {}, std::chrono::milliseconds(0))) ++ptHeard;
    }
    const int winner = rules::winnerOf(board);
    ASSERT_GE(winner, 0) << "no winner after " << moves << " turns";
    const std::string winnerId = seats[winner]->userId;
    const std::string loserId = seats[1 - winner]->userId;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (readAccount(server.databasePath(), winnerId)->totalWin == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    AccountRow won = *readAccount(server.databasePath(), winnerId);
    AccountRow lost = *readAccount(server.databasePath(), loserId);
    EXPECT_EQ(won.totalWin, 1);
    EXPECT_EQ(won.coins, before - 100 + 200);
    EXPECT_EQ(won.xp, 10);
    EXPECT_EQ(lost.totalLose, 1);
    EXPECT_EQ(lost.coins, before - 100);
    EXPECT_EQ(lost.xp, 5);
    CoinCensus census = readCensus(server.databasePath());
    EXPECT_EQ(census.openPots, 0);
    EXPECT_EQ(census.accounts + census.kept, census.issued);

    // Every "PT" the room was sent is counted once for each receiver: what both players heard.
    const double ptCounted =
        metricsOf(server.port())["quadrazo_events_out_by_code_total{code=\"PT\"}"];
    while (red.waitFor("PT", {}, std::chrono::milliseconds(0))) ++ptHeard;
    while (ptHeard < ptCounted && green.waitFor("PT", {}, std::chrono::seconds(5))) ++ptHeard;
    EXPECT_EQ(ptCounted, static_cast<double>(ptHeard));
}

}  // namespace
}  // namespace server::e2e
