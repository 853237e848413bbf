// Each test is an attack a raw client makes against a real server, repeated, and shows that it
// fails while real players are still served. The attacker comes from an address of its own on
// this machine (127.0.0.2), the players from 127.0.0.1.
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>

#include "E2eSupport.h"
#include "protocol/Envelope.h"

namespace server::e2e {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;

constexpr const char* kAttacker = "127.0.0.2";
// The tables the real players meet at.
const std::string kTable =
    R"("economy": {"starting_coins": 1000, "rooms": [{"name": "T10", "fee": 10, "prize": 20}]})";

std::string chat(const std::string& roomId, const std::string& text) {
    return R"({"msg":")" + text + R"(","receiverId":"","roomId":")" + roomId +
           R"(","type":"NORMAL"})";
}

// Two real players at a friends' table; the guests of an attack join it by code.
struct Table {
    std::string roomId;
    std::string code;
};
Table openTable(WireClient& host, const std::string& fee, int seats) {
    host.request("CR", createRoomRequest(seats, 30000, fee, "A"));
    auto created = host.waitFor("CR");
    EXPECT_TRUE(created && !created->err);
    if (!created) return {};
    return {created->text("_id"), created->text("room_code")};
}

std::optional<ServerEvent> joinByCode(WireClient& client, const std::string& code, bool seat) {
    client.request(
        "JRB", WireClient::Fields{{"isSubscribe", seat ? "true" : "false"}, {"room_code", code}});
    return client.waitFor("JRB");
}

class AttackTest : public ServerTest {
  protected:
    explicit AttackTest(std::string play = kFastPlay, std::string listen = "")
        : ServerTest(std::move(play), std::move(listen)) {}

    std::unique_ptr<WireClient> attacker() {
        return std::make_unique<WireClient>(server.port(), kCipherKey, kAttacker);
    }

    // A real game still plays: two fresh players meet at a table and chat.
    void expectPlayersServed(const std::string& tag) {
        WireClient& host = player("real-host-" + tag);
        WireClient& guest = player("real-guest-" + tag);
        const std::string roomId = tableForTwo(host, guest, "10", 30000);
        ASSERT_FALSE(roomId.empty());
        guest.request("SENDMSG", chat(roomId, "hello"));
        EXPECT_TRUE(host.waitFor("SENDMSG"));
    }
};

TEST_F(AttackTest, ThrowawayAccountsFromOneAddressStopAtTheBurst) {
    // Four connections, each signing up new devices as fast as its request budget allows.
    int made = 0;
    int refused = 0;
    for (int c = 0; c < 4; ++c) {
        auto client = attacker();
        ASSERT_TRUE(client->connected());
        for (int i = 0; i < 50; ++i) {
            auto answer =
                client->signUp("throwaway-" + std::to_string(c * 50 + i), "T", kAccessKey, "1.0");
            ASSERT_TRUE(answer);
            if (answer->err) {
                EXPECT_EQ(answer->msg(),
                          "Too many new players from your network. Please try again later.");
                ++refused;
            } else {
                ++made;
            }
        }
    }
    EXPECT_EQ(made, 100) << "the default burst of new accounts per address";
    EXPECT_EQ(refused, 100);
    expectPlayersServed("flood");
    const CoinCensus census = readCensus(server.databasePath());
    EXPECT_EQ(census.accountCount, 102);
    EXPECT_EQ(census.accounts + census.openPots + census.kept, census.issued);
}

TEST_F(AttackTest, AGuestAccountDoesNotOpenForItsDeviceIdAlone) {
    auto victim = connect();
    auto first = victim->signUp("victim-device", "Vic", kAccessKey, "1.0");
    ASSERT_TRUE(first && !first->err);
    const std::string secret = first->text("gsec");
    ASSERT_EQ(secret.size(), 32u);
    victim->close();
    // The device's next sign-up presents it; from then on the account is the device's.
    auto next = connect();
    auto confirmed = next->signUp("victim-device", "Vic", kAccessKey, "1.0");
    ASSERT_TRUE(confirmed && !confirmed->err);
    next->close();

    for (const std::string& presented : {std::string(), std::string(32, '0'), secret + "x"}) {
        auto thief = attacker();
        auto answer =
            thief->signUpPresenting("victim-device", "Thief", kAccessKey, "1.0", presented);
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->err) << "presenting \"" << presented << "\"";
        EXPECT_TRUE(answer->text("_id").empty());
    }
    // The owner, with its secret, gets its account back.
    auto owner = connect();
    auto again = owner->signUp("victim-device", "Vic", kAccessKey, "1.0");
    ASSERT_TRUE(again && !again->err);
    EXPECT_EQ(again->text("_id"), first->text("_id"));
    EXPECT_EQ(server.log().find(secret), std::string::npos) << "the secret is never logged";
}

