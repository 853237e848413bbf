/*
 * Sets up a real server with small tables and a friends file, and gives tests the means to script
 * games against it and inspect the outcome. The constructor writes everything the server reads,
 * SetUp exports the secret and starts it, and TearDown ends the games before the server. Tests add
 * games through the fixture, then start each with a script built from the sign-in helpers. Results
 * are read from the server's database or a game's settings, mostly by polling, since other
 * processes write them.
 */
#include "SocialRoad.h"

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "server/social/DevelopmentVerifier.h"
#include "tests/support/EventWait.h"

namespace social::e2e {

namespace {

// Gives members without the enclosing braces. Extra economy members go in after the rooms array
// with their own leading comma, so an empty string still leaves valid JSON.
std::string serverConfig(const std::string& economyMembers) {
    return R"("economy": {"starting_coins": 1000, "facebook_bonus": 500,
      "video_bonus_coins": 100, "video_bonus_minutes": 30, "rooms": [
      {"name": "T10", "fee": 10, "prize": 20}, {"name": "T20", "fee": 20, "prize": 40},
      {"name": "T30", "fee": 30, "prize": 60}])" +
           (economyMembers.empty() ? "" : ", " + economyMembers) +
           R"(},
  "play": {"time_to_start_seconds": 0},
  "social": {"development_friends_file": "friends.txt"})";
}

}  // namespace

std::string signIn(const std::string& button, bool collectBonus) {
    std::string script = "await-scene 1 120\nadvance 1\ntap-node " + button +
                         "\nawait-scene 2 120\nawait-hidden lobbyLoading 120\n";
    if (collectBonus)
        script +=
            "await-visible dailyBonusCollect 60\n"
            "tap-node dailyBonusCollect\n"
            "await-hidden dailyBonusLayer 60\n";
    return script;
}

// Two bonuses are collected: the guest's inside signIn, then the Facebook account's. After fbLogin
// the game passes through scene 1 to scene 2 without another button tap.
std::string movesToFacebook(const std::string& beforeBonus) {
    return signIn("PlayAsFB", true) +
           "tap-node fbLogin\n"
           "await-scene 1 120\n"
           "await-scene 2 120\n"
           "await-hidden lobbyLoading 120\n" +
           beforeBonus +
           "await-visible dailyBonusCollect 60\n"
           "tap-node dailyBonusCollect\n"
           "await-hidden dailyBonusLayer 60\n";
}

// The condition is checked before the clock, so one that already holds returns at once. A slow
// `done` can overrun the limit, as time is looked at only between calls.
bool waitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + quadrazo::test::kEventWaitLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

SocialRoad::SocialRoad(const std::string& economyMembers) : server(serverConfig(economyMembers)) {
    // The temporary stream closes at the end of this statement, so the line is on disk before
    // SetUp starts the server.
    std::ofstream(server.folder() / "friends.txt")
        << kAnn.facebookId << " " << kBob.facebookId << "\n";
}

void SocialRoad::SetUp() {
    // Read by the server at start, as an operator keeps the secret out of the file.
    ::setenv("QUADRAZO_DEVELOPMENT_SECRET", kDevelopmentSecret, 1);
    ASSERT_TRUE(server.start()) << server.log();
}

void SocialRoad::TearDown() {
    if (HasFailure())
        for (const auto& game : games) std::cerr << game->report();
    // Clearing destroys the game processes while their server still runs.
    games.clear();
    if (server.running()) {
        EXPECT_EQ(server.stop(), 0) << server.log();
    }
    if (HasFailure()) std::cerr << "--- server log ---\n" << server.log();
}

GameProcess& SocialRoad::guest(const std::string& name, const std::string& device) {
    // The vector holds pointers, so references handed out earlier stay valid when it grows.
    games.push_back(std::make_unique<GameProcess>(server.folder(), name, server.port(),
                                                  server::e2e::kCipherKey, server::e2e::kAccessKey,
                                                  device));
    return *games.back();
}

GameProcess& SocialRoad::facebook(const std::string& name, const FacebookIdentity& who) {
    GameProcess& game = guest(name);
    // Appended, so settings already in the file stay. The stream closes on return, hence the
    // caller starts the game only afterwards.
    std::ofstream config(game.path("client.conf"), std::ios::app);
    config << "facebook_dev_id = " << who.facebookId << "\n"
           << "facebook_dev_name = " << who.name << "\n"
           << "facebook_dev_token = "
           << server::DevelopmentVerifier::tokenFor(kDevelopmentSecret, who.facebookId) << "\n";
    return game;
}

// A failed open or a bad statement also gives "", the same as no row or a NULL.
std::string SocialRoad::query(const std::string& sql) const {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(server.databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        // The server may hold a lock on the file while it writes; SQLite then retries for up to 5
        // seconds instead of failing at once.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            if (const auto* text = sqlite3_column_text(statement, 0))
                value = reinterpret_cast<const char*>(text);
        sqlite3_finalize(statement);
    }
    // Closed even after a failed open, which can still leave a handle to release.
    sqlite3_close(db);
    return value;
}

std::int64_t SocialRoad::coinsOf(const std::string& accountId) const {
    const std::string coins = query("SELECT coins FROM accounts WHERE id = '" + accountId + "'");
    // -1 tells a missing account from one with 0 coins.
    return coins.empty() ? -1 : std::stoll(coins);
}

bool SocialRoad::awaitQuery(const std::string& sql, const std::string& expected) const {
    return waitFor([&] { return query(sql) == expected; });
}

// On timeout this returns "", so callers check the value.
std::string SocialRoad::awaitSetting(const GameProcess& game, const std::string& key) {
    std::string value;
    waitFor([&] {
        value = game.setting(key);
        return !value.empty();
    });
    return value;
}

bool SocialRoad::awaitSettingIs(const GameProcess& game, const std::string& key,
                                const std::string& value) {
    return waitFor([&] { return game.setting(key) == value; });
}

void SocialRoad::expectEnded(GameProcess& game, std::chrono::seconds limit) {
    EXPECT_EQ(game.wait(limit), 0) << game.output();
}

bool SocialRoad::writeSetting(const GameProcess& game, const std::string& key,
                              const std::string& value) {
    sqlite3* db = nullptr;
    bool written = false;
    // Opened without the create flag: the store must already exist from an earlier run, otherwise
    // this returns false.
    if (sqlite3_open_v2(game.path("data/settings.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)", -1,
                               &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, value.c_str(), -1, SQLITE_TRANSIENT);
            written = sqlite3_step(statement) == SQLITE_DONE;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return written;
}

}  // namespace social::e2e
