#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GameE2e.h"

namespace {

using namespace std::chrono_literals;
using namespace game::e2e;

const std::string kQuickMatch = quickMatch();

// The server's records of its matches, read from its database file as an operator would.
std::vector<std::string> serverRecords(const std::string& databasePath) {
    std::vector<std::string> records;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT record FROM match_records", -1, &select, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(select) == SQLITE_ROW)
                records.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return records;
}

// What quadrazo-verify says of a record file, and how it exits.
struct Verdict {
    int exitCode = -1;
    std::string output;
};

Verdict verify(const std::string& file) {
    const std::string command = QUADRAZO_BINARY_DIR "/tools/verify/quadrazo-verify '" + file + "'";
    Verdict verdict;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return verdict;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) verdict.output += buffer;
    const int status = ::pclose(pipe);
    verdict.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return verdict;
}

// The device's own records, kept in its settings folder.
std::vector<std::filesystem::path> deviceRecords(const GameProcess& game) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(game.path("data/matches"), error))
        files.push_back(entry.path());
    return files;
}

class e2e_gameDice : public GameTest {
  protected:
    explicit e2e_gameDice(const std::string& play = "") : GameTest(play) {}

    // Two games play one public match to its end; their match records, written at the result.
    // `thenFirst` is what the first game does after that.
    std::vector<std::string> playOneMatch(
        const std::function<std::string(const GameProcess&)>& thenFirst = nullptr) {
        GameProcess& first = game("first");
        GameProcess& second = game("second");
        for (GameProcess* player : {&first, &second})
            EXPECT_TRUE(player->start(
                kQuickMatch + "autoplay 1500\nrecord-match " + player->path("result.txt") + "\n" +
                (player == &first && thenFirst ? thenFirst(first) : "") + "run 5\n"));
        expectEnded(first, 1700s);
        expectEnded(second, 1700s);
        return {readWhole(first.path("result.txt")), readWhole(second.path("result.txt"))};
    }

    // The one record the server kept, written out as the file a player would be given.
    std::string serverRecordFile() {
        const std::vector<std::string> records = serverRecords(server.databasePath());
        EXPECT_EQ(records.size(), 1u);
        if (records.empty()) return "";
        const std::string file = games.front()->path("server-record.json");
        std::ofstream(file) << records.front();
        return file;
    }
};

// The seat lines of a match record ("seat 0 in 58 58 58 58"), the board it ended on.
std::string boardOf(const std::string& record) {
    std::istringstream lines(record);
    std::string board;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("seat ", 0) == 0) board += line + "\n";
    return board;
}

TEST_F(e2e_gameDice, BothDevicesVerifyTheDiceAndTheVerifierAcceptsTheServersRecord) {
    // Then the first player watches the match again from the profile, as a player would.
    const std::vector<std::string> results = playOneMatch([](const GameProcess& first) {
        return "tap-node resultHome\nawait-scene 2 120\nawait-hidden lobbyLoading 120\n"
               "tap-node lobbyAvatar\ntap-node profileMatches\ntap-node matchEntry0\n"
               "await-scene 5 120\ntap-node replay4x\nawait-state 4 900\nrecord-match " +
               first.path("replay.txt") + "\n";
    });
    const GameProcess& first = *games.front();
    // The replay of its own record ends on the board and the result the match ended on.
    const std::string replay = readWhole(first.path("replay.txt"));
    EXPECT_EQ(boardOf(replay), boardOf(results.front())) << replay << first.output();
    EXPECT_EQ(recordValue(replay, "title"), recordValue(results.front(), "title")) << replay;
    EXPECT_EQ(recordValue(replay, "dice"), "Dice verified") << replay;
    for (const std::string& result : results) {
        EXPECT_EQ(recordValue(result, "dice"), "Dice verified") << result;
    }
    const Verdict server = verify(serverRecordFile());
    EXPECT_EQ(server.exitCode, 0) << server.output;
    EXPECT_NE(server.output.find("Dice verified"), std::string::npos) << server.output;
    // Each device's own record stands on its own too.
    for (const auto& game : games) {
        const std::vector<std::filesystem::path> kept = deviceRecords(*game);
        ASSERT_EQ(kept.size(), 1u) << game->output();
        const Verdict own = verify(kept.front().string());
        EXPECT_EQ(own.exitCode, 0) << own.output;
    }
}

class e2e_gameLyingDice : public e2e_gameDice {
  protected:
    e2e_gameLyingDice() : e2e_gameDice(R"("test_lie_roll": 3)") {}
};

TEST_F(e2e_gameLyingDice, AServerThatChangesOneRollIsCaughtByBothDevicesAndTheVerifier) {
    const std::vector<std::string> results = playOneMatch();
    for (const std::string& result : results) {
        EXPECT_EQ(recordValue(result, "dice").rfind("Dice did not match: roll 4 was", 0), 0u)
            << result;
    }
    const Verdict server = verify(serverRecordFile());
    EXPECT_EQ(server.exitCode, 1) << server.output;
    EXPECT_NE(server.output.find("Dice did not match: roll 4 was"), std::string::npos)
        << server.output;
    for (const auto& game : games) {
        const std::vector<std::filesystem::path> kept = deviceRecords(*game);
        ASSERT_EQ(kept.size(), 1u) << game->output();
        EXPECT_EQ(verify(kept.front().string()).exitCode, 1);
        // The evidence stays with the device.
        EXPECT_NE(readWhole(kept.front()).find("\"verified\":false"), std::string::npos);
    }
}

}  // namespace
