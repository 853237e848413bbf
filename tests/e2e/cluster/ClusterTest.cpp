#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <thread>

#include "../server/E2eSupport.h"
#include "BackingServers.h"
#include "PgLedger.h"
#include "protocol/Envelope.h"
#include "server/social/DevelopmentVerifier.h"

namespace server::e2e {
namespace {

// Two quadrazo-server nodes on one PostgreSQL database, meeting in one Redis. Short
// heartbeats so that a killed node is noticed soon.
class ClusterNodes : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(postgres.start()) << postgres.problem();
        ASSERT_TRUE(redis.start()) << redis.problem();
        conninfo = postgres.createDatabase("game");
        ASSERT_FALSE(conninfo.empty()) << postgres.problem();
        // Facebook sign-ups with development tokens; ann and bob are friends.
        ::setenv("QUADRAZO_DEVELOPMENT_SECRET", kSecret, 1);
        for (const char* name : {"a", "b"}) {
            nodes.push_back(std::make_unique<ServerProcess>(
                kFastPlay + ",\n  \"social\": {\"development_friends_file\": \"friends.txt\"}" +
                    ",\n  \"cluster\": {\"node\": \"" + name +
                    "\", \"redis_host\": \"127.0.0.1\", \"redis_port\": " +
                    std::to_string(redis.port()) +
                    ", \"heartbeat_ms\": 200, \"dead_after_ms\": 1000}",
                "",
                "\"engine\": \"postgresql\", \"postgresql\": {\"conninfo\": \"" + conninfo +
                    "\", \"readers\": 2}"));
        }
        for (auto& node : nodes) {
            std::ofstream(node->folder() / "friends.txt") << "fb-ann fb-bob\n";
            ASSERT_TRUE(node->start()) << node->log();
        }
    }

    void TearDown() override {
        clients.clear();
        for (auto& node : nodes) {
            if (node->running()) {
                EXPECT_EQ(node->stop(), 0) << node->log();
            }
            if (HasFailure()) std::cerr << "--- node log ---\n" << node->log();
        }
    }

    WireClient& facebookPlayer(int node, const std::string& facebookId) {
        clients.push_back(std::make_unique<WireClient>(nodes[node]->port(), kCipherKey));
        WireClient& client = *clients.back();
        client.request(
            "SIGNUP",
            WireClient::Fields{{"ak", kAccessKey},
                               {"det", "ANDROID"},
                               {"dids", protocol::sealEnvelope("device-" + facebookId, kCipherKey)},
                               {"email", facebookId + "@facebook.invalid"},
                               {"fbid", facebookId},
                               {"oft", DevelopmentVerifier::tokenFor(kSecret, facebookId)},
                               {"pushid", ""},
                               {"uname", "F-" + facebookId},
                               {"ut", "FACEBOOK"},
                               {"vno", "1.0"}});
        auto answer = client.waitFor("SIGNUP");
        EXPECT_TRUE(answer && !answer->err) << "Facebook sign-up of " << facebookId;
        if (answer && !answer->err) client.userId = answer->text("_id");
        return client;
    }

    static constexpr const char* kSecret = "cluster-development-secret";

    WireClient& player(int node, const std::string& device) {
        clients.push_back(std::make_unique<WireClient>(nodes[node]->port(), kCipherKey));
        WireClient& client = *clients.back();
        auto answer = client.signUp(device, "P-" + device, kAccessKey, "1.0");
        EXPECT_TRUE(answer && !answer->err) << "sign-up of " << device;
        return client;
    }

    bool eventually(const std::string& sql, std::int64_t expected) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pgScalar(conninfo, sql) != expected) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::int64_t coins(const std::string& device) {
        return pgScalar(conninfo, "SELECT coins FROM accounts WHERE device_id = '" + device + "'");
    }

    // A chat line from `from` reaches everybody in the room, whichever node each is on.
    void expectChat(WireClient& from, std::vector<WireClient*> room, const std::string& roomId,
                    const std::string& text) {
        from.request(
            "SENDMSG",
            WireClient::Fields{
                {"msg", text}, {"receiverId", ""}, {"roomId", roomId}, {"type", "NORMAL"}});
        for (WireClient* who : room) {
            auto got = who->waitFor("SENDMSG",
                                    [&](const ServerEvent& e) { return e.text("msg") == text; });
            ASSERT_TRUE(got) << text;
            EXPECT_EQ(got->text("senderId"), from.userId);
        }
    }

    PostgresServer postgres;
    RedisServer redis;
    std::string conninfo;
    std::vector<std::unique_ptr<ServerProcess>> nodes;
    std::vector<std::unique_ptr<WireClient>> clients;
};

