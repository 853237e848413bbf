/*
 * Holds what the game's end-to-end tests share: functions that build script text for a game's bot,
 * and a fixture that runs one server with the game processes playing on it. A game gets its script
 * at its start and more of it later through files; it answers with record files, which the fixture
 * polls for and the record helpers take apart. Coin movements are read straight from the server's
 * database file.
 */
#include "GameE2e.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "tests/support/EventWait.h"

namespace game::e2e {

namespace {

using namespace std::chrono_literals;

// Polls until the value is there, the game has ended without it, or the limit has passed.
template <typename Found>
std::string awaitValue(GameProcess& game, Found found,
                       std::chrono::seconds limit = quadrazo::test::kEventWaitLimit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::string value = found();
    while (value.empty() && std::chrono::steady_clock::now() < until) {
        // One last look: the game may have written the value between the previous look and its
        // end.
        if (game.finished()) return found();
        std::this_thread::sleep_for(100ms);
        value = found();
    }
    return value;
}

}  // namespace

// Returns members of a JSON object without the outer braces. playMembers goes inside "play" and
// brings no leading comma: "test_lie_roll": 3 gives {"time_to_start_seconds": 0, "test_lie_roll":
// 3}.
std::string serverMembers(const std::string& playMembers) {
    return R"("economy": {"starting_coins": 1000, "rooms": [
      {"name": "T10", "fee": 10, "prize": 20}, {"name": "T20", "fee": 20, "prize": 40},
      {"name": "T30", "fee": 30, "prize": 60}]},
  "play": {"time_to_start_seconds": 0)" +
           (playMembers.empty() ? "" : ", " + playMembers) + "}";
}

std::string signUp(const std::string& button, bool firstOfTheDay) {
    // The limits are only for a hang: a loaded machine must never reach them.
    std::string script = "await-scene 1 120\nadvance 1\ntap-node " + button +
                         "\nawait-scene 2 120\nawait-hidden lobbyLoading 120\n";
    // Pass false for an account that has already collected today, or the script waits for a button
    // that does not come.
    if (firstOfTheDay)
        script +=
            "await-visible dailyBonusCollect 120\n"
            "tap-node dailyBonusCollect\n"
            "await-hidden dailyBonusLayer 120\n";
    return script;
}

// Two players need no tap; three add "tap-node playerCount3".
std::string quickMatch(int players) {
    return signUp("PlayAsGuest") +
           (players == 2 ? "" : "tap-node playerCount" + std::to_string(players) + "\n") +
           "tap-node lobbyPlay\n"
           "tap-node room0\n"
           "await-scene 5 120\n";
}

// Waits for the name to show first: before the screen is up it is hidden too, and the second wait
// would pass at once.
std::string waitingScreenGone(int seconds) {
    return "await-visible waitingName0 120\nawait-hidden waitingName0 " + std::to_string(seconds) +
           "\n";
}

std::string runningMatch(int players) { return quickMatch(players) + waitingScreenGone(); }

std::string recordMatch(const GameProcess& game, const std::string& file) {
    return "record-match " + game.path(file) + "\n";
}

// The counterpart of handScript: the game pauses here until a file of that name appears in its
// folder.
std::string awaitScript(const GameProcess& game, const std::string& file) {
    return "await-script " + game.path(file) + " 300\n";
}

// The space after the key keeps "seat" from matching "seats 3". The first matching line wins, and
// a missing key gives an empty string.
std::string recordValue(const std::string& record, const std::string& key) {
    std::istringstream lines(record);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

// Leaves out the "local" and "paid" lines. "local" is the device's own seat, so it differs between
// devices at one table.
std::string sharedPart(const std::string& record) {
    std::istringstream lines(record);
    std::string line, out;
    while (std::getline(lines, line))
        if (line.rfind("local ", 0) != 0 && line.rfind("paid ", 0) != 0) out += line + "\n";
    return out;
}

void GameTest::SetUp() { ASSERT_TRUE(server.start()) << server.log(); }

void GameTest::TearDown() {
    // Beside the server's log: what each game said, its script's failing line above all.
    if (HasFailure())
        for (const auto& game : games) std::cerr << game->report();
    // The games go before the server is stopped, and after their reports were printed.
    games.clear();
    if (server.running()) {
        EXPECT_EQ(server.stop(), 0) << server.log();
    }
    // Asked again because the stop above may be the first thing to fail.
    if (HasFailure()) std::cerr << "--- server log ---\n" << server.log();
}

GameProcess& GameTest::game(const std::string& name, const std::string& device) {
    // Held by pointer, so references handed out earlier stay valid when the vector grows. The game
    // is not started here.
    games.push_back(std::make_unique<GameProcess>(server.folder(), name, server.port(),
                                                  server::e2e::kCipherKey, server::e2e::kAccessKey,
                                                  device));
    return *games.back();
}

std::string GameTest::awaitSetting(GameProcess& game, const std::string& key) {
    return awaitValue(game, [&] { return game.setting(key); });
}

std::string GameTest::awaitFile(GameProcess& game, const std::string& file) {
    return awaitValue(game, [&] { return readWhole(game.path(file)); });
}

std::string GameTest::awaitFileWithin(GameProcess& game, const std::string& file,
                                      std::chrono::seconds limit) {
    return awaitValue(
        game, [&] { return readWhole(game.path(file)); }, limit);
}

void GameTest::handScript(GameProcess& game, const std::string& file, const std::string& text) {
    // Written aside and renamed, so that the bot never runs half of it.
    const std::string draft = game.path(file + ".draft");
    {
        // The inner block closes the stream, so the whole text is written before the rename.
        std::ofstream out(draft);
        out << text;
    }
    std::filesystem::rename(draft, game.path(file));
}

void GameTest::expectEnded(GameProcess& game, std::chrono::seconds limit) {
    EXPECT_EQ(game.wait(limit), 0) << game.output();
}

// Two loops on purpose: no player may leave until each has recorded or used up its limit. Their
// scripts must be waiting for leave.txt.
void GameTest::leaveOnceAllRecorded(const std::vector<GameProcess*>& players,
                                    const std::string& file, std::chrono::seconds limit) {
    for (GameProcess* player : players) awaitFileWithin(*player, file, limit);
    for (GameProcess* player : players) handScript(*player, "leave.txt", "");
}

GameTest::Lines GameTest::ledgerLines(const std::string& accountId, const std::string& kind) const {
    Lines lines;
    sqlite3* db = nullptr;
    const std::string file = server.databasePath();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The server may be writing at this moment; SQLite then retries for up to two seconds
        // instead of reporting busy.
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT COUNT(*), COALESCE(SUM(coins), 0) FROM ledger "
                               "WHERE account_id = ? AND kind = ?",
                               -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, accountId.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, kind.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) {
                lines.count = sqlite3_column_int64(statement, 0);
                lines.coins = sqlite3_column_int64(statement, 1);
            }
        }
        sqlite3_finalize(statement);
    }
    // Needed even when the open failed, since SQLite usually hands back a handle then too.
    sqlite3_close(db);
    return lines;
}

// Stops at count or more lines. When time runs out it returns the last reading, so the caller
// still has to check the count.
GameTest::Lines GameTest::awaitLedgerLines(const std::string& accountId, const std::string& kind,
                                           long long count) const {
    const auto until = std::chrono::steady_clock::now() + quadrazo::test::kEventWaitLimit;
    Lines lines = ledgerLines(accountId, kind);
    while (lines.count < count && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(100ms);
        lines = ledgerLines(accountId, kind);
    }
    return lines;
}

}  // namespace game::e2e
