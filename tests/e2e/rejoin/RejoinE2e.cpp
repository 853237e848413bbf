#include "RejoinE2e.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "EventWait.h"
#include "LedgerFile.h"

namespace rejoin::e2e {

namespace {

using namespace std::chrono_literals;

// Fees of 10: the first of the test economy's tables.
constexpr long long kFee = 10;

std::string playMembers(int graceMs, int turnMs) {
    // The game asks for 30 s turns: a shorter range makes the server use its own default.
    return R"("seat_grace_ms": )" + std::to_string(graceMs) + R"(, "turn_ms_min": 100, )" +
           R"("turn_ms_max": )" + std::to_string(turnMs) + R"(, "turn_ms_default": )" +
           std::to_string(turnMs);
}

}  // namespace

RejoinTest::RejoinTest(int graceMs, int turnMs) : GameTest(playMembers(graceMs, turnMs)) {}

void RejoinTest::kill(GameProcess& game) {
    // Its destructor sends SIGKILL and reaps it; its folder (and device id) stays.
    games.erase(std::remove_if(games.begin(), games.end(),
                               [&](const auto& held) { return held.get() == &game; }),
                games.end());
}

bool RejoinTest::serverLogged(const std::string& text) const {
    const auto until = std::chrono::steady_clock::now() + quadrazo::test::kEventWaitLimit;
    while (server.log().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

MatchRecord RejoinTest::resultOf(GameProcess& game, const std::string& file) const {
    MatchRecord result;
    result.record = awaitFile(game, file);
    result.winner = game::e2e::recordValue(result.record, "winner");
    result.local = game::e2e::recordValue(result.record, "local");
    return result;
}

void RejoinTest::expectPaidOut(const std::string& winnerId, const std::string& loserId) {
    ASSERT_FALSE(winnerId.empty());
    ASSERT_FALSE(loserId.empty());
    const std::string db = server.databasePath();
    // The payout is committed after the result went out: wait for it, bounded.
    const auto until = std::chrono::steady_clock::now() + quadrazo::test::kEventWaitLimit;
    std::optional<server::e2e::AccountRow> winner, loser;
    for (;;) {
        winner = server::e2e::readAccount(db, winnerId);
        loser = server::e2e::readAccount(db, loserId);
        if (winner && loser && winner->totalWin == 1 && loser->totalLose == 1) break;
        if (std::chrono::steady_clock::now() > until) break;
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(winner && loser);
    EXPECT_EQ(winner->totalWin, 1);
    EXPECT_EQ(winner->totalLose, 0);
    EXPECT_EQ(loser->totalLose, 1);
    EXPECT_EQ(loser->totalWin, 0);
    // Both started alike (coins and the day's bonus): the pot of two fees is the difference.
    EXPECT_EQ(winner->coins - loser->coins, 2 * kFee);
    for (const std::string* id : {&winnerId, &loserId}) {
        const Lines fees = ledgerLines(*id, "fee");
        EXPECT_EQ(fees.count, 1) << "one fee for " << *id << ", however often it came back";
    }
    const server::e2e::CoinCensus census = server::e2e::readCensus(db);
    EXPECT_TRUE(census.ledgerMatchesAccounts);
    EXPECT_EQ(census.openPots, 0);
    EXPECT_EQ(census.accounts + census.openPots + census.kept, census.issued);
}

std::string signInAgain() { return "await-scene 1 60\nadvance 1\ntap-node PlayAsGuest\n"; }

std::string playToTheEnd(GameProcess& game) {
    return "autoplay 1500\n" + game::e2e::recordMatch(game, "result.txt") +
           game::e2e::awaitScript(game, "leave.txt");
}

}  // namespace rejoin::e2e
