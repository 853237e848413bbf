/*
 * Turns the JSON text of a configuration file into a ServerConfig, or into one ConfigError that
 * names the setting and what is wrong with it. The text is parsed over the structs' defaults, so a
 * setting left out keeps its default. The section readers below share one optional error through
 * their ConfigSection, and parseConfig looks at it once they have run. Checks that span sections
 * come after the readers, and the environment is applied last, so its keys replace those of the
 * file. Relative data and play folders are resolved against the folder of the configuration file.
 */
#include "server/config/ConfigLoader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <boost/asio/ip/address.hpp>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "protocol/JsonReader.h"
#include "server/config/ConfigSection.h"
#include "server/config/SocialConfig.h"
#include "server/config/ValueChecks.h"

namespace server {

namespace {

// Twice this bound is 2'000'000'000'000, still far inside 64 bits, so readRooms can double a fee
// at the limit.
constexpr std::int64_t kCoinLimit = 1'000'000'000'000;  // far above any economy, far below overflow

// The two numbers after each field are its lowest and highest accepted value. The section comes by
// value, yet a failure still reaches parseConfig, because its error is held by reference.
void readListen(ConfigSection section, TransportSettings& listen, unsigned& ioThreads) {
    section.text("address", listen.bindAddress,
                 [](const std::string& text) -> engine::Result<void> {
                     // The overload with an error code reports bad text without throwing. It
                     // parses address literals and looks nothing up, so "::1" passes and
                     // "localhost" is refused.
                     boost::system::error_code failure;
                     boost::asio::ip::make_address(text, failure);
                     if (failure)
                         return engine::fail("must be an IP address such as 0.0.0.0 or 127.0.0.1");
                     return {};
                 });
    section.port("port", listen.port);
    section.whole("io_threads", ioThreads, 0, 256);
    section.millis("ping_interval_ms", listen.pingInterval, 100, 3'600'000);
    section.millis("ping_timeout_ms", listen.pingTimeout, 100, 3'600'000);
    section.whole("max_payload_bytes", listen.maxPayloadBytes, 1024, 64 * 1024 * 1024);
    section.whole("max_frame_bytes", listen.maxFrameBytes, 1024, 16 * 1024 * 1024);
    section.millis("connect_timeout_ms", listen.connectTimeout, 100, 3'600'000);
    section.millis("upgrade_timeout_ms", listen.upgradeTimeout, 100, 3'600'000);
    section.whole("write_queue_limit", listen.writeQueueLimit, 8, 1'000'000);
    section.rate("packets_per_second", listen.packetsPerSecond, 0.1, 100'000);
    section.rate("packet_burst", listen.packetBurst, 1, 1'000'000);
    section.whole("max_connections", listen.maxConnections, 1, 10'000'000);
    section.whole("max_connections_per_address", listen.maxConnectionsPerAddress, 0, 10'000'000);
    section.rate("connections_per_address_per_second", listen.connectionsPerAddressPerSecond, 0,
                 1'000'000);
    section.rate("connection_burst_per_address", listen.connectionBurstPerAddress, 1, 1'000'000);
    section.whole("max_http_body_bytes", listen.maxHttpBodyBytes, 1024, 256 * 1024 * 1024);
    section.millis("http_idle_timeout_ms", listen.httpIdleTimeout, 100, 3'600'000);
    section.millis("close_grace_ms", listen.closeGrace, 0, 600'000);
    section.millis("ws_handshake_timeout_ms", listen.wsHandshakeTimeout, 100, 600'000);
    section.finish();
}

// The last argument marks a value as secret, so that it is not quoted back in a problem. Whether a
// key is missing is not decided here: applyEnvironment does that, once the environment has had its
// chance to supply it.
void readKeys(ConfigSection section, GameSettings& game, std::string& developmentSecret) {
    section.text("cipher_key", game.cipherKey, checkCipherKey, true);
    section.text("access_key", game.accessKey, checkAccessKey, true);
    section.text("development_secret", developmentSecret, checkDevelopmentSecret, true);
    section.finish();
}

// Takes the section by reference because readEconomy goes on reading from it afterwards and closes
// it itself.
void readRooms(ConfigSection& economy, GameSettings& config) {
    const rapidjson::Value* rooms = economy.array("rooms");
    // Without a list in the file the default rooms stay as they are.
    if (rooms == nullptr) return;
    const std::string path = economy.pathOf("rooms");
    if (rooms->Size() == 0 || rooms->Size() > 20) {
        economy.fail(path, "must list 1 to 20 rooms");
        return;
    }
    // The file's list replaces the default rooms as a whole; without this its entries would be
    // appended to them.
    config.rooms.clear();
    // Entries report into this local error, not into the section's own, so that each can be tested
    // right after it is read and then handed on to the economy section.
    std::optional<ConfigError> error;
    for (rapidjson::SizeType i = 0; i < rooms->Size() && !economy.failed(); ++i) {
        // The index counts from 0: a fault in the third room's fee is reported under a path ending
        // in "[2].fee".
        std::string roomPath = path + "[" + std::to_string(i) + "]";
        const rapidjson::Value& entry = (*rooms)[i];
        if (!entry.IsObject()) {
            economy.fail(roomPath, "must be an object {\"name\", \"fee\", \"prize\"}");
            return;
        }
        // An optional setting may fall back on its default, but a room may not: half an entry
        // would quietly mix the file's values with those of a fresh RoomTier.
        for (const char* required : {"name", "fee", "prize"}) {
            if (!entry.HasMember(required)) {
                economy.fail(roomPath + "." + required, "is missing");
                return;
            }
        }
        RoomTier offer;
        ConfigSection room(&entry, roomPath, error);
        room.text("name", offer.name, checkRoomName);
        room.whole("fee", offer.fee, 0, kCoinLimit);
        // The bound alone does not make a prize valid, as the next check ties it to the fee: with
        // a fee of 100 a prize of 200 passes and 201 is refused. A free room can therefore have no
        // prize but 0.
        room.whole("prize", offer.prize, 0, kCoinLimit);
        // Every table size pays this prize: above what two players pay in, coins would be made.
        if (!error && offer.prize > 2 * offer.fee)
            room.fail(roomPath + ".prize", "must not be above twice the fee");
        room.finish();
        // Passes the entry's error on with its full path and leaves before the faulty room is
        // added.
        if (error) {
            economy.fail(error->setting, error->problem);
            return;
        }
        config.rooms.push_back(std::move(offer));
    }
}

void readDailyBonus(ConfigSection& economy, GameSettings& config) {
    const rapidjson::Value* days = economy.array("daily_bonus");
    if (days == nullptr) return;
    const std::string path = economy.pathOf("daily_bonus");
    // The count must match exactly, which also keeps the index below inside dailyBonus. The
    // message spells out the 5 by itself, so it has to change together with the size of that
    // field.
    if (days->Size() != config.dailyBonus.size()) {
        economy.fail(path, "must list the coins of 5 days");
        return;
    }
    for (rapidjson::SizeType i = 0; i < days->Size(); ++i) {
        const rapidjson::Value& day = (*days)[i];
        // The type is tested first because GetInt64 may be called on a 64-bit integer and nothing
        // else. Text such as "100" and fractions such as 2.5 are refused here.
        if (!day.IsInt64() || day.GetInt64() < 0 || day.GetInt64() > kCoinLimit) {
            economy.fail(path + "[" + std::to_string(i) + "]",
                         "must be a whole number from 0 to " + std::to_string(kCoinLimit));
            return;
        }
        // Days are stored as they are checked, so a bad third day leaves the first two already
        // changed. That does no harm, since parseConfig then returns the error and drops the
        // config.
        config.dailyBonus[i] = day.GetInt64();
    }
}

// The two lists are read from the same section as the plain numbers, so finish has to wait until
// both helpers are done with it.
void readEconomy(ConfigSection section, GameSettings& economy) {
    section.whole("starting_coins", economy.startingCoins, 0, kCoinLimit);
    section.whole("normal_match_fee", economy.normalMatchFee, 0, kCoinLimit);
    readRooms(section, economy);
    readDailyBonus(section, economy);
    section.whole("video_bonus_coins", economy.videoBonusCoins, 0, kCoinLimit);
    // The upper bound is one week in minutes, 10080.
    section.whole("video_bonus_minutes", economy.videoBonusWaitMinutes, 1, 7 * 24 * 60);
    section.whole("facebook_bonus", economy.facebookBonus, 0, kCoinLimit);
    section.whole("xp_win", economy.xpWin, 0, 1'000'000);
    section.whole("xp_lose", economy.xpLose, 0, 1'000'000);
    section.finish();
}

void readPlay(ConfigSection section, GameSettings& play, std::string& geoIpDatabase) {
    section.text("minimum_version", play.minimumVersion, checkVersion);
    section.text("update_notice", play.updateNotice, checkNotice);
    section.text("ban_reason", play.defaultBanReason, checkNotice);
    std::string zone;
    // The check does the real work here: it parses the offset and stores it in minutes. The text
    // in zone is not used after that.
    section.text("time_zone", zone, [&](const std::string& text) -> engine::Result<void> {
        auto offset = parseUtcOffset(text);
        if (!offset)
            return engine::fail("must be UTC or an offset from it such as UTC+05:30 or -03:00");
        play.timeZoneOffsetMinutes = *offset;
        return {};
    });
    section.text("default_country_code", play.defaultCountryCode, checkCountryCode);
    section.text("geoip_database", geoIpDatabase,
                 [](const std::string& path) -> engine::Result<void> {
                     // With an error code the test gives false for a path it cannot examine and
                     // does not throw. The path is tested as written, so a relative one counts
                     // from the process's working folder, unlike data_folder.
                     std::error_code failure;
                     if (!path.empty() && !std::filesystem::is_regular_file(path, failure))
                         return engine::fail("must name a readable file (or be empty)");
                     return {};
                 });
    section.whole("time_to_start_seconds", play.timeToStartSeconds, 0, 60);
    section.whole("turn_ms_min", play.minTurnMs, 100, 600'000);
    section.whole("turn_ms_max", play.maxTurnMs, 100, 600'000);
    section.whole("turn_ms_default", play.defaultTurnMs, 100, 600'000);
    // Compares the final values, whether they came from the file or from the defaults. Equal
    // limits pass, which fixes the turn length. It is skipped after an earlier failure, when the
    // numbers may not be the ones the file meant.
    if (!section.failed() && play.minTurnMs > play.maxTurnMs)
        section.fail(section.pathOf("turn_ms_min"), "must not be above play.turn_ms_max");
    // A file that only raises turn_ms_min above the built-in default turn ends up here and has to
    // set turn_ms_default as well.
    if (!section.failed() &&
        (play.defaultTurnMs < play.minTurnMs || play.defaultTurnMs > play.maxTurnMs))
        section.fail(section.pathOf("turn_ms_default"),
                     "must lie between play.turn_ms_min and play.turn_ms_max");
    section.whole("message_bytes", play.maxMessageBytes, 1, 4096);
    section.whole("message_burst", play.messageBurst, 1, 10'000);
    section.rate("messages_per_second", play.messagesPerSecond, 0.001, 10'000);
    section.whole("request_burst", play.requestBurst, 1, 100'000);
    section.rate("requests_per_second", play.requestsPerSecond, 0.1, 100'000);
    section.whole("login_alert_grace_ms", play.loginAlertGraceMs, 0, 60'000);
    section.whole("seat_grace_ms", play.seatGraceMs, 0, 600'000);
    section.whole("computer_fill_seconds", play.computerFillSeconds, 0, 600);
    section.whole("computer_think_ms", play.computerThinkMs, 0, 10'000);
    section.whole("test_lie_roll", play.testLieRoll, -1, 1'000'000);
    // Older files may still name it: matches against computer players are no longer played on
    // the devices, so nothing reads it.
    int unusedComputerMatchSeconds = 0;
    section.whole("min_computer_match_seconds", unusedComputerMatchSeconds, 0, 3600);
    section.whole("sign_up_timeout_ms", play.signUpTimeoutMs, 1000, 3'600'000);
    section.whole("new_account_burst", play.newAccountBurst, 1, 1'000'000);
    section.rate("new_accounts_per_hour", play.newAccountsPerHour, 0, 1'000'000);
    section.whole("max_room_watchers", play.maxRoomWatchers, 0, 1000);
    section.whole("property_burst", play.propertyBurst, 1, 10'000);
    section.rate("property_changes_per_second", play.propertyChangesPerSecond, 0.001, 10'000);
    section.whole("code_failures_per_account", play.codeFailuresPerAccount, 1, 10'000);
    section.whole("code_failures_per_address", play.codeFailuresPerAddress, 1, 100'000);
    section.whole("code_pause_ms", play.codePauseMs, 1, 3'600'000);
    section.whole("code_pause_max_ms", play.codePauseMaxMs, 1, 86'400'000);
    // The first pause may equal the longest one but not exceed it.
    if (!section.failed() && play.codePauseMs > play.codePauseMaxMs)
        section.fail(section.pathOf("code_pause_ms"), "must not be above play.code_pause_max_ms");
    section.whole("max_property_count", play.maxPropertyCount, 1, 1024);
    section.whole("max_property_bytes", play.maxPropertyBytes, 16, 64 * 1024);
    section.whole("max_name_bytes", play.maxNameBytes, 11, 1024);
    section.finish();
}

void readStore(ConfigSection section, StoreSettings& store, const std::string& baseFolder) {
    section.text("data_folder", store.dataFolder,
                 [](const std::string& text) -> engine::Result<void> {
                     if (text.empty()) return engine::fail("must name a folder");
                     return checkNoControlCharacters(text);
                 });
    section.text("database_file", store.databaseFile, checkPlainFileName);
    section.whole("group_commit_max_changes", store.groupCommitMaxChanges, 1, 100'000);
    section.whole("group_commit_max_delay_ms", store.groupCommitMaxDelayMs, 0, 1000);
    section.whole("busy_timeout_ms", store.busyTimeoutMs, 0, 600'000);
    section.text("engine", store.engine, [](const std::string& text) -> engine::Result<void> {
        if (text != "sqlite" && text != "postgresql")
            return engine::fail("must be sqlite or postgresql");
        return {};
    });
    // The nested object is a section of its own with its own finish, and the outer section is
    // finished after it.
    ConfigSection postgres = section.object("postgresql");
    // The connection string may carry a password: it is never quoted back.
    postgres.text("conninfo", store.postgres.conninfo, {}, true);
    postgres.whole("readers", store.postgres.readers, 1, 64);
    postgres.whole("connect_timeout_seconds", store.postgres.connectTimeoutSeconds, 1, 600);
    postgres.finish();
    // Needs both the engine and the nested section to have been read. With sqlite an empty
    // connection string is fine.
    if (!section.failed() && store.engine == "postgresql" && store.postgres.conninfo.empty())
        section.fail(section.pathOf("postgresql.conninfo"),
                     "must be set when store.engine is postgresql");
    section.finish();
    // A data folder "data" with a base folder "conf" becomes "conf/data", so the server finds the
    // same data from whichever folder it is started. The default folder goes through this too; an
    // absolute path stays untouched.
    std::filesystem::path folder(store.dataFolder);
    if (folder.is_relative())
        store.dataFolder = (std::filesystem::path(baseFolder) / folder).string();
}

void readCluster(ConfigSection section, ClusterSettings& cluster) {
    // An empty name passes this check, since a lone server needs none. The rules that do require a
    // name come later, below and in parseConfig.
    section.text("node", cluster.node, [](const std::string& text) -> engine::Result<void> {
        if (text.size() > 32) return engine::fail("must be at most 32 characters");
        for (char c : text) {
            // Explicit ASCII ranges keep the result independent of the locale. The name becomes
            // part of Redis names: Cluster builds the channel of node "a1" as the key prefix
            // followed by "inbox:a1".
            bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '_';
            if (!plain) return engine::fail("may hold only letters, digits, - and _");
        }
        return {};
    });
    section.text("redis_host", cluster.redisHost);
    section.port("redis_port", cluster.redisPort);
    section.text("redis_key_prefix", cluster.redisKeyPrefix);
    section.whole("heartbeat_ms", cluster.heartbeatMs, 100, 60'000);
    section.whole("dead_after_ms", cluster.deadAfterMs, 300, 600'000);
    // A node must have time for at least one sign of life before it is taken for dead, or a
    // healthy one would seem to vanish between two beats. The defaults, 2000 and 6000, leave room
    // for three; equal values are refused.
    if (!section.failed() && cluster.deadAfterMs <= cluster.heartbeatMs)
        section.fail(section.pathOf("dead_after_ms"), "must be above cluster.heartbeat_ms");
    // The cluster counts as enabled as soon as redis_host is not empty, and the other nodes reach
    // this one by its name.
    if (!section.failed() && cluster.enabled() && cluster.node.empty())
        section.fail(section.pathOf("node"), "must name this node when redis_host is set");
    section.finish();
}

// Where the JSON breaks, as line and column, for a person looking at the file.
std::string syntaxProblem(std::string_view text) {
    // The iterative parser does not recurse, so even text that parseConfig refused for its depth
    // can be parsed here without using up the stack.
    rapidjson::Document probe;
    probe.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    // The caller has already refused this text, so if it parses cleanly here the nesting is taken
    // to be the reason.
    if (!probe.HasParseError()) return "nests deeper than the reader allows";
    std::size_t offset = probe.GetErrorOffset();
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "is not valid JSON at line " + std::to_string(line) + ", column " +
           std::to_string(column) + ": " + rapidjson::GetParseError_En(probe.GetParseError());
}

// The environment has the last word on the keys, so that a file need not hold them.
engine::Result<void, ConfigError> applyEnvironment(const Environment& environment,
                                                   GameSettings& game,
                                                   std::string& developmentSecret) {
    // The field is a reference, so assigning through a source changes the setting itself, even
    // though the loop sees the source as const.
    struct Source {
        std::string_view variable;
        std::string& field;
        engine::Result<void> (*check)(const std::string&);
    };
    Source sources[] = {{kCipherKeyVariable, game.cipherKey, checkCipherKey},
                        {kAccessKeyVariable, game.accessKey, checkAccessKey},
                        {kDevelopmentSecretVariable, developmentSecret, checkDevelopmentSecret}};
    for (const Source& source : sources) {
        // An Environment that holds no function is treated as one in which no variable is set.
        std::optional<std::string> value =
            environment ? environment(source.variable) : std::nullopt;
        // An unset variable leaves the file's value in place.
        if (!value) continue;
        // A variable that is set but malformed stops the start under its own name; it does not
        // fall back on the file's value.
        if (engine::Result<void> checked = source.check(*value); !checked)
            return engine::fail(ConfigError{std::string(source.variable), checked.error()});
        source.field = *value;
    }
    // Tested after the loop, so that either source can supply the key. The development secret has
    // no such test and may stay empty.
    if (game.cipherKey.empty())
        return engine::fail(ConfigError{"keys.cipher_key", "is missing: set it in the file or in " +
                                                               std::string(kCipherKeyVariable)});
    if (game.accessKey.empty())
        return engine::fail(ConfigError{"keys.access_key", "is missing: set it in the file or in " +
                                                               std::string(kAccessKeyVariable)});
    return {};
}

}  // namespace

// The problem is written to follow the setting's name, so each text starts with a verb: setting
// "play.turn_ms_min" must not be above play.turn_ms_max.
std::string ConfigError::message() const { return "setting \"" + setting + "\" " + problem; }

Environment processEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise, hence the copy.
        const char* value = std::getenv(std::string(name).c_str());
        // Unset and empty differ: an empty variable is returned as an empty string and goes on to
        // the check of its key.
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

// Order matters here: first the syntax, then the sections, then the rules between sections, and
// the environment at the end. Any failure returns the error alone, without a half-read config.
ConfigResult parseConfig(std::string_view text, const Environment& environment,
                         const std::string& baseFolder) {
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is no part of the JSON.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    // A first pass over the text, before RapidJSON builds the document. The Parse below recurses
    // into nested values, so text nested too deeply has to be turned away here or it could exhaust
    // the stack. It also refuses anything that follows the first value.
    protocol::JsonReader bounds(text);
    if (!bounds.skipValue() || !bounds.atEnd())
        return engine::fail(ConfigError{"--config", "file " + syntaxProblem(text)});
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError())
        return engine::fail(ConfigError{"--config", "file " + syntaxProblem(text)});
    // Valid JSON is not enough: a list or a bare number has no settings to look up.
    if (!document.IsObject())
        return engine::fail(ConfigError{"--config", "file must hold one JSON object { ... }"});

    ServerConfig config;
    // A deployment brings its own keys: none is taken from the structs' local placeholders.
    config.game.cipherKey.clear();
    config.game.accessKey.clear();
    // Shared by the root and the sections made from it, so one check after the readers covers them
    // all. The sections read from the document, which must outlive them.
    std::optional<ConfigError> error;
    ConfigSection root(&document, "", error);
    readListen(root.object("listen"), config.transport, config.ioThreads);
    readKeys(root.object("keys"), config.game, config.developmentSecret);
    readEconomy(root.object("economy"), config.game);
    readPlay(root.object("play"), config.game, config.geoIpDatabase);
    readStore(root.object("store"), config.store, baseFolder);
    readCluster(root.object("cluster"), config.cluster);
    readSocial(root.object("social"), config.social, config.game, baseFolder);
    // This holds even without Redis: the name is required as soon as the store is PostgreSQL.
    if (!error && config.store.engine == "postgresql" && config.cluster.node.empty())
        root.fail("cluster.node", "must name this node when store.engine is postgresql");
    // Nodes share their accounts and ledger through PostgreSQL; each its own SQLite file would
    // give one player different coins on each node.
    if (!error && config.cluster.enabled() && config.store.engine != "postgresql")
        root.fail("cluster.redis_host", "needs store.engine postgresql, shared by every node");
    std::string level;
    // As with the time zone, the check stores the result, here in config.logLevel, and the text
    // itself is dropped.
    root.text("log_level", level, [&](const std::string& name) -> engine::Result<void> {
        if (!parseLogLevel(name, config.logLevel))
            return engine::fail("must be one of debug, info, warning, error");
        return {};
    });
    root.millis("shutdown_grace_ms", config.shutdownGrace, 100, 600'000);
    root.text("play_folder", config.playFolder);
    // An empty play folder stays empty; joined to the base folder it would turn into that folder.
    if (!config.playFolder.empty() && std::filesystem::path(config.playFolder).is_relative())
        config.playFolder = (std::filesystem::path(baseFolder) / config.playFolder).string();
    // The root is closed last, after all its sections and its own plain settings have been read.
    root.finish();
    if (error) return engine::fail(std::move(*error));
    // Reached only with a file free of errors, so a fault in the file is reported before one in
    // the environment.
    if (auto keys = applyEnvironment(environment, config.game, config.developmentSecret); !keys)
        return engine::fail(std::move(keys).error());
    return config;
}

ConfigResult loadConfigFile(const std::string& path, const Environment& environment) {
    // Binary mode keeps the bytes as they are, without line-end translation, so the reported
    // position matches the file.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return engine::fail(ConfigError{"--config", "names a file that cannot be read: " + path});
    std::ostringstream text;
    text << file.rdbuf();
    // Opening can succeed and reading still fail; without this test a partly read file would be
    // reported as broken JSON.
    if (file.bad())
        return engine::fail(ConfigError{"--config", "names a file that cannot be read: " + path});
    // For "conf/server.json" the base is "conf". A bare file name has no parent, which gives an
    // empty string, and the current folder stands in for it.
    std::string base = std::filesystem::path(path).parent_path().string();
    return parseConfig(text.str(), environment, base.empty() ? "." : base);
}

// Goes through the same parsing and checks as a file that holds an empty object. The two required
// keys must then come from the environment, or this fails.
ConfigResult defaultConfig(const Environment& environment) {
    return parseConfig("{}", environment, ".");
}

}  // namespace server
