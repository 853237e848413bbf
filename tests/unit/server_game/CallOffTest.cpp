#include <gtest/gtest.h>

#include "MatchDriver.h"

namespace server::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

std::string startData(const std::string& roomId) {
    return roomData(roomId, R"("isUser":"false","sf":"1")");
}

// The position of the first event `code` among those sent to `c`, or -1.
int firstIndex(const Harness& h, ConnectionId c, const std::string& code) {
    const std::vector<Received> all = h.to(c);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].code == code) return static_cast<int>(i);
    }
    return -1;
}

// A match left before every seat has had its first turn pays nobody: every fee goes back and
// the one who stays hears "CALLOFF" before the leave that ends it. Once every seat has had its
// first turn, the last one left wins the pot as before.
TEST(CallOff, ALeaveBeforeEverySeatHadItsFirstTurnReturnsEveryFee) {
    struct Case {
        const char* what;
        int players;
        bool countdownOver;      // the first turn was announced
        int turnsRunOut;         // first turns that ran out before the last leave
        std::vector<int> early;  // who leaves right at the start; seat 2 leaves last
        bool calledOff;
    };
    const std::vector<Case> cases = {
        {"two, the other leaves in the countdown", 2, false, 0, {}, true},
        {"two, the other leaves in its own first turn", 2, true, 1, {}, true},
        {"four, one left before its turn, the rest after theirs", 4, true, 0, {3}, true},
        {"two, both first turns over", 2, true, 2, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        std::vector<std::string> ids;
        std::string roomId;
        const std::vector<ConnectionId> seats = fullTable(h, c.players, &ids, &roomId);
        std::vector<std::int64_t> before;
        for (const std::string& id : ids) before.push_back(h.store.accounts.at(id).figures.coins);
        const std::int64_t inPlay = h.store.coinsInPlay();

        h.sendText(seats[0], "STARTGAME", startData(roomId));
        if (c.countdownOver) h.advance(seconds(h.settings.timeToStartSeconds));
        for (int leaver : c.early) h.sendText(seats[leaver], "RU", roomData(roomId));
        // The four-seat table plays on without the one who left; its other seats have their
        // turns, then leave until one is left.
        if (c.players == 4) {
            passEveryFirstTurn(h, 3);
            EXPECT_EQ(h.service->counters().matchesRunning, 1u);
            h.sendText(seats[2], "RU", roomData(roomId));
        }
        passEveryFirstTurn(h, c.turnsRunOut);
        h.clear();
        h.sendText(seats[1], "RU", roomData(roomId));

        EXPECT_EQ(h.service->counters().matchesRunning, 0u);
        EXPECT_EQ(h.store.coinsInPlay(), inPlay);
        for (const auto& [id, pot] : h.store.pots) EXPECT_FALSE(pot.open);
        const int callOff = firstIndex(h, seats[0], "CALLOFF");
        if (!c.calledOff) {
            EXPECT_EQ(callOff, -1);
            EXPECT_EQ(h.store.accounts.at(ids[0]).figures.coins, before[0] - 100 + 190)
                << "the prize";
            EXPECT_EQ(h.store.accounts.at(ids[0]).figures.totalWin, 1);
            continue;
        }
        ASSERT_GE(callOff, 0);
        EXPECT_LT(callOff, firstIndex(h, seats[0], "RU")) << "told before the leave";
        const Received told = h.must(seats[0], "CALLOFF");
        EXPECT_EQ(told.text("roomId"), roomId);
        EXPECT_EQ(told.number("fee"), 100);
        for (std::size_t p = 0; p < ids.size(); ++p) {
            const AccountFigures& f = h.store.accounts.at(ids[p]).figures;
            EXPECT_EQ(f.coins, before[p]) << "player " << p << " has its fee back";
            EXPECT_EQ(f.totalWin, 0) << "player " << p;
        }
        EXPECT_EQ(h.store.accounts.at(ids[0]).figures.totalLose, 0) << "the stayer lost nothing";
        h.sendText(seats[0], "GUI", R"({"uid":")" + ids[0] + R"("})");
        EXPECT_EQ(h.must(seats[0], "GUI").number("coins"), before[0]);
    }
}

// Throwaway accounts that each open a table with one account, start and leave move nothing to
// it: every fee of every match goes back.
TEST(CallOff, ThrowawayTablesFunnelNothing) {
    Harness h;
    std::string keeperId;
    const ConnectionId keeper = h.signUp("keeper", &keeperId);
    const std::int64_t start = h.store.accounts.at(keeperId).figures.coins;
    for (int round = 0; round < 5; ++round) {
        const ConnectionId throwaway = h.signUp("throwaway-" + std::to_string(round));
        const std::int64_t inPlay = h.store.coinsInPlay();
        h.sendText(throwaway, "CR", createRoomData());
        const Received created = h.must(throwaway, "CR");
        h.sendText(keeper, "JRB",
                   R"({"isSubscribe":"true","room_code":")" + created.text("room_code") + "\"}");
        ASSERT_FALSE(h.must(keeper, "JRB").err);
        h.sendText(throwaway, "STARTGAME", startData(created.text("_id")));
        h.advance(seconds(h.settings.timeToStartSeconds));
        h.sendText(throwaway, "RU", roomData(created.text("_id")));
        h.sendText(keeper, "RU", roomData(created.text("_id")));
        EXPECT_EQ(h.store.coinsInPlay(), inPlay);
        h.clear();
    }
    EXPECT_EQ(h.store.accounts.at(keeperId).figures.coins, start);
    EXPECT_EQ(h.store.accounts.at(keeperId).figures.totalWin, 0);
}