// Players signed up on different nodes meet in one quick match (on the node whose table was
// waiting) and play it to the payout: the leaver loses, the one left is paid the pot.
TEST_F(ClusterNodes, PlayersOnTwoNodesMeetInAQuickMatchAndItIsPaidOut) {
    WireClient& onA = player(0, "qa");
    WireClient& onB = player(1, "qb");
    const std::int64_t before = coins("qa");
    onA.request("JR", quickMatchRequest(2, 300, "100"));
    auto first = onA.waitFor("JR");
    ASSERT_TRUE(first && !first->err);
    onB.request("JR", quickMatchRequest(2, 300, "100"));
    auto second = onB.waitFor("JR");
    ASSERT_TRUE(second && !second->err);
    const std::string roomId = first->text("_id");
    EXPECT_EQ(second->text("_id"), roomId);
    ASSERT_TRUE(onA.waitFor("NU"));
    expectChat(onB, {&onA, &onB}, roomId, "from b");
    expectChat(onA, {&onA, &onB}, roomId, "from a");

    onB.request("STARTGAME",
                WireClient::Fields{{"isUser", "true"}, {"roomId", roomId}, {"sf", "0"}});
    ASSERT_TRUE(onA.waitFor("GS"));
    ASSERT_TRUE(onB.waitFor("GS"));
    ASSERT_TRUE(firstTurnsOver(onA));  // else the leave calls the match off
    onB.request("RU", WireClient::Fields{{"roomId", roomId}});
    ASSERT_TRUE(onA.waitFor("RU"));
    ASSERT_TRUE(eventually("SELECT coins FROM accounts WHERE device_id = 'qa'", before + 100));
    // The bridged player asks its own figures through node b: the room's node answers.
    onB.request("GUI", WireClient::Fields{{"uid", onB.userId}});
    auto figures = onB.waitFor("GUI");
    ASSERT_TRUE(figures && !figures->err);
    EXPECT_EQ(figures->number("total_lose"), 1);
    EXPECT_TRUE(pgCensus(conninfo).whole());
}

TEST_F(ClusterNodes, APrivateRoomMadeOnOneNodeIsJoinedByCodeThroughTheOther) {
    WireClient& host = player(0, "host");
    WireClient& guest = player(1, "guest");
    host.request("CR", createRoomRequest(2, 30000, "10", "T"));
    auto created = host.waitFor("CR");
    ASSERT_TRUE(created && !created->err);
    std::string code = created->text("room_code");
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    guest.request("JRB", WireClient::Fields{{"isSubscribe", "true"}, {"room_code", code}});
    auto joined = guest.waitFor("JRB");
    ASSERT_TRUE(joined && !joined->err);
    EXPECT_EQ(joined->text("_id"), created->text("_id"));
    ASSERT_TRUE(host.waitFor("NU"));
    expectChat(guest, {&host, &guest}, created->text("_id"), "hello host");

    // An unknown code is refused on either node.
    WireClient& stray = player(1, "stray");
    stray.request("JRB", WireClient::Fields{{"isSubscribe", "true"}, {"room_code", "TZZZZZZ"}});
    auto refused = stray.waitFor("JRB");
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->err);
}

TEST_F(ClusterNodes, ASecondSignUpOnTheOtherNodeAlertsTheFirstConnection) {
    WireClient& first = player(0, "twice");
    WireClient& second = player(1, "twice");
    EXPECT_EQ(first.userId, second.userId);
    EXPECT_TRUE(first.waitFor("LOGIN_ALERT"));
    EXPECT_TRUE(first.waitClosed());
    EXPECT_FALSE(second.has("LOGIN_ALERT"));
}

