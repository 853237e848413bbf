// A seat whose connection is lost in a running match: away for the grace time, then back or
// gone.
#include <gtest/gtest.h>

#include "MatchDriver.h"

namespace server::testing {
namespace {

using std::chrono::milliseconds;

const picojson::array& seatsOf(const Received& rejoin) {
    return rejoin.object().at("seats").get<picojson::array>();
}

TEST(AwaySeat, KeepsItsPlaceTimesOutAndComesBackWithTheRefereesBoard) {
    Harness h;
    Table t = startedTable(h, 2);
    ASSERT_TRUE(playOneRoll(h, t));
    ASSERT_TRUE(playOneRoll(h, t));
    // Seat 2 rolls when its turn comes, then its connection drops before it evaluates.
    while (t.board.turn != 1) ASSERT_TRUE(playOneRoll(h, t));
    h.clear();
    h.sendText(t.connections[1], "SM", moveData(t, 1, rollMove(1), false));
    ASSERT_TRUE(h.last(t.connections[0], "PT").has_value());
    h.disconnect(t.connections[1]);

    const Received away = h.must(t.connections[0], "AWAY");
    EXPECT_EQ(away.number("sno"), 2);
    EXPECT_EQ(away.text("id"), t.ids[1]);
    EXPECT_EQ(away.number("away"), 1);
    EXPECT_TRUE(h.to(t.connections[0], "RU").empty()) << "the seat is kept";
    EXPECT_EQ(h.store.accounts.at(t.ids[1]).figures.totalLose, 0);

    // Its turn runs out on the clock like any other.
    h.advance(milliseconds(30000));
    const Received timeOut = h.must(t.connections[0], "PT");
    EXPECT_EQ(timeOut.text("ms"), "");
    EXPECT_EQ(timeOut.number("cturn"), 2);
    EXPECT_EQ(timeOut.number("nturn"), 1);
    t.board.turn = 0;
    t.board.sixCount = 0;
    t.board.triesLeft = 2;

    // Seat 1 plays on, then seat 2 signs up again from the same device.
    ASSERT_TRUE(playOneRoll(h, t));
    h.clear();
    std::string id;
    const ConnectionId back = h.signUp("device-1", &id);
    ASSERT_EQ(id, t.ids[1]);
    const Received rejoin = h.must(back, "REJOIN");
    EXPECT_EQ(rejoin.text("roomId"), t.roomId);
    EXPECT_EQ(rejoin.number("sno"), 2);
    EXPECT_EQ(rejoin.number("gs"), 1);
    EXPECT_EQ(rejoin.number("turn"), t.board.turn + 1);
    EXPECT_EQ(rejoin.text("phase"), "roll");
    EXPECT_EQ(rejoin.number("pot"), 200);
    EXPECT_EQ(rejoin.object().at("room").get("_id").get<std::string>(), t.roomId);
    for (int seat = 0; seat < 2; ++seat) {
        const picojson::value& entry = seatsOf(rejoin)[seat];
        EXPECT_EQ(entry.get("id").get<std::string>(), t.ids[seat]);
        const picojson::array& dots = entry.get("dots").get<picojson::array>();
        for (int dot = 0; dot < 4; ++dot) {
            EXPECT_EQ(dots[dot].get<double>(), t.board.positions[seat][dot])
                << "seat " << seat << " dot " << dot;
        }
    }
    EXPECT_EQ(seatsOf(rejoin)[2].get("id").get<std::string>(), "");
    const Received backPush = h.must(t.connections[0], "AWAY");
    EXPECT_EQ(backPush.number("away"), 0);
    EXPECT_EQ(backPush.number("sno"), 2);

    // The new connection plays the seat; the old one is nobody.
    t.connections[1] = back;
    while (t.board.turn != 1) ASSERT_TRUE(playOneRoll(h, t));
    ASSERT_TRUE(playOneRoll(h, t)) << "the rejoined seat's moves are accepted";
    EXPECT_GE(playToTheEnd(h, t), 0);
    EXPECT_EQ(h.store.accounts.at(t.ids[1]).figures.totalMatch, 1);
    EXPECT_EQ(h.store.accounts.at(t.ids[0]).figures.totalWin +
                  h.store.accounts.at(t.ids[1]).figures.totalWin,
              1);
}

TEST(AwaySeat, ComingBackMidRollCarriesTheServersNumberToEvaluate) {
    Harness h;
    Table t = startedTable(h, 2);
    h.clear();
    h.sendText(t.connections[0], "SM", moveData(t, 0, rollMove(0), false));
    const int number = echoNumber(h.must(t.connections[1], "PT"));
    h.disconnect(t.connections[0]);
    h.advance(milliseconds(5000));
    const ConnectionId back = h.signUp("device-0");
    const Received rejoin = h.must(back, "REJOIN");
    EXPECT_EQ(rejoin.text("phase"), "evaluate");
    EXPECT_EQ(rejoin.number("dice"), number);
    EXPECT_EQ(rejoin.number("turn"), 1);
    EXPECT_GE(rejoin.number("rt"), 5000);
    EXPECT_LT(rejoin.number("rt"), 30000);
    // It finishes the roll it made before the drop.
    t.connections[0] = back;
    const rules::RollEvaluation evaluation = rules::evaluateRollOnline(t.board, number);
    h.clear();
    h.sendText(back, "SM",
               moveData(t, 0, R"({"rnd":")" + std::to_string(number) + R"(","rx":"2.0"})",
                        evaluation.passTurn));
    EXPECT_TRUE(h.last(t.connections[1], "PT").has_value());
}

TEST(AwaySeat, AfterTheGraceTheSeatLeavesAsADropAndTheOtherPlayerWins) {
    Harness h;
    Table t = startedTable(h, 2);
    passEveryFirstTurn(h, 2);
    const std::int64_t total = h.store.coinsInPlay();
    const std::int64_t coins = h.store.accounts.at(t.ids[0]).figures.coins;
    h.disconnect(t.connections[1]);
    h.advance(milliseconds(h.settings.seatGraceMs - 1));
    EXPECT_TRUE(h.to(t.connections[0], "RU").empty());
    h.advance(milliseconds(1));
    const Received left = h.must(t.connections[0], "RU");
    EXPECT_EQ(left.number("sno"), 2);
    EXPECT_EQ(h.store.accounts.at(t.ids[0]).figures.coins, coins + 190);
    EXPECT_EQ(h.store.accounts.at(t.ids[1]).figures.totalLose, 1);
    EXPECT_EQ(h.store.coinsInPlay(), total);
    // Too late: signing up again finds no match to take back.
    h.clear();
    const ConnectionId late = h.signUp("device-1");
    EXPECT_TRUE(h.to(late, "REJOIN").empty());
}

TEST(AwaySeat, AMatchThatEndsMeanwhileLetsTheAwaySeatGo) {
    Harness h;
    Table t = startedTable(h, 3);
    passEveryFirstTurn(h, 3);
    h.disconnect(t.connections[2]);
    h.sendText(t.connections[1], "RU", roomData(t.roomId));
    // Two left in the match, one away; the away seat is still a player, so no winner yet.
    EXPECT_EQ(h.service->counters().matchesRunning, 1u);
    h.sendText(t.connections[0], "RU", roomData(t.roomId));
    // Only the away seat is left: it wins, and then leaves the room, which goes.
    EXPECT_EQ(h.service->counters().matchesRunning, 0u);
    EXPECT_EQ(h.store.accounts.at(t.ids[2]).figures.totalWin, 1);
    EXPECT_EQ(h.service->counters().rooms, 0u);
}

TEST(AwaySeat, TakenOverByANewConnectionBeforeTheOldOneIsFoundDead) {
    Harness h;
    Table t = startedTable(h, 2);
    h.clear();
    // The phone's network changed: the server still holds the old connection.
    const ConnectionId fresh = h.signUp("device-1");
    EXPECT_EQ(h.to(t.connections[1], "LOGIN_ALERT").size(), 1u);
    EXPECT_TRUE(h.to(t.connections[0], "RU").empty());
    const Received rejoin = h.must(fresh, "REJOIN");
    EXPECT_EQ(rejoin.number("sno"), 2);
    h.advance(milliseconds(h.settings.loginAlertGraceMs));
    h.disconnect(t.connections[1]);  // the old connection closing changes nothing
    EXPECT_TRUE(h.to(t.connections[0], "RU").empty());
    EXPECT_EQ(h.service->counters().matchesRunning, 1u);
}

// Where a lost connection leaves at once, as before.
TEST(AwaySeat, OnlyASeatInARunningMatchIsKept) {
    struct Case {
        const char* what;
        int graceMs;
        bool start;
    };
    for (const Case c :
         {Case{"a room still waiting", 60000, false}, Case{"no grace configured", 0, true}}) {
        SCOPED_TRACE(c.what);
        GameSettings settings = testSettings();
        settings.seatGraceMs = c.graceMs;
        Harness h(settings);
        std::vector<std::string> ids;
        std::string roomId;
        std::vector<ConnectionId> connections = fullTable(h, 2, &ids, &roomId);
        if (c.start) {
            h.sendText(connections[0], "STARTGAME",
                       roomData(roomId, R"("isUser":"false","sf":"1")"));
            h.advance(std::chrono::seconds(h.settings.timeToStartSeconds));
        }
        h.clear();
        h.disconnect(connections[1]);
        EXPECT_EQ(h.must(connections[0], "RU").number("sno"), 2);
        EXPECT_TRUE(h.to(connections[0], "AWAY").empty());
    }
}

}  // namespace
}  // namespace server::testing
