#include <gmock/gmock.h>

#include <map>

#include "E2eSupport.h"

namespace server::e2e {
namespace {

// The server is killed outright (SIGKILL) while matches run, again and again. After every
// restart nothing acknowledged is lost and nothing is counted twice: each start a client heard
// of ("GS") is counted once, each payout seen in the file stays, the pots of the killed matches
// went back to their players, and the coins of all accounts plus the pots in play add up to
// exactly what was ever brought in.
TEST(ServerLedgerKill, RepeatedKillsDuringMatchesLoseAndDoubleNothing) {
    ServerProcess server(kFastPlay);
    constexpr int kRounds = 4;
    constexpr int kPlayers = 6;              // three two-seat matches a round
    std::map<std::string, int> startsHeard;  // account -> "GS" received
    std::map<std::string, int> playedOut;    // account -> matches that ended before a kill
    std::map<std::string, int> winsSeen;     // account -> payouts seen committed
    std::vector<std::string> ids(kPlayers);

    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(server.start()) << server.log();
        // What the previous kill left: checked before anybody signs up again.
        if (round > 0) {
            CoinCensus census = readCensus(server.databasePath());
            EXPECT_EQ(census.openPots, 0) << "round " << round;
            EXPECT_TRUE(census.ledgerMatchesAccounts) << "round " << round;
            EXPECT_EQ(census.accounts + census.openPots + census.kept, census.issued)
                << "round " << round;
            EXPECT_EQ(census.accountCount, kPlayers);
            for (const std::string& id : ids) {
                auto row = readAccount(server.databasePath(), id);
                ASSERT_TRUE(row);
                // Every start heard took its fee; a match the kill cut off was refunded and is
                // not counted as played.
                EXPECT_EQ(ledgerLineCount(server.databasePath(), id, "fee"), startsHeard[id])
                    << "round " << round << " " << id;
                EXPECT_EQ(row->totalMatch, playedOut[id]) << "round " << round << " " << id;
                EXPECT_EQ(row->totalWin, winsSeen[id]) << "round " << round << " " << id;
            }
        }

        std::vector<std::unique_ptr<WireClient>> players;
        for (int i = 0; i < kPlayers; ++i) {
            players.push_back(std::make_unique<WireClient>(server.port(), kCipherKey));
            auto answer =
                players.back()->signUp("kill-" + std::to_string(i), "K", kAccessKey, "1.0");
            ASSERT_TRUE(answer && !answer->err) << server.log();
            ids[i] = players.back()->userId;
        }
        std::vector<std::string> rooms;
        for (int pair = 0; pair < kPlayers / 2; ++pair) {
            // Each table its own fee, so that the pots differ.
            const std::string fee = std::to_string(10 * (pair + 1));
            WireClient& a = *players[2 * pair];
            WireClient& b = *players[2 * pair + 1];
            const std::string roomId = tableForTwo(a, b, fee, 300);
            ASSERT_FALSE(roomId.empty()) << server.log();
            rooms.push_back(roomId);
            a.request("STARTGAME",
                      WireClient::Fields{{"isUser", "true"}, {"roomId", roomId}, {"sf", "0"}});
        }
        for (int i = 0; i < kPlayers; ++i) {
            ASSERT_TRUE(players[i]->waitFor("GS")) << "player " << i << "\n" << server.log();
            ++startsHeard[ids[i]];
        }
        // One match a round ends (its second player leaves); the others are running at the kill.
        const int ending = round % (kPlayers / 2);
        WireClient& stays = *players[2 * ending];
        ASSERT_TRUE(firstTurnsOver(stays));
        players[2 * ending + 1]->request("RU", WireClient::Fields{{"roomId", rooms[ending]}});
        ASSERT_TRUE(stays.waitFor("RU"));
        const std::string winner = ids[2 * ending];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (readAccount(server.databasePath(), winner)->totalWin == winsSeen[winner] &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(readAccount(server.databasePath(), winner)->totalWin, winsSeen[winner] + 1);
        ++winsSeen[winner];
        ++playedOut[winner];
        ++playedOut[ids[2 * ending + 1]];
        // Traffic in flight at the moment of the kill.
        for (auto& p : players) p->request("GUI", WireClient::Fields{{"uid", p->userId}});
        server.kill();
        players.clear();
    }
    ASSERT_TRUE(server.start());
    CoinCensus last = readCensus(server.databasePath());
    EXPECT_EQ(last.openPots, 0);
    EXPECT_EQ(last.accounts + last.kept, last.issued);
    EXPECT_EQ(server.stop(), 0) << server.log();
}

// The kill lands while the starts are still on their way to the disk. A start is one whole
// transaction: after the restart each player's match count holds every start it heard of and at
// most the ones it asked for, and the coins still add up.
TEST(ServerLedgerKill, KillsWithStartsInFlightKeepEveryStartWholeOrNotAtAll) {
    ServerProcess server(kFastPlay);
    constexpr int kRounds = 4;
    constexpr int kPlayers = 8;
    std::map<std::string, std::int64_t> counted;  // account -> fees in the file
    std::vector<std::string> ids(kPlayers);

    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(server.start()) << server.log();
        std::vector<std::unique_ptr<WireClient>> players;
        for (int i = 0; i < kPlayers; ++i) {
            players.push_back(std::make_unique<WireClient>(server.port(), kCipherKey));
            auto answer =
                players.back()->signUp("flight-" + std::to_string(i), "F", kAccessKey, "1.0");
            ASSERT_TRUE(answer && !answer->err) << server.log();
            ids[i] = players.back()->userId;
        }
        std::vector<std::string> rooms;
        for (int pair = 0; pair < kPlayers / 2; ++pair) {
            rooms.push_back(tableForTwo(*players[2 * pair], *players[2 * pair + 1], "10", 30000));
            ASSERT_FALSE(rooms.back().empty()) << server.log();
        }
        for (int pair = 0; pair < kPlayers / 2; ++pair)
            players[2 * pair]->request(
                "STARTGAME",
                WireClient::Fields{{"isUser", "true"}, {"roomId", rooms[pair]}, {"sf", "0"}});
        // Kill as soon as the first start is heard of; the others are in flight.
        ASSERT_TRUE(players[0]->waitFor("GS")) << server.log();
        server.kill();
        std::vector<bool> heard(kPlayers);
        heard[0] = true;
        for (int i = 1; i < kPlayers; ++i) heard[i] = players[i]->has("GS");
        players.clear();

        ASSERT_TRUE(server.start()) << server.log();
        CoinCensus census = readCensus(server.databasePath());
        EXPECT_EQ(census.openPots, 0) << "round " << round;
        EXPECT_TRUE(census.ledgerMatchesAccounts) << "round " << round;
        EXPECT_EQ(census.accounts + census.kept, census.issued) << "round " << round;
        const auto fees = [&](int i) {
            return ledgerLineCount(server.databasePath(), ids[i], "fee");
        };
        for (int i = 0; i < kPlayers; ++i) {
            auto row = readAccount(server.databasePath(), ids[i]);
            ASSERT_TRUE(row);
            EXPECT_GE(fees(i), counted[ids[i]] + (heard[i] ? 1 : 0)) << "round " << round;
            EXPECT_LE(fees(i), counted[ids[i]] + 1) << "round " << round;
            // Refunded at the restart: none of these matches was played.
            EXPECT_EQ(row->totalMatch, 0) << "round " << round;
            // Both players of a table paid its start, or neither did.
            if (i % 2 == 1) {
                EXPECT_EQ(fees(i) - counted[ids[i]], fees(i - 1) - counted[ids[i - 1]])
                    << "round " << round << " table " << i / 2;
            }
        }
        for (int i = 0; i < kPlayers; ++i) counted[ids[i]] = fees(i);
        EXPECT_EQ(server.stop(), 0) << server.log();
    }
}

}  // namespace
}  // namespace server::e2e