// The room's node dies mid-match: its players, the one bridged from the other node too, are
// disconnected as by a server stop; the other node serves on; the ledger stays whole and the
// dead node's pot goes back when it returns.
TEST_F(ClusterNodes, ARoomNodeKilledMidMatchEndsItForPlayersOnBothNodes) {
    WireClient& onA = player(0, "ka");
    WireClient& onB = player(1, "kb");
    const std::int64_t before = coins("kb");
    onA.request("CR", createRoomRequest(2, 30000, "100", "K"));
    auto created = onA.waitFor("CR");
    ASSERT_TRUE(created && !created->err);
    onB.request("JRB", WireClient::Fields{{"isSubscribe", "true"},
                                          {"room_code", created->text("room_code")}});
    ASSERT_TRUE(onB.waitFor("JRB"));
    onA.request(
        "STARTGAME",
        WireClient::Fields{{"isUser", "true"}, {"roomId", created->text("_id")}, {"sf", "0"}});
    ASSERT_TRUE(onA.waitFor("GS"));
    ASSERT_TRUE(onB.waitFor("GS"));

    nodes[0]->kill();
    EXPECT_TRUE(onA.waitClosed());
    EXPECT_TRUE(onB.waitClosed());
    EXPECT_TRUE(pgCensus(conninfo).whole());

    // Node b plays on: two of its players meet and chat.
    WireClient& c = player(1, "kc");
    WireClient& d = player(1, "kd");
    const std::string roomId = tableForTwo(c, d, "10", 30000);
    ASSERT_FALSE(roomId.empty());
    expectChat(c, {&c, &d}, roomId, "still here");

    ASSERT_TRUE(nodes[0]->start()) << nodes[0]->log();
    ASSERT_TRUE(eventually("SELECT COUNT(*) FROM pots WHERE state = 'open'", 0));
    EXPECT_EQ(coins("kb"), before);
    EXPECT_TRUE(pgCensus(conninfo).whole());

    // Back under its name, node a takes new rooms, joined from node b by code.
    WireClient& host = player(0, "ke");
    host.request("CR", createRoomRequest(2, 30000, "10", "R"));
    auto again = host.waitFor("CR");
    ASSERT_TRUE(again && !again->err);
    WireClient& guest = player(1, "kf");
    guest.request("JRB", WireClient::Fields{{"isSubscribe", "true"},
                                            {"room_code", again->text("room_code")}});
    auto joined = guest.waitFor("JRB");
    ASSERT_TRUE(joined && !joined->err);
    EXPECT_EQ(joined->text("_id"), again->text("_id"));
}

// Redis goes away: each node keeps serving its own players, but no code can be claimed, so a
// private room is refused rather than given a code another node may hold.
TEST_F(ClusterNodes, WithRedisGoneEachNodeKeepsItsOwnRoomsGoing) {
    redis.stop();
    WireClient& a = player(0, "ra");
    WireClient& b = player(0, "rb");
    a.request("JR", quickMatchRequest(2, 30000, "10"));
    auto first = a.waitFor("JR");
    ASSERT_TRUE(first && !first->err);
    b.request("JR", quickMatchRequest(2, 30000, "10"));
    auto second = b.waitFor("JR");
    ASSERT_TRUE(second && !second->err);
    EXPECT_EQ(second->text("_id"), first->text("_id"));
    expectChat(a, {&a, &b}, first->text("_id"), "no redis");

    WireClient& host = player(1, "rc");
    host.request("CR", createRoomRequest(2, 30000, "10", "T"));
    auto refused = host.waitFor("CR");
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->err);
}

TEST_F(ClusterNodes, FriendsOnTwoNodesSeeEachOthersOnlineNotices) {
    WireClient& ann = facebookPlayer(0, "fb-ann");
    WireClient& bob = facebookPlayer(1, "fb-bob");
    auto online =
        ann.waitFor("OFN", [&](const ServerEvent& e) { return e.text("id") == bob.userId; });
    ASSERT_TRUE(online) << "ann on node a hears that bob came online on node b";
    EXPECT_EQ(online->number("on_off"), 1);
    EXPECT_EQ(online->text("un"), "F-fb-bob");
    // A stranger on node a hears nothing of bob.
    WireClient& stranger = player(0, "not-a-friend");
    bob.close();
    auto offline = ann.waitFor("OFN", [&](const ServerEvent& e) {
        return e.text("id") == bob.userId && e.number("on_off") == 0;
    });
    EXPECT_TRUE(offline) << "ann hears that bob went offline";
    EXPECT_FALSE(stranger.has("OFN"));
}

}  // namespace
}  // namespace server::e2e
