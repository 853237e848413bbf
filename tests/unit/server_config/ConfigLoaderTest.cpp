#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "server/config/ConfigLoader.h"

namespace server {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Both values have to satisfy the parser's key checks, because withKeys puts them into documents
// that must be accepted. Some key tests further down spell the same values out in their own JSON,
// so a change here does not reach those.
constexpr const char* kCipher = "Ab3dEf6hIj9lMn2p";
constexpr const char* kAccess = "k3y-Acc!";

// The map is moved into the closure, so the returned function owns its values and can outlive this
// call. A name that is not in the map gives nullopt, which stays distinct from a variable set to
// an empty text. The lookup needs a std::string because the map's default comparison does not
// accept a string_view.
Environment fakeEnvironment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        auto found = values.find(std::string(name));
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

// Wraps members in one object after the valid keys. With no members the comma is left out, since a
// trailing comma would be a syntax error; with "colour": "red" the result is
// {"keys":{...},"colour": "red"}. The text goes in unescaped and unchecked, which is what lets the
// table insert duplicates and wrong types.
std::string withKeys(const std::string& members) {
    std::string keys = std::string("\"keys\":{\"cipher_key\":\"") + kCipher +
                       "\",\"access_key\":\"" + kAccess + "\"}";
    return "{" + keys + (members.empty() ? "" : "," + members) + "}";
}

// EXPECT_FALSE records a failure but lets the function go on, which it must because it returns a
// value. If the result holds a configuration, an empty ConfigError comes back instead of a call to
// error(). In the ASSERT_TRUE lines this is streamed as the message, which GoogleTest evaluates
// only when the assertion has failed, so a good result does not trip the expectation here.
ConfigError errorOf(const ConfigResult& result) {
    EXPECT_FALSE(result) << "the configuration was accepted";
    if (!result) return result.error();
    return {};
}

TEST(ServerConfigParse, EmptyObjectWithKeysGivesWorkingLocalDefaults) {
    // The third argument is the folder that relative paths start from; the default data folder
    // expected below is joined to it.
    ConfigResult result = parseConfig(withKeys(""), {}, "/srv/q");
    ASSERT_TRUE(result) << errorOf(result).message();
    const ServerConfig& config = *result;
    EXPECT_EQ(config.transport.port, 25500);
    EXPECT_EQ(config.transport.maxFrameBytes, 64u * 1024u);
    EXPECT_EQ(config.game.maxMessageBytes, 64u);
    EXPECT_EQ(config.game.rooms.size(), 6u);
    EXPECT_EQ(config.store.dataFolder, "/srv/q/quadrazo-server-data");
    EXPECT_TRUE(config.playFolder.empty());  // no browser game unless one is named
    EXPECT_EQ(config.game.cipherKey, kCipher);
    EXPECT_TRUE(config.developmentSecret.empty());
}

TEST(ServerConfigParse, TheBoundsPerAddressAreOnWithoutBeingSet) {
    ConfigResult result = parseConfig(withKeys(""), {}, ".");
    ASSERT_TRUE(result) << errorOf(result).message();
    const ServerConfig& config = *result;
    // Zero is the value that switches some of these limits off, as the next test shows, so above
    // zero means in force by default.
    EXPECT_GT(config.transport.maxConnectionsPerAddress, 0u);
    // Strictly less, so that under the defaults one address cannot take up every connection.
    EXPECT_LT(config.transport.maxConnectionsPerAddress, config.transport.maxConnections);
    EXPECT_GT(config.transport.connectionsPerAddressPerSecond, 0);
    EXPECT_GT(config.game.newAccountsPerHour, 0);
    EXPECT_GT(config.game.newAccountBurst, 0);
    EXPECT_GT(config.game.maxRoomWatchers, 0);
    EXPECT_GT(config.game.signUpTimeoutMs, 0);
}

// Four limits accept zero here: the two for connections per address, new accounts per hour and
// room watchers. The table of broken cases holds the other side, where zero is refused, for
// example for sign_up_timeout_ms and new_account_burst. The non-zero values all differ, so two
// fields read from each other's member would show up.
TEST(ServerConfigParse, TheBoundsAreReadAndZeroTurnsOnlyThoseThatAllowItOff) {
    ConfigResult result = parseConfig(withKeys(R"(
        "listen": {"max_connections_per_address": 0, "connections_per_address_per_second": 0},
        "play": {"sign_up_timeout_ms": 5000, "new_account_burst": 7, "new_accounts_per_hour": 0,
                 "max_room_watchers": 0, "property_burst": 3, "property_changes_per_second": 0.5,
                 "code_failures_per_account": 4, "code_failures_per_address": 9,
                 "code_pause_ms": 500, "code_pause_max_ms": 8000})"),
                                      {}, ".");
    ASSERT_TRUE(result) << errorOf(result).message();
    const ServerConfig& config = *result;
    EXPECT_EQ(config.transport.maxConnectionsPerAddress, 0u);
    EXPECT_EQ(config.transport.connectionsPerAddressPerSecond, 0);
    EXPECT_EQ(config.game.signUpTimeoutMs, 5000);
    EXPECT_EQ(config.game.newAccountBurst, 7);
    EXPECT_EQ(config.game.newAccountsPerHour, 0);
    EXPECT_EQ(config.game.maxRoomWatchers, 0);
    EXPECT_EQ(config.game.propertyBurst, 3);
    EXPECT_DOUBLE_EQ(config.game.propertyChangesPerSecond, 0.5);
    EXPECT_EQ(config.game.codeFailuresPerAccount, 4);
    EXPECT_EQ(config.game.codeFailuresPerAddress, 9);
    EXPECT_EQ(config.game.codePauseMs, 500);
    EXPECT_EQ(config.game.codePauseMaxMs, 8000);
}

TEST(ServerConfigParse, EverySectionIsReadIntoItsFields) {
    ConfigResult result = parseConfig(withKeys(R"(
        "listen": {"address": "127.0.0.1", "port": 31000, "io_threads": 3,
                   "ping_interval_ms": 1000, "ping_timeout_ms": 500},
        "economy": {"starting_coins": 2500, "rooms": [{"name": "Tiny", "fee": 10, "prize": 18}],
                    "daily_bonus": [1, 2, 3, 4, 5], "xp_win": 12},
        "play": {"minimum_version": "2.1", "time_zone": "UTC+05:30", "time_to_start_seconds": 0,
                 "messages_per_second": 0.5},
        "store": {"data_folder": "/var/lib/q", "group_commit_max_changes": 64},
        "log_level": "debug", "shutdown_grace_ms": 1500, "play_folder": "web")"),
                                      {}, "/etc");
    ASSERT_TRUE(result) << errorOf(result).message();
    const ServerConfig& config = *result;
    EXPECT_EQ(config.transport.bindAddress, "127.0.0.1");
    EXPECT_EQ(config.transport.port, 31000);
    EXPECT_EQ(config.ioThreads, 3u);
    EXPECT_EQ(config.transport.pingTimeout, std::chrono::milliseconds(500));
    EXPECT_EQ(config.game.startingCoins, 2500);
    // The configured list replaces the six default rooms instead of adding to them. The check has
    // to stop the test on failure, since the lines below index the first room.
    ASSERT_EQ(config.game.rooms.size(), 1u);
    EXPECT_EQ(config.game.rooms[0].name, "Tiny");
    EXPECT_EQ(config.game.rooms[0].prize, 18);
    // The last of five entries; the table of broken cases shows that a list of three is refused.
    EXPECT_EQ(config.game.dailyBonus[4], 5);
    EXPECT_EQ(config.game.xpWin, 12);
    // Compared with a fresh GameSettings and not with a number, so a changed default does not
    // break this test.
    EXPECT_EQ(config.game.xpLose, GameSettings{}.xpLose);  // untouched members keep their defaults
    EXPECT_EQ(config.game.minimumVersion, "2.1");
    // UTC+05:30 is 5 * 60 + 30 = 330 minutes.
    EXPECT_EQ(config.game.timeZoneOffsetMinutes, 330);
    EXPECT_EQ(config.game.timeToStartSeconds, 0);
    EXPECT_DOUBLE_EQ(config.game.messagesPerSecond, 0.5);
    EXPECT_EQ(config.store.dataFolder, "/var/lib/q");  // absolute stays as written
    EXPECT_EQ(config.store.groupCommitMaxChanges, 64u);
    EXPECT_EQ(config.logLevel, LogLevel::Debug);
    EXPECT_EQ(config.shutdownGrace, std::chrono::milliseconds(1500));
    EXPECT_EQ(config.playFolder, "/etc/web");  // relative to the configuration's folder
}

TEST(ServerConfigParse, AByteOrderMarkAtTheStartIsNoPartOfTheJson) {
    ConfigResult result =
        parseConfig("\xEF\xBB\xBF" + withKeys(R"("listen": {"port": 4000})"), {}, ".");
    ASSERT_TRUE(result) << errorOf(result).message();
    // Reading the port shows that the members after the mark were parsed, not merely that the
    // document was accepted.
    EXPECT_EQ(result->transport.port, 4000);
    // Only at the start: anywhere else it is a syntax error, named as one.
    EXPECT_THAT(errorOf(parseConfig(withKeys("") + "\xEF\xBB\xBF", {}, ".")).message(),
                Not(HasSubstr("nests deeper")));
}

// The pointers refer to string literals, which live as long as the program, so the rows can be
// copied freely into the test parameters.
struct BrokenCase {
    const char* members;  // inserted beside valid keys
    const char* setting;  // what the message must name
};

class ServerConfigBroken : public ::testing::TestWithParam<BrokenCase> {};

// Runs once for each row of the table. The setting must match the whole path: section and member
// joined by a dot, with a zero-based index for list entries, so a second room without a prize is
// economy.rooms[1].prize. The message must carry the same path, because that is the text a person
// gets to read.
TEST_P(ServerConfigBroken, NamesTheSetting) {
    ConfigError error = errorOf(parseConfig(withKeys(GetParam().members), {}, "."));
    EXPECT_EQ(error.setting, GetParam().setting) << error.message();
    EXPECT_THAT(error.message(), HasSubstr(GetParam().setting));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServerConfigBroken,
    ::testing::Values(
        BrokenCase{R"("listen": {"port": -1})", "listen.port"},
        BrokenCase{R"("listen": {"port": 70000})", "listen.port"},
        BrokenCase{R"("listen": {"port": "25500"})", "listen.port"},
        BrokenCase{R"("listen": {"port": 25500.5})", "listen.port"},
        BrokenCase{R"("listen": {"address": "localhost:1"})", "listen.address"},
        BrokenCase{R"("listen": {"prot": 1})", "listen.prot"},
        BrokenCase{R"("listen": 5)", "listen"},
        BrokenCase{R"("economy": {"starting_coins": -1})", "economy.starting_coins"},
        BrokenCase{R"("economy": {"rooms": []})", "economy.rooms"},
        BrokenCase{R"("economy": {"rooms": {}})", "economy.rooms"},
        BrokenCase{
            R"("economy": {"rooms": [{"name": "A", "fee": 1, "prize": 2}, {"name": "B", "fee": 1}]})",
            "economy.rooms[1].prize"},
        BrokenCase{R"("economy": {"rooms": [{"name": "", "fee": 1, "prize": 2}]})",
                   "economy.rooms[0].name"},
        BrokenCase{R"("economy": {"rooms": [{"name": "A", "fee": 1, "prize": 2, "colour": 1}]})",
                   "economy.rooms[0].colour"},
        BrokenCase{R"("economy": {"rooms": [{"name": "A", "fee": 10, "prize": 21}]})",
                   "economy.rooms[0].prize"},
        BrokenCase{R"("economy": {"daily_bonus": [1, 2, 3]})", "economy.daily_bonus"},
        BrokenCase{R"("economy": {"daily_bonus": [1, 2, -3, 4, 5]})", "economy.daily_bonus[2]"},
        BrokenCase{R"("play": {"minimum_version": "1.x"})", "play.minimum_version"},
        BrokenCase{R"("play": {"time_zone": "Mars/Olympus"})", "play.time_zone"},
        BrokenCase{R"("play": {"time_zone": "UTC+15:00"})", "play.time_zone"},
        BrokenCase{R"("play": {"default_country_code": "ind"})", "play.default_country_code"},
        BrokenCase{R"("play": {"geoip_database": "/no/such/file.mmdb"})", "play.geoip_database"},
        BrokenCase{R"("play": {"message_bytes": 0})", "play.message_bytes"},
        BrokenCase{R"("store": {"data_folder": ""})", "store.data_folder"},
        BrokenCase{R"("store": {"data_folder": "data\u0000x"})", "store.data_folder"},
        BrokenCase{R"("play": {"update_notice": "Update now\u001b[31m"})", "play.update_notice"},
        BrokenCase{R"("play": {"ban_reason": "line\nbreak"})", "play.ban_reason"},
        BrokenCase{R"("store": {"database_file": "../elsewhere.sqlite"})", "store.database_file"},
        BrokenCase{R"("play": {"turn_ms_min": 9000, "turn_ms_max": 8000})", "play.turn_ms_min"},
        BrokenCase{R"("play": {"turn_ms_default": 200000})", "play.turn_ms_default"},
        BrokenCase{R"("play": {"seat_grace_ms": -1})", "play.seat_grace_ms"},
        BrokenCase{R"("play": {"messages_per_second": "fast"})", "play.messages_per_second"},
        BrokenCase{R"("play": {"sign_up_timeout_ms": 0})", "play.sign_up_timeout_ms"},
        BrokenCase{R"("play": {"new_account_burst": 0})", "play.new_account_burst"},
        BrokenCase{R"("play": {"new_accounts_per_hour": -1})", "play.new_accounts_per_hour"},
        BrokenCase{R"("play": {"property_changes_per_second": 0})",
                   "play.property_changes_per_second"},
        BrokenCase{R"("play": {"code_failures_per_address": 0})", "play.code_failures_per_address"},
        BrokenCase{R"("play": {"code_pause_ms": 9000, "code_pause_max_ms": 8000})",
                   "play.code_pause_ms"},
        BrokenCase{R"("log_level": "loud")", "log_level"},
        BrokenCase{R"("listen": {"port": 1}, "listen": {"port": 2})", "listen"},
        BrokenCase{R"("play": {"message_bytes": 9, "message_bytes": 10})", "play.message_bytes"},
        BrokenCase{R"("colour": "red")", "colour"}));

TEST(ServerConfigKeys, MissingKeysAreNamedAndHaveNoBuiltInValue) {
    // With both keys absent the cipher key is reported first; the access key is named once the
    // cipher key is there.
    EXPECT_EQ(errorOf(parseConfig("{}", {}, ".")).setting, "keys.cipher_key");
    EXPECT_EQ(
        errorOf(parseConfig(R"({"keys": {"cipher_key": "Ab3dEf6hIj9lMn2p"}})", {}, ".")).setting,
        "keys.access_key");
    // Starting without a file follows the same rule: with nothing in the environment there is no
    // key to fall back on.
    EXPECT_EQ(errorOf(defaultConfig(fakeEnvironment({}))).setting, "keys.cipher_key");
}

TEST(ServerConfigKeys, EnvironmentSuppliesAndOverridesTheKeys) {
    auto environment = fakeEnvironment(
        {{"QUADRAZO_CIPHER_KEY", "ZZZZZZZZZZZZZZZ1"}, {"QUADRAZO_ACCESS_KEY", "envAcc#1"}});
    // The document holds valid keys of its own, so the values read below prove that the
    // environment takes precedence over the file.
    ConfigResult fromFile = parseConfig(withKeys(""), environment, ".");
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->game.cipherKey, "ZZZZZZZZZZZZZZZ1");
    EXPECT_EQ(fromFile->game.accessKey, "envAcc#1");
    // With both keys in the environment no file is needed at all.
    EXPECT_TRUE(defaultConfig(environment));

    // A bad variable is an error even though the file has a good key, and the error names the
    // variable instead of the JSON member, so that the reader looks in the right place.
    ConfigError bad = errorOf(
        parseConfig(withKeys(""), fakeEnvironment({{"QUADRAZO_ACCESS_KEY", "short"}}), "."));
    EXPECT_EQ(bad.setting, "QUADRAZO_ACCESS_KEY");
}

TEST(ServerConfigKeys, AWrongKeyIsNeverQuotedBack) {
    const std::string secretLookingValue = "hunter2-but-longer-than-16!";
    // The first raw string ends with the opening quote of the JSON value and the next begins with
    // its closing quote, so the 27 characters land inside the quotes. Error messages may end up in
    // logs, hence the check that the value is absent.
    ConfigError error = errorOf(parseConfig(
        R"({"keys": {"cipher_key": ")" + secretLookingValue + R"(", "access_key": "k3y-Acc!"}})",
        {}, "."));
    EXPECT_EQ(error.setting, "keys.cipher_key");
    EXPECT_THAT(error.message(), Not(HasSubstr(secretLookingValue)));

    // The development secret may be left out, as the defaults test shows, but one that is given
    // must pass its check, and the same silence about its value applies.
    ConfigError secret = errorOf(parseConfig(
        R"({"keys": {"cipher_key": "Ab3dEf6hIj9lMn2p", "access_key": "k3y-Acc!",
                     "development_secret": "tooshort"}})",
        {}, "."));
    EXPECT_EQ(secret.setting, "keys.development_secret");
    EXPECT_THAT(secret.message(), Not(HasSubstr("tooshort")));
}

