#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "GameE2e.h"
#include "WireClient.h"
#include "rules/MatchState.h"
#include "rules/Turns.h"

namespace {

using namespace std::chrono_literals;
using namespace game::e2e;
using server::e2e::WireClient;

// Turns of two seconds keep a device that never rolls from holding the match up; a scripted
// player sends its moves as fast as the server takes them.
class e2e_gameWinnerLeaves : public GameTest {
  protected:
    e2e_gameWinnerLeaves()
        : GameTest(
              R"("turn_ms_min": 2000, "request_burst": 100000, "requests_per_second": 100000)") {}
};

void sendMove(WireClient& who, const std::string& roomId, const std::string& ms, bool pass) {
    who.request("SM", WireClient::Fields{{"isNextTurn", pass ? "true" : "false"},
                                         {"isTimerReset", "false"},
                                         {"ms", ms},
                                         {"pack", "false"},
                                         {"roomId", roomId},
                                         {"sno", "1"},
                                         {"uid", who.userId}});
}

// The echo of the scripted player's own move that carries `member`.
std::optional<server::e2e::ServerEvent> ownEcho(WireClient& who, const char* member) {
    return who.waitFor("PT", [member](const server::e2e::ServerEvent& e) {
        return e.number("cturn") == 1 && e.text("ms").find(member) != std::string::npos;
    });
}

// The scripted player (seat 1) plays until its four dots are home, the game (seat 2) never
// rolls, and the winner's connection goes the moment its last move is echoed: the game must
// still name it the winner, as its own board and the server's ledger have it.
TEST_F(e2e_gameWinnerLeaves, TheOtherDeviceNamesTheWinnerThatLeftAtOnce) {
    WireClient winner(server.port(), server::e2e::kCipherKey);
    ASSERT_TRUE(winner.connected());
    auto signedUp = winner.signUp("winner-device-0001", "Quickest", server::e2e::kAccessKey, "1.0");
    ASSERT_TRUE(signedUp && !signedUp->err);
    // A friends' room of the lobby's first tier ("00" and the fee of 10), two-second turns.
    winner.request("CR", server::e2e::createRoomRequest(2, 2000, "10", "00"));
    auto created = winner.waitFor("CR");
    ASSERT_TRUE(created && !created->err);
    const std::string roomId = created->text("_id");

    GameProcess& stays = game("stays");
    ASSERT_TRUE(stays.start(signUp("PlayAsFB") + "tap-node enter\ntap-node roomCode\ntype " +
                            created->text("room_code") +
                            "\ntap-node codePlay\n"
                            "await-scene 5 60\n"
                            "await-hidden waitingName0 300\n"
                            "await-state 4 600\n"
                            "advance 1\n" +
                            recordMatch(stays, "result.txt") +
                            "expect-label resultWinCoin Loss Coin: 10\n"));
    ASSERT_TRUE(winner.waitFor("NU", {}, 120s)) << stays.output();
    winner.request("STARTGAME",
                   WireClient::Fields{{"isUser", "true"}, {"roomId", roomId}, {"sf", "0"}});

    rules::MatchState board = rules::newMatch({true, true, false, false});
    int moves = 0;
    while (rules::winnerOf(board) < 0 && moves < 4000) {
        // Seat 1's turn: the first announcement, or the game's seat running out of time.
        auto turn = winner.waitFor(
            "PT",
            [](const server::e2e::ServerEvent& e) {
                return e.text("ms").empty() && e.number("nturn") == 1;
            },
            60s);
        ASSERT_TRUE(turn) << "no turn after " << moves << " moves";
        if (board.turn == 1) rules::applyTimeOut(board);
        ASSERT_EQ(board.turn, 0);
        int toMove = 0;
        while (toMove == 0 && rules::winnerOf(board) < 0) {
            sendMove(winner, roomId, R"({"rnd":"0","uno":"0","x":"0","y":"0"})", false);
            auto rolled = ownEcho(winner, "\"x\"");
            ASSERT_TRUE(rolled) << "no roll echo after " << moves << " moves";
            rapidjson::Document roll;
            roll.Parse(rolled->text("ms").c_str());
            const int number = std::stoi(roll["rnd"].GetString());

            rules::MatchState next = board;
            const rules::RollEvaluation evaluation = rules::evaluateRollOnline(next, number);
            if (evaluation.movable.count == 1)
                rules::applyMove(next.positions, 0, evaluation.movable.dots[0], number);
            toMove = evaluation.passTurn ? rules::nextSeatInPlay(next.inPlay, 0) : 0;
            rules::applyTurnAnnouncement(next, 0, toMove);
            board = next;
            sendMove(winner, roomId, R"({"rnd":")" + std::to_string(number) + R"(","rx":"2.012"})",
                     evaluation.passTurn);
            ASSERT_TRUE(ownEcho(winner, "\"rx\""));
            if (evaluation.movable.count >= 2) {
                const rules::MovableDots movable = rules::movableDots(board.positions, 0, number);
                const int dot = movable.dots[0];
                rules::MatchState picked = board;
                const bool pass = rules::pickPassFlag(picked, dot, number);
                rules::applyMove(picked.positions, 0, dot, number);
                toMove = pass ? rules::nextSeatInPlay(picked.inPlay, 0) : 0;
                rules::applyTurnAnnouncement(picked, 0, toMove);
                board = picked;
                sendMove(winner, roomId, R"({"TP":")" + std::to_string(dot) + R"("})", pass);
                ASSERT_TRUE(ownEcho(winner, "\"TP\""));
            }
            ++moves;
        }
    }
    ASSERT_EQ(rules::winnerOf(board), 0) << "no winner after " << moves << " turns";
    // Gone at once: the room hears "RU" while the game still shows the last walk.
    winner.close();

    expectEnded(stays, 900s);
    const std::string record = readWhole(stays.path("result.txt"));
    EXPECT_EQ(recordValue(record, "local"), "1") << record;
    EXPECT_EQ(recordValue(record, "seat 0"), "in 58 58 58 58") << record;
    EXPECT_EQ(recordValue(record, "winner"), "0") << record;
    EXPECT_EQ(recordValue(record, "title").rfind("Quickest", 0), 0u) << record;
    EXPECT_EQ(awaitLedgerLines(winner.userId, "win", 1).count, 1);
}

}  // namespace