TEST_F(AttackTest, SeatRecordsCarryNoPlayersAddress) {
    WireClient& host = player("host");
    auto stranger = attacker();
    ASSERT_TRUE(stranger->signUp("stranger", "S", kAccessKey, "1.0"));
    const Table table = openTable(host, "10", 2);
    auto snapshot = joinByCode(*stranger, table.code, true);
    ASSERT_TRUE(snapshot && !snapshot->err);
    auto arrival = host.waitFor("NU");
    ASSERT_TRUE(arrival);
    stranger->request("CRI", R"({"roomId":")" + table.roomId + "\"}");
    auto info = stranger->waitFor("CRI");
    ASSERT_TRUE(info);
    for (const ServerEvent* event : {&*snapshot, &*arrival, &*info}) {
        const rapidjson::Value& data = event->data();
        std::vector<const rapidjson::Value*> records{&data};
        for (const char* seat : {"u1", "u2"})
            if (data.HasMember(seat)) records.push_back(&data[seat]);
        for (const rapidjson::Value* record : records) {
            EXPECT_FALSE(record->HasMember("ip")) << event->code;
            EXPECT_FALSE(record->HasMember("port")) << event->code;
        }
    }
}

class PollingFloodTest : public AttackTest {
  protected:
    PollingFloodTest() : AttackTest(kFastPlay, R"("max_connections": 500)") {}
};

TEST_F(PollingFloodTest, HandshakesPipelinedOnOneConnectionDoNotTakeEveryPlace) {
    int opened = 0;
    int refused = 0;
    asio::io_context io;
    for (int round = 0; round < 10 && opened + refused < 1000; ++round) {
        asio::ip::tcp::socket socket(io);
        socket.open(asio::ip::tcp::v4());
        socket.bind({asio::ip::make_address(kAttacker), 0});
        boost::system::error_code ec;
        socket.connect({asio::ip::make_address("127.0.0.1"), server.port()}, ec);
        if (ec) continue;  // a connection the address's rate turned away
        std::string burst;
        for (int i = 0; i < 100; ++i)
            burst += "GET /socket.io/?EIO=4&transport=polling HTTP/1.1\r\nHost: q\r\n\r\n";
        asio::write(socket, asio::buffer(burst), ec);
        boost::beast::flat_buffer buffer;
        for (int i = 0; i < 100 && !ec; ++i) {
            http::response<http::string_body> response;
            http::read(socket, buffer, response, ec);
            if (ec) break;
            if (response.result_int() == 200 && response.body().rfind("0{", 0) == 0) ++opened;
            if (response.result_int() == 503) ++refused;
        }
    }
    EXPECT_LE(opened, 260) << "a burst of 200 and a few a second from one address";
    EXPECT_GT(refused, 0);
    // Every place the flood did not take is there for players.
    std::vector<std::unique_ptr<WireClient>> players;
    for (int i = 0; i < 20; ++i) {
        players.push_back(connect());
        EXPECT_TRUE(players.back()->connected()) << "player " << i;
    }
    expectPlayersServed("polling");
}

class IdleConnectionsTest : public AttackTest {
  protected:
    IdleConnectionsTest()
        : AttackTest(kTable + R"(, "play": {"sign_up_timeout_ms": 1000})",
                     R"("max_connections_per_address": 30)") {}
};

TEST_F(IdleConnectionsTest, ConnectionsThatNeverSignUpAreBoundedAndThenClosed) {
    std::vector<std::unique_ptr<WireClient>> idle;
    int admitted = 0;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(attacker());
        admitted += idle.back()->connected() ? 1 : 0;
    }
    EXPECT_EQ(admitted, 30) << "the bound of open connections per address";
    for (auto& client : idle) {
        if (client->connected()) {
            EXPECT_TRUE(client->waitClosed()) << "closed after its deadline";
        }
    }
    EXPECT_NE(server.log().find("no sign-up in time"), std::string::npos);
    expectPlayersServed("idle");
}

class FanOutTest : public AttackTest {
  protected:
    FanOutTest()
        : AttackTest(kTable + R"(, "play": {"max_room_watchers": 3, "property_burst": 5,
                      "property_changes_per_second": 1, "message_burst": 5,
                      "messages_per_second": 1})") {}
};