// A throwaway that drops its connection instead of leaving gains nothing by waiting out the
// seat grace: the turns that ran out while it was away were not its to have.
TEST(CallOff, TurnsThatRunOutWhileASeatIsAwayAreNotItsFirstTurn) {
    Harness h;
    Table t = startedTable(h, 2);
    const std::int64_t coins = h.store.accounts.at(t.ids[0]).figures.coins + 100;
    h.disconnect(t.connections[1]);
    h.advance(milliseconds(h.settings.seatGraceMs));  // two turns of 30 s run out meanwhile
    EXPECT_EQ(h.service->counters().matchesRunning, 0u);
    EXPECT_EQ(h.store.accounts.at(t.ids[0]).figures.coins, coins) << "its fee back, no pot";
    EXPECT_EQ(h.store.accounts.at(t.ids[0]).figures.totalWin, 0);
    EXPECT_TRUE(h.last(t.connections[0], "CALLOFF").has_value());
}

// A stop is not a leave: the matches running when the service stops are refunded, whatever the
// seat grace, however far they got, and the closing connections afterwards pay nobody.
TEST(Stopping, RefundsEveryRunningMatchWhateverTheGrace) {
    for (const int graceMs : {0, 60000}) {
        SCOPED_TRACE("seat grace " + std::to_string(graceMs) + " ms");
        GameSettings settings = testSettings();
        settings.seatGraceMs = graceMs;
        Harness h(settings);
        Tables t = tablesOfTwo(h, 2, "stop-");
        const std::int64_t inPlay = h.store.coinsInPlay();
        for (std::size_t table = 0; table < t.rooms.size(); ++table)
            h.sendText(t.connections[2 * table], "STARTGAME", startData(t.rooms[table]));
        h.advance(seconds(h.settings.timeToStartSeconds));
        passEveryFirstTurn(h, 2);  // under way: a leave now would pay the other
        ASSERT_EQ(h.service->counters().matchesRunning, 2u);
        std::vector<std::int64_t> before;
        for (const std::string& id : t.ids) before.push_back(h.store.accounts.at(id).figures.coins);

        bool stopped = false;
        h.service->stop([&] { stopped = true; });
        h.settle();
        for (ConnectionId c : t.connections) h.disconnect(c);  // the transport closes them
        EXPECT_TRUE(stopped);
        EXPECT_EQ(h.service->counters().matchesRunning, 0u);
        EXPECT_EQ(h.store.coinsInPlay(), inPlay);
        for (std::size_t p = 0; p < t.ids.size(); ++p) {
            EXPECT_EQ(h.store.accounts.at(t.ids[p]).figures.coins, before[p] + 100);
            EXPECT_EQ(h.store.accounts.at(t.ids[p]).figures.totalWin, 0);
        }
        for (const auto& [id, pot] : h.store.pots) EXPECT_FALSE(pot.open);
        for (ConnectionId c : t.connections)
            EXPECT_EQ(h.must(c, "CALLOFF").text("why"), "the server stops");
    }
}

}  // namespace
}  // namespace server::testing
