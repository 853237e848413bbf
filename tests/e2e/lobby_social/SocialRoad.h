#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "ServerProcess.h"

namespace social::e2e {

using game::e2e::GameProcess;

// The secret the server signs development Facebook tokens with in these roads.
inline constexpr const char* kDevelopmentSecret = "lobby-social-development-secret";

// A development Facebook identity of the desktop stand-in.
struct FacebookIdentity {
    std::string facebookId;
    std::string name;
};

// Facebook friends of the server's development friends file.
inline const FacebookIdentity kAnn{"fb-ann", "Ann"};
inline const FacebookIdentity kBob{"fb-bob", "Bob"};

// The start menu's button, then the lobby once its loading screen has gone. A new account's
// first sign-in of the day brings the bonus popup, which a player collects first.
std::string signIn(const std::string& button, bool collectBonus);
// A first sign-in as a guest of the friends' mode, then to Facebook through the lobby's login
// button (the stand-in's identity), the Facebook account's bonus collected after
// `beforeBonus` (what the player waits for while the popup is up).
std::string movesToFacebook(const std::string& beforeBonus = "");

// A real server (development Facebook tokens, its friends file, small tables, no wait before
// the first turn) and the headless games that play against it, all stopped at the end.
class SocialRoad : public ::testing::Test {
  protected:
    // `economyMembers`: more members of the server's "economy".
    explicit SocialRoad(const std::string& economyMembers = "");

    void SetUp() override;
    void TearDown() override;

    GameProcess& guest(const std::string& name, const std::string& device = "");
    GameProcess& facebook(const std::string& name, const FacebookIdentity& who);

    // The first column of the first row `sql` gives on the server's database, as text ("" when
    // there is none).
    std::string query(const std::string& sql) const;
    std::int64_t coinsOf(const std::string& accountId) const;
    // Polls the database until `sql` gives `expected`, within the generous event limit.
    bool awaitQuery(const std::string& sql, const std::string& expected) const;

    // Waits until the game has stored a setting (e.g. "userID" once signed up).
    static std::string awaitSetting(const GameProcess& game, const std::string& key);
    // Waits until a setting reads `value`; a flag reads its key followed by "true".
    static bool awaitSettingIs(const GameProcess& game, const std::string& key,
                               const std::string& value);
    static void expectEnded(GameProcess& game, std::chrono::seconds limit);
    // Stores a setting in a game's settings store while the game is not running.
    static bool writeSetting(const GameProcess& game, const std::string& key,
                             const std::string& value);

    server::e2e::ServerProcess server;
    std::vector<std::unique_ptr<GameProcess>> games;
};

// Polls `done` every 100 ms until it holds or the generous event limit passes.
bool waitFor(const std::function<bool()>& done);

}  // namespace social::e2e