TEST(ServerConfigFile, SyntaxErrorsGiveLineAndColumn) {
    ConfigError error =
        errorOf(parseConfig("{\n  \"listen\": {\n    \"port\": 25500,\n  }\n}", {}));
    EXPECT_EQ(error.setting, "--config");
    EXPECT_THAT(error.problem, HasSubstr("line 4"));
    // Valid JSON, but the root must be an object.
    EXPECT_EQ(errorOf(parseConfig("[1, 2]", {})).setting, "--config");
    // One hundred nested arrays have to come back as an ordinary error.
    EXPECT_EQ(errorOf(parseConfig(std::string(100, '[') + std::string(100, ']'), {})).setting,
              "--config");
}

TEST(ServerConfigFile, ReadsAFileAndResolvesTheDataFolderBesideIt) {
    // The process id keeps test programs that run at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() /
                  ("server-config-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto path = folder / "server.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(path) << withKeys(R"("store": {"data_folder": "data"})");
    ConfigResult result = loadConfigFile(path.string(), {});
    ASSERT_TRUE(result) << errorOf(result).message();
    // The folder of the file is the base, not the working directory of the test.
    EXPECT_EQ(result->store.dataFolder, (folder / "data").string());

    // A file that cannot be read is reported through the same ConfigError, with the path in the
    // problem text.
    ConfigError missing = errorOf(loadConfigFile((folder / "absent.json").string(), {}));
    EXPECT_EQ(missing.setting, "--config");
    EXPECT_THAT(missing.problem, HasSubstr("absent.json"));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace server
