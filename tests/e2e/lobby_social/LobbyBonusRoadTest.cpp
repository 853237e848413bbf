/*
 * Plays one scripted game process against a freshly started server process to check that a guest
 * gets the daily bonus popup once a day. The fixture starts the server before the test body, and
 * the body builds a script, hands it to the game and waits for exit code 0. Both sign-ins run in
 * one game process, so the second meets the account the first one used.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "GameProcess.h"
#include "ServerProcess.h"

namespace {

using namespace std::chrono_literals;
using game::e2e::GameProcess;

const std::string kEconomy =
    R"("economy": {"starting_coins": 1000, "rooms": [
      {"name": "T10", "fee": 10, "prize": 20}, {"name": "T20", "fee": 20, "prize": 40},
      {"name": "T30", "fee": 30, "prize": 60}]})";

std::string signIn(const std::string& button) {
    return "await-scene 1 60\nadvance 1\ntap-node " + button +
           "\nawait-scene 2 60\nawait-hidden lobbyLoading 60\n";
}

class e2e_lobbyBonus : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.log(); }
    void TearDown() override {
        // The report needs the process object, so it is printed before the reset, and the game
        // goes before its server stops.
        if (HasFailure() && game) std::cerr << game->report();
        game.reset();
        // TearDown also runs after a failed SetUp, when there may be no server to stop.
        if (server.running()) {
            EXPECT_EQ(server.stop(), 0) << server.log();
        }
        // Asked again because a failed stop just above counts too.
        if (HasFailure()) std::cerr << "--- server log ---\n" << server.log();
    }

    server::e2e::ServerProcess server{kEconomy};
    std::unique_ptr<GameProcess> game;
};

TEST_F(e2e_lobbyBonus, DailyBonusOnTheFirstSignInOfTheDayOnly) {
    game = std::make_unique<GameProcess>(server.folder(), "bonus", server.port(),
                                         server::e2e::kCipherKey, server::e2e::kAccessKey);
    // First sign-in: the popup, collected; back to the start menu; the second
    // sign-in of the same day brings no popup.
    const std::string script = signIn("PlayAsGuest") +
                               "await-visible dailyBonusCollect 30\n"
                               "tap-node dailyBonusCollect\n"
                               "await-hidden dailyBonusLayer 30\n"
                               "tap-node lobbyClose\n"
                               "await-scene 1 60\n" +
                               signIn("PlayAsGuest") +
                               "advance 2\n"
                               "await-hidden dailyBonusLayer 1\n"
                               "expect-scene 2\n";
    ASSERT_TRUE(game->start(script));
    EXPECT_EQ(game->wait(300s), 0) << game->output();
}

}  // namespace
