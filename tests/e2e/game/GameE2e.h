#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "ServerProcess.h"

namespace game::e2e {

// The server's economy with quick starts; `playMembers`: more members of its "play" object
// (a short turn time, say). The game asks for 30 s turns itself.
std::string serverMembers(const std::string& playMembers = "");

// Signs up as a guest from the start menu through the given button and waits in the lobby
// until its loading screen has gone. A new account's first sign-in of the day brings the
// daily bonus, which a player collects before anything else.
std::string signUp(const std::string& button, bool firstOfTheDay = true);
// Signs up and asks for a public table of `players` with the first fee; ends in the match.
std::string quickMatch(int players = 2);
// Script lines: the match scene's waiting screen has come and gone within `seconds`. It comes
// once the server has seated this player, which may be after the scene opened: waiting only
// for it to go would pass before it ever came.
std::string waitingScreenGone(int seconds = 120);
// A public table whose match has started (the waiting screen gone).
std::string runningMatch(int players = 2);

// Script lines: write the match's record to a file in the game's folder; wait for the test to
// hand over a file of further lines (handScript) and run them.
std::string recordMatch(const GameProcess& game, const std::string& file);
std::string awaitScript(const GameProcess& game, const std::string& file);

// The value of a "KEY VALUE" line of a match record ("" when there is none).
std::string recordValue(const std::string& record, const std::string& key);
// The lines of a match record that every device of the match must share: all but which seat
// is the device's own and what it was paid.
std::string sharedPart(const std::string& record);

// A real server and the headless games that play against it; every process goes with the test.
class GameTest : public ::testing::Test {
  protected:
    explicit GameTest(const std::string& playMembers = "") : server(serverMembers(playMembers)) {}
    void SetUp() override;
    void TearDown() override;

    GameProcess& game(const std::string& name, const std::string& device = "");

    // Bounded waits on the real clock: a setting the game stored (e.g. "userID" once signed
    // up), or a file the game wrote (a record); "" when it never came.
    static std::string awaitSetting(GameProcess& game, const std::string& key);
    static std::string awaitFile(GameProcess& game, const std::string& file);
    // The same for a file that comes only after a whole match.
    static std::string awaitFileWithin(GameProcess& game, const std::string& file,
                                       std::chrono::seconds limit);
    // Hands a waiting bot (await-script) its next lines, whole at once.
    static void handScript(GameProcess& game, const std::string& file, const std::string& text);
    static void expectEnded(GameProcess& game, std::chrono::seconds limit);
    // Lets every player go on past its awaitScript(…, "leave.txt") once all have written
    // `file` (or `limit` passed): one that left sooner would show in the others' records.
    static void leaveOnceAllRecorded(const std::vector<GameProcess*>& players,
                                     const std::string& file, std::chrono::seconds limit);

    // An account's lines of one kind in the server's ledger ("fee", "win"): how many, and
    // their sum.
    struct Lines {
        long long count = 0;
        long long coins = 0;
    };
    Lines ledgerLines(const std::string& accountId, const std::string& kind) const;
    // Waits (bounded) until the account has at least `count` lines of that kind.
    Lines awaitLedgerLines(const std::string& accountId, const std::string& kind,
                           long long count) const;

    server::e2e::ServerProcess server;
    std::vector<std::unique_ptr<GameProcess>> games;
};

}  // namespace game::e2e
