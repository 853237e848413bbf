#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LedgerFile.h"
#include "ServerProcess.h"
#include "WireClient.h"

namespace server::e2e {

inline constexpr int kStartingCoins = 1000;
// Quick starts and short turns keep the matches of these tests brief.
inline const std::string kFastPlay =
    R"("economy": {"starting_coins": 1000, "rooms": [
      {"name": "T10", "fee": 10, "prize": 20}, {"name": "T20", "fee": 20, "prize": 40},
      {"name": "T30", "fee": 30, "prize": 60}, {"name": "T100", "fee": 100, "prize": 200},
      {"name": "T500", "fee": 500, "prize": 1000}]},
  "play": {"time_to_start_seconds": 0, "turn_ms_min": 300, "turn_ms_default": 30000})";

// One running server per test and helpers for signed-up clients.
class ServerTest : public ::testing::Test {
  protected:
    explicit ServerTest(std::string extra = kFastPlay, std::string listen = "")
        : server(std::move(extra), std::move(listen)) {}

    void SetUp() override { ASSERT_TRUE(server.start()) << server.log(); }
    void TearDown() override {
        clients.clear();
        if (server.running()) {
            EXPECT_EQ(server.stop(), 0) << server.log();
        }
        if (HasFailure()) std::cerr << "--- server log ---\n" << server.log();
    }

    std::unique_ptr<WireClient> connect() {
        auto client = std::make_unique<WireClient>(server.port(), kCipherKey);
        EXPECT_TRUE(client->connected());
        return client;
    }

    // A guest signed up with the device `device`; kept until the test ends.
    WireClient& player(const std::string& device) {
        clients.push_back(connect());
        WireClient& client = *clients.back();
        auto answer = client.signUp(device, "P-" + device, kAccessKey, "1.0");
        EXPECT_TRUE(answer && !answer->err) << "sign-up of " << device;
        return client;
    }

    ServerProcess server;
    std::vector<std::unique_ptr<WireClient>> clients;
};

// Two players at a friends' table ("CR", then "JRB" by its code): `host` holds seat 1. Tests
// whose subject is not matchmaking meet this way, so that they do not hang on its timing.
inline std::string tableForTwo(WireClient& host, WireClient& guest, const std::string& fee,
                               int turnMs) {
    host.request("CR", createRoomRequest(2, turnMs, fee, "T"));
    auto created = host.waitFor("CR");
    EXPECT_TRUE(created && !created->err);
    if (!created) return "";
    guest.request("JRB", WireClient::Fields{{"isSubscribe", "true"},
                                            {"room_code", created->text("room_code")}});
    auto joined = guest.waitFor("JRB");
    EXPECT_TRUE(joined && !joined->err && joined->text("_id") == created->text("_id"));
    EXPECT_TRUE(host.waitFor("NU"));
    return created->text("_id");
}

// Waits (bounded) until seat 2 of a two-seat table ran out of time on a turn, so both seats had
// their first turn: from then on a leave pays the one who stays instead of calling the match off.
// Short turns (the tables' turn time) keep it brief.
inline bool firstTurnsOver(WireClient& watcher) {
    return watcher
        .waitFor("PT",
                 [](const ServerEvent& e) {
                     return e.text("ms").empty() && e.number("cturn") == 2 &&
                            e.number("nturn") == 1;
                 })
        .has_value();
}

}  // namespace server::e2e
