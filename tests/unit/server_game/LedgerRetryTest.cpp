#include <gtest/gtest.h>

#include <mutex>

#include "MatchDriver.h"
#include "server/log/Log.h"

namespace server::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Lines of the server's log while it lives.
struct CapturedLog {
    CapturedLog() {
        setLogOutput([this](std::string_view line) {
            std::lock_guard lock(mutex);
            lines.emplace_back(line);
        });
    }
    ~CapturedLog() { setLogOutput({}); }
    bool has(const std::string& a, const std::string& b) {
        std::lock_guard lock(mutex);
        for (const std::string& line : lines) {
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        }
        return false;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

// Two players whose match is under way; the second one leaves while the store cannot write.
struct FailedPayout {
    Harness h;
    Table t = startedTable(h, 2);
    std::int64_t afterFee = 0;
    FailedPayout() {
        passEveryFirstTurn(h, 2);
        afterFee = h.store.accounts.at(t.ids[0]).figures.coins;
        h.store.failWrites = true;
        h.sendText(t.connections[1], "RU", roomData(t.roomId));
    }
    bool potOpen() const { return h.store.pots.begin()->second.open; }
};

// A full disk must not cost a winner its win: the payout waits and is tried again until the
// store takes it; meanwhile no new match opens a pot, and the winner is shown the win.
TEST(LedgerRetry, APayoutTheStoreCannotWriteIsTriedAgainUntilItIs) {
    FailedPayout f;
    Harness& h = f.h;
    EXPECT_TRUE(f.potOpen());
    EXPECT_EQ(h.service->counters().ledgerWaiting, 2u) << "the leaver's loss and the payout";
    h.sendText(f.t.connections[0], "GUI", R"({"uid":")" + f.t.ids[0] + R"("})");
    EXPECT_EQ(h.must(f.t.connections[0], "GUI").number("coins"), f.afterFee + 190);

    // Another table cannot start while the payout waits, even with the store writing again
    // (the retry is not due yet).
    h.store.failWrites = false;
    const ConnectionId c = h.signUp("other-0", nullptr);
    const ConnectionId d = h.signUp("other-1", nullptr);
    h.sendText(c, "JR", quickMatchData(2, "100", "20000"));
    const std::string roomId = h.must(c, "JR").text("_id");
    h.sendText(d, "JR", quickMatchData(2, "100", "20000"));
    h.sendText(c, "STARTGAME", roomData(roomId, R"("isUser":"false","sf":"1")"));
    EXPECT_TRUE(h.must(c, "STARTGAME").err);
    h.store.failWrites = true;

    h.advance(seconds(5));  // tries that fail again, each after a longer wait
    EXPECT_TRUE(f.potOpen());
    h.store.failWrites = false;
    h.advance(seconds(30));
    EXPECT_FALSE(f.potOpen());
    EXPECT_EQ(h.store.accounts.at(f.t.ids[0]).figures.coins, f.afterFee + 190);
    EXPECT_EQ(h.store.accounts.at(f.t.ids[0]).figures.totalWin, 1);
    EXPECT_EQ(h.service->counters().ledgerWaiting, 0u);
    h.clear();
    h.sendText(c, "STARTGAME", roomData(roomId, R"("isUser":"false","sf":"1")"));
    EXPECT_FALSE(h.must(c, "STARTGAME").err) << "matches start again";
}

// Changes that settle pots keep their order while they wait: a payout handed in after a
// failed one is written after it, even though the store could have taken it at once.
TEST(LedgerRetry, WaitingChangesAreWrittenInTheirOrder) {
    Harness h;
    Tables t = tablesOfTwo(h, 2, "order-");
    for (std::size_t table = 0; table < t.rooms.size(); ++table)
        h.sendText(t.connections[2 * table], "STARTGAME",
                   roomData(t.rooms[table], R"("isUser":"false","sf":"1")"));
    h.advance(seconds(h.settings.timeToStartSeconds));
    passEveryFirstTurn(h, 2);
    h.store.failWrites = true;
    h.sendText(t.connections[1], "RU", roomData(t.rooms[0]));
    h.store.failWrites = false;
    h.sendText(t.connections[3], "RU", roomData(t.rooms[1]));
    EXPECT_TRUE(h.store.closedPots.empty()) << "the second waits behind the first";
    h.advance(seconds(1));
    ASSERT_EQ(h.store.closedPots.size(), 2u);
    EXPECT_EQ(h.store.pots.at(h.store.closedPots[0]).players.front(), t.ids[0]);
    EXPECT_EQ(h.store.pots.at(h.store.closedPots[1]).players.front(), t.ids[2]);
    for (int winner : {0, 2}) EXPECT_EQ(h.store.accounts.at(t.ids[winner]).figures.totalWin, 1);
}

// At the stop, what still cannot be written is reported whole in the log, not dropped
// without a word.
TEST(LedgerRetry, WhatIsStillNotWrittenAtTheStopIsReported) {
    CapturedLog log;
    FailedPayout f;
    bool stopped = false;
    f.h.service->stop([&] { stopped = true; });
    f.h.settle();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(f.potOpen());
    EXPECT_TRUE(log.has("payout not stored at the stop", f.t.ids[0] + " wins 190"));
}

}  // namespace
}  // namespace server::testing