TEST_F(FanOutTest, WatchersPropertyPushesAndChatAreBoundedAcrossRejoins) {
    WireClient& host = player("host");
    const Table table = openTable(host, "10", 2);

    // Watchers: only so many get in, however many ask.
    std::vector<std::unique_ptr<WireClient>> watchers;
    int inside = 0;
    for (int i = 0; i < 10; ++i) {
        watchers.push_back(attacker());
        ASSERT_TRUE(
            watchers.back()->signUp("watcher-" + std::to_string(i), "W", kAccessKey, "1.0"));
        auto answer = joinByCode(*watchers.back(), table.code, false);
        ASSERT_TRUE(answer);
        inside += answer->err ? 0 : 1;
    }
    EXPECT_EQ(inside, 3);

    // A seated attacker floods property changes, then chat; leaves and comes back; again.
    auto flooder = attacker();
    ASSERT_TRUE(flooder->signUp("flooder", "F", kAccessKey, "1.0"));
    ASSERT_TRUE(joinByCode(*flooder, table.code, true));
    ASSERT_TRUE(host.waitFor("NU"));
    auto settle = [&] {
        // Answered after everything the flooder sent before: what the host got by then counts.
        flooder->request("GRP", R"({"roomId":")" + table.roomId + "\"}");
        ASSERT_TRUE(flooder->waitFor("GRP"));
        host.request("GRP", R"({"roomId":")" + table.roomId + "\"}");
        ASSERT_TRUE(host.waitFor("GRP"));
    };
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 10; ++i) {
            flooder->request("CRP", R"({"property":{"k":")" + std::to_string(i) +
                                        R"("},"roomId":")" + table.roomId + "\"}");
            flooder->request("SENDMSG", chat(table.roomId, "spam"));
        }
        settle();
        flooder->request("RU", R"({"roomId":")" + table.roomId + "\"}");
        ASSERT_TRUE(flooder->waitFor("RU"));
        ASSERT_TRUE(joinByCode(*flooder, table.code, true));
    }
    settle();
    // Two rounds of ten each, within a second or two: the burst of five and what refilled, not
    // a fresh burst for coming back.
    EXPECT_GE(host.count("CRP"), 5u);
    EXPECT_LE(host.count("CRP"), 8u);
    EXPECT_GE(host.count("SENDMSG"), 5u);
    EXPECT_LE(host.count("SENDMSG"), 8u);
    expectPlayersServed("fanout");
}

TEST_F(AttackTest, GuessingRoomCodesEarnsAPauseFromEveryAccountOfTheAddress) {
    WireClient& host = player("host");
    const Table table = openTable(host, "10", 4);
    int wrong = 0;
    int paused = 0;
    for (int account = 0; account < 5; ++account) {
        auto guesser = attacker();
        ASSERT_TRUE(guesser->signUp("guesser-" + std::to_string(account), "G", kAccessKey, "1.0"));
        for (int i = 0; i < 20; ++i) {
            auto answer =
                joinByCode(*guesser, "ZZ" + std::to_string(1000 + account * 20 + i), false);
            ASSERT_TRUE(answer && answer->err);
            if (answer->msg() == "Invalid Code...!") ++wrong;
            if (answer->msg().rfind("Too many wrong codes.", 0) == 0) ++paused;
        }
    }
    EXPECT_LE(wrong, 25) << "the address's free failures and a few after each pause";
    EXPECT_GE(paused, 75);
    // A player elsewhere still joins by the code.
    WireClient& friendOfHost = player("friend");
    auto joined = joinByCode(friendOfHost, table.code, true);
    EXPECT_TRUE(joined && !joined->err);
}

TEST_F(AttackTest, RefusedSignUpsDoNotFillTheLog) {
    const auto logBytes = [&] {
        return std::filesystem::file_size(server.folder() / "server.log");
    };
    const auto before = logBytes();
    auto client = attacker();
    const std::string huge(30000, '9');
    for (int i = 0; i < 40; ++i) {
        client->request(
            "SIGNUP",
            WireClient::Fields{
                {"ak", kAccessKey}, {"dids", "x"}, {"ut", "GUEST"}, {"vno", "0." + huge}});
        auto answer = client->waitFor("SIGNUP");
        ASSERT_TRUE(answer && answer->err);
    }
    EXPECT_LT(logBytes() - before, 20000u) << "40 refusals of 30 kB each";
    EXPECT_NE(server.log().find("(30002 bytes)"), std::string::npos) << "cut, and says so";
    expectPlayersServed("log");
}

}  // namespace
}  // namespace server::e2e
