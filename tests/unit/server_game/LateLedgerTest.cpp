#include <gtest/gtest.h>

#include "QueuedStore.h"
#include "RoomRequests.h"

namespace server::testing {
namespace {

// A harness whose store commits only when the test says so.
struct QueuedHarness {
    std::unique_ptr<QueuedStore> queued;
    Harness h{testSettings(), [this](MemoryStore& inner) -> Store& {
                  queued = std::make_unique<QueuedStore>(inner);
                  return *queued;
              }};
    void commitOne() {
        queued->commitOne();
        h.settle();
    }
    void commitAll() {
        queued->commitAll();
        h.settle();
    }
    std::int64_t shownCoins(ConnectionId asker, const std::string& id) {
        h.sendText(asker, "GUI", R"({"uid":")" + id + R"("})");
        return static_cast<std::int64_t>(h.must(asker, "GUI").number("coins"));
    }
};

std::string rematchAsk(const std::string& roomId) {
    return roomData(roomId, R"("msg":"true","oper":"Reply","receiverId":"","type":"NORMAL")");
}

// The first match's fees are answered only after its players left it, the room filled again
// and a rematch was started: that answer, good or bad, is not the rematch's.
TEST(LateFees, AnAnswerForAnEndedMatchLeavesTheRematchAlone) {
    for (const bool firstFails : {false, true}) {
        SCOPED_TRACE(firstFails ? "the first match's fees failed" : "they were taken");
        QueuedHarness q;
        Harness& h = q.h;
        std::vector<std::string> ids;
        std::string roomId;
        const std::vector<ConnectionId> first = fullTable(h, 3, &ids, &roomId);
        std::string dId, eId;
        const ConnectionId d = h.signUp("device-d", &dId, "D");
        const ConnectionId e = h.signUp("device-e", &eId, "E");
        const std::int64_t dCoins = h.store.accounts.at(dId).figures.coins;

        q.queued->queueing = true;
        if (firstFails) q.queued->failNext();
        h.sendText(first[0], "STARTGAME", roomData(roomId, R"("isUser":"false","sf":"1")"));
        h.sendText(first[2], "RU", roomData(roomId));
        h.sendText(first[1], "RU", roomData(roomId));  // the first player is left: it ends
        for (ConnectionId joiner : {d, e}) {
            h.sendText(joiner, "JRB", R"({"isSubscribe":"true","roomId":")" + roomId + R"("})");
            ASSERT_FALSE(h.must(joiner, "JRB").err);
        }
        for (ConnectionId player : {first[0], d, e})
            h.sendText(player, "SENDOPER", rematchAsk(roomId));
        h.clear();
        h.sendText(first[0], "STARTGAME", roomData(roomId, R"("isUser":"false","sf":"1")"));

        q.commitOne();  // the first match's fees
        EXPECT_TRUE(h.to(d, "GS").empty()) << "the rematch's own fees are not taken yet";
        EXPECT_TRUE(h.to(first[0], "STARTGAME").empty());

        q.commitAll();
        EXPECT_EQ(h.to(d, "GS").size(), 1u);
        EXPECT_FALSE(h.must(first[0], "STARTGAME").err);
        h.advance(std::chrono::seconds(h.settings.timeToStartSeconds));
        EXPECT_EQ(h.must(e, "PT").number("cturn"), 1) << "the rematch is played";
        EXPECT_EQ(h.store.accounts.at(dId).figures.coins, dCoins - 100);
        EXPECT_EQ(q.shownCoins(first[0], ids[0]), h.store.accounts.at(ids[0]).figures.coins);
    }
}

// Fees that could not be taken leave the rematch as asked for: the start may simply be tried
// again.
TEST(LateFees, ARematchWhoseFeesFailedStartsOnTheNextTry) {
    Harness h;
    std::string roomId;
    const std::vector<ConnectionId> c = fullTable(h, 2, nullptr, &roomId);
    h.sendText(c[0], "STARTGAME", roomData(roomId, R"("isUser":"false","sf":"1")"));
    h.sendText(c[1], "RU", roomData(roomId));  // the match ends with the first player's win
    const ConnectionId d = h.signUp("device-d");
    h.sendText(d, "JRB", R"({"isSubscribe":"true","roomId":")" + roomId + R"("})");
    for (ConnectionId player : {c[0], d}) h.sendText(player, "SENDOPER", rematchAsk(roomId));

    h.store.failWrites = true;
    h.sendText(c[0], "STARTGAME", roomData(roomId, R"("isUser":"false","sf":"1")"));
    EXPECT_TRUE(h.must(c[0], "STARTGAME").err);
    h.store.failWrites = false;
    h.clear();
    h.sendText(d, "STARTGAME", roomData(roomId, R"("isUser":"false","sf":"1")"));
    EXPECT_FALSE(h.must(d, "STARTGAME").err);
    EXPECT_EQ(h.to(c[0], "GS").size(), 1u);
}

// A player who leaves while the fees are still on their way never saw the match begin: its fee
// comes back and no loss is counted. With one player left, the match is called off.
TEST(LateFees, WhoLeavesBeforeTheFeesAreTakenGetsItsFeeBack) {
    for (const int players : {3, 2}) {
        SCOPED_TRACE(std::to_string(players) + " players");
        QueuedHarness q;
        Harness& h = q.h;
        std::vector<std::string> ids;
        std::string roomId;
        const std::vector<ConnectionId> c = fullTable(h, players, &ids, &roomId);
        auto figures = [&](int player) { return h.store.accounts.at(ids[player]).figures; };
        const std::int64_t coins = figures(0).coins;
        const std::int64_t inPlay = h.store.coinsInPlay();

        q.queued->queueing = true;
        h.sendText(c[0], "STARTGAME", roomData(roomId, R"("isUser":"false","sf":"1")"));
        h.sendText(c[players - 1], "RU", roomData(roomId));
        q.commitAll();
        EXPECT_EQ(figures(players - 1).coins, coins);
        EXPECT_EQ(figures(players - 1).totalLose, 0);
        if (players == 2) {
            EXPECT_TRUE(h.to(c[0], "GS").empty());
            EXPECT_EQ(figures(0).coins, coins);
            EXPECT_EQ(figures(0).totalWin, 0);
        } else {
            EXPECT_EQ(h.to(c[0], "GS").size(), 1u);
            h.advance(std::chrono::seconds(h.settings.timeToStartSeconds));
            passEveryFirstTurn(h, 2);
            h.sendText(c[1], "RU", roomData(roomId));  // this one leaves the running match
            q.commitAll();
            EXPECT_EQ(figures(0).coins, coins - 100 + 190) << "the prize of a fee both paid";
            EXPECT_EQ(figures(1).totalLose, 1);
        }
        for (const auto& [id, pot] : h.store.pots) EXPECT_FALSE(pot.open) << id;
        EXPECT_EQ(h.store.coinsInPlay(), inPlay);
        EXPECT_EQ(q.shownCoins(c[0], ids[0]), figures(0).coins);
    }
}

TEST(LateFees, ACalledOffMatchKeepsNoAwaySeat) {
    QueuedHarness q;
    Harness& h = q.h;
    std::vector<std::string> ids;
    std::string roomId;
    const std::vector<ConnectionId> c = fullTable(h, 2, &ids, &roomId);
    const std::int64_t coins = h.store.accounts.at(ids[0]).figures.coins;
    q.queued->queueing = true;
    h.sendText(c[0], "STARTGAME", roomData(roomId, R"("isUser":"false","sf":"1")"));
    h.disconnect(c[0]);  // its seat waits for it
    h.sendText(c[1], "RU", roomData(roomId));
    q.commitAll();
    EXPECT_EQ(h.service->counters().rooms, 0u) << "nothing was left to come back to";
    EXPECT_EQ(h.store.accounts.at(ids[0]).figures.coins, coins);
}

// A change that failed makes the figures be read back from the store; a read made while other
// changes still wait in line would miss them and show the account poorer than it is.
TEST(ReadBack, WaitsForTheChangesQueuedBehindTheFailedOne) {
    QueuedHarness q;
    Harness& h = q.h;
    std::string id;
    const ConnectionId c = h.signUp("device-1", &id, "Asha");
    const std::int64_t coins = h.store.accounts.at(id).figures.coins;

    q.queued->queueing = true;
    q.queued->failNext();
    h.sendText(c, "UUI", R"({"fields":{"uname":"Bela"}})");
    h.sendText(
        c, "UUI",
        R"({"fields":{"coins":)" + std::to_string(coins + h.settings.videoBonusCoins) + "}}");
    q.commitOne();  // the name fails while the video bonus waits
    q.commitAll();
    h.sendText(c, "GUI", R"({"uid":")" + id + R"("})");
    const Received shown = h.must(c, "GUI");
    EXPECT_EQ(shown.number("coins"), coins + h.settings.videoBonusCoins);
    EXPECT_EQ(shown.text("uname"), "Asha") << "the failed name is not shown";
    EXPECT_EQ(h.store.accounts.at(id).figures.coins, coins + h.settings.videoBonusCoins);
}

}  // namespace
}  // namespace server::testing
