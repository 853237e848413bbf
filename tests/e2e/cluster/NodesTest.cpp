#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "../server/E2eSupport.h"
#include "BackingServers.h"
#include "PgLedger.h"

namespace server::e2e {
namespace {

// Two quadrazo-server nodes sharing one real PostgreSQL database.
class TwoNodes : public ::testing::Test {
  protected:
    // The order matters: the node configuration embeds the connection string, so the database has
    // to exist before the processes are described, and both are described before either starts.
    void SetUp() override {
        ASSERT_TRUE(postgres.start()) << postgres.problem();
        conninfo = postgres.createDatabase("game");
        ASSERT_FALSE(conninfo.empty()) << postgres.problem();
        for (const char* name : {"a", "b"}) {
            // The last argument replaces the storage settings, pointing both nodes at the same
            // conninfo; the node name is the one setting in which they differ.
            nodes.push_back(std::make_unique<ServerProcess>(
                kFastPlay + ",\n  \"cluster\": {\"node\": \"" + name + "\"}", "",
                "\"engine\": \"postgresql\", \"postgresql\": {\"conninfo\": \"" + conninfo +
                    "\", \"readers\": 2}"));
        }
        for (auto& node : nodes) ASSERT_TRUE(node->start()) << node->log();
    }

    void TearDown() override {
        // Clients go first so that their connections are closed before the nodes are asked to
        // stop. PostgreSQL outlives both, since its destructor runs after TearDown.
        clients.clear();
        for (auto& node : nodes) {
            // A node that a test has killed and not restarted has no exit status to check, so it
            // is skipped here.
            if (node->running()) {
                EXPECT_EQ(node->stop(), 0) << node->log();
            }
            if (HasFailure()) std::cerr << "--- node log ---\n" << node->log();
        }
    }

    // The returned reference stays valid while more players are added: the vector may move its
    // unique_ptrs, but the clients they point to stay put. The port is read at each call, so a
    // player added after a restart reaches the restarted node.
    WireClient& player(int node, const std::string& device) {
        clients.push_back(std::make_unique<WireClient>(nodes[node]->port(), kCipherKey));
        WireClient& client = *clients.back();
        auto answer = client.signUp(device, "P-" + device, kAccessKey, "1.0");
        EXPECT_TRUE(answer && !answer->err) << "sign-up of " << device;
        return client;
    }

    // Bounded wait for the shared database to show `expected`.
    bool eventually(const std::string& sql, std::int64_t expected) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // A failed query gives -1, which simply counts as "not yet" and is tried again until the
        // deadline, as long as the expected value is not -1 itself.
        while (pgScalar(conninfo, sql) != expected) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Members are destroyed in reverse order, so clients and nodes are gone before the database
    // server they use.
    PostgresServer postgres;
    std::string conninfo;
    std::vector<std::unique_ptr<ServerProcess>> nodes;
    std::vector<std::unique_ptr<WireClient>> clients;
};

TEST_F(TwoNodes, OneAccountIsTheSameOnEveryNode) {
    WireClient& onA = player(0, "device-1");
    WireClient& onB = player(1, "device-1");
    EXPECT_EQ(onA.userId, onB.userId);
    WireClient& other = player(1, "device-2");
    // Node b is asked about an account first created through node a, so the answer has to agree
    // with the shared row.
    other.request("GUI", WireClient::Fields{{"uid", onA.userId}});
    auto info = other.waitFor("GUI");
    ASSERT_TRUE(info && !info->err);
    EXPECT_EQ(info->text("uname"), "P-device-1");
    EXPECT_EQ(info->number("coins"),
              pgScalar(conninfo, "SELECT coins FROM accounts WHERE device_id = 'device-1'"));
    // Three sign-ups but two devices: the second sign-up of device-1 must have found the existing
    // row.
    EXPECT_EQ(pgScalar(conninfo, "SELECT COUNT(*) FROM accounts"), 2);
}

// Node b dies outright while both nodes run a match: its players lose their connection, the
// match on node a goes on to its payout, and when b comes back the pot of its match goes back
// to the players; no coin is lost or made.
TEST_F(TwoNodes, ANodeKilledMidMatchLeavesTheLedgerWholeAndTheOtherNodePlaying) {
    WireClient& a1 = player(0, "a1");
    WireClient& a2 = player(0, "a2");
    WireClient& b1 = player(1, "b1");
    WireClient& b2 = player(1, "b2");
    const std::string roomA = tableForTwo(a1, a2, "100", 300);
    const std::string roomB = tableForTwo(b1, b2, "100", 30000);
    ASSERT_FALSE(roomA.empty());
    ASSERT_FALSE(roomB.empty());
    const std::string coinsOf = "SELECT coins FROM accounts WHERE device_id = ";
    const std::int64_t a1Coins = pgScalar(conninfo, coinsOf + "'a1'");
    const std::int64_t b1Coins = pgScalar(conninfo, coinsOf + "'b1'");
    a1.request("STARTGAME", WireClient::Fields{{"isUser", "true"}, {"roomId", roomA}, {"sf", "0"}});
    b1.request("STARTGAME", WireClient::Fields{{"isUser", "true"}, {"roomId", roomB}, {"sf", "0"}});
    for (WireClient* c : {&a1, &a2, &b1, &b2}) ASSERT_TRUE(c->waitFor("GS"));
    ASSERT_TRUE(eventually("SELECT COUNT(*) FROM pots WHERE state = 'open'", 2));

    nodes[1]->kill();
    EXPECT_TRUE(b1.waitClosed());
    EXPECT_TRUE(b2.waitClosed());
    PgCensus during = pgCensus(conninfo);
    EXPECT_TRUE(during.whole());
    EXPECT_EQ(during.openPots, 2);

    // Node a still plays: the leaver makes the other the winner, paid in full.
    ASSERT_TRUE(firstTurnsOver(a1));  // else the leave calls the match off
    a2.request("RU", WireClient::Fields{{"roomId", roomA}});
    ASSERT_TRUE(a1.waitFor("RU"));
    ASSERT_TRUE(eventually(coinsOf + "'a1'", a1Coins + 100));
    WireClient& late = player(0, "late");
    late.request("GUI", WireClient::Fields{{"uid", a1.userId}});
    auto info = late.waitFor("GUI");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->number("total_win"), 1);

    // Node b comes back and settles what it left open, and only that.
    ASSERT_TRUE(nodes[1]->start()) << nodes[1]->log();
    ASSERT_TRUE(eventually("SELECT COUNT(*) FROM pots WHERE state = 'open'", 0));
    PgCensus after = pgCensus(conninfo);
    EXPECT_TRUE(after.whole());
    EXPECT_EQ(pgScalar(conninfo, coinsOf + "'b1'"), b1Coins);
    // Refunded, the match node b lost is not counted as played.
    EXPECT_EQ(pgScalar(conninfo, "SELECT total_match FROM accounts WHERE device_id = 'b2'"), 0);
    WireClient& back = player(1, "b1");
    EXPECT_EQ(back.userId, b1.userId);
}

}  // namespace
}  // namespace server::e2e
