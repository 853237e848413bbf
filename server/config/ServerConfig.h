#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "server/config/StoreSettings.h"

namespace server {

// Where and how the server listens; the Engine.IO numbers go into the open packet.
struct ListenConfig {
    std::string address = "0.0.0.0";
    unsigned short port = 25500;
    unsigned ioThreads = 0;  // 0: one per core
    unsigned pingIntervalMs = 25000;
    unsigned pingTimeoutMs = 20000;
    std::uint32_t maxPayloadBytes = 64 * 1024;  // a bigger frame closes the connection
    unsigned connectTimeoutMs = 45000;          // time allowed for the namespace CONNECT
    unsigned outboxLimit = 256;                 // queued packets before a slow reader is closed
    unsigned eventsPerSecond = 40;              // per connection, before it is closed as abusive
    unsigned eventBurst = 80;
};

// Shared secrets. None has a value in the source: they come from the file or the environment.
struct KeyConfig {
    std::string cipherKey;          // 16 letters and digits, the same as the clients'
    std::string accessKey;          // 8 characters, sent by the clients at sign-up
    std::string developmentSecret;  // signs development Facebook tokens; empty: none accepted
};

struct RoomOffer {
    std::string name;
    std::int64_t fee = 0;
    std::int64_t prize = 0;
};

// The game's economy, sent to every client at sign-up and applied by the ledger.
struct EconomyConfig {
    std::int64_t startingCoins = 1000;
    std::int64_t normalMatchFee = 100;
    std::vector<RoomOffer> rooms = {{"Beginner", 100, 180},   {"Amateur", 500, 900},
                                    {"Pro", 1000, 1800},      {"Expert", 5000, 9000},
                                    {"Master", 10000, 18000}, {"Legend", 50000, 90000}};
    std::array<std::int64_t, 5> dailyBonus = {100, 200, 300, 400, 500};
    std::int64_t videoBonusCoins = 50;
    unsigned videoBonusMinutes = 30;
    std::int64_t facebookBonus = 500;
    unsigned xpWin = 10;
    unsigned xpLose = 5;
};

// Rules of play and of the accounts that are the operator's to set.
struct PlayConfig {
    std::string minimumVersion = "1.0";   // dotted numbers; older clients get the update notice
    std::string updateNotice = "A new version of Quadrazo is available. Please update to play.";
    int timeZoneOffsetMinutes = 0;        // the calendar day of the daily bonus
    std::string defaultCountryCode = "IN";
    std::string geoIpDatabase;            // empty: every client gets the default country
    unsigned timeToStartSeconds = 5;
    unsigned loginAlertGraceMs = 2000;    // an older session of the same account then closes
    unsigned messageBytes = 64;
    unsigned messagesPerMinute = 30;
    unsigned notificationBoxSize = 50;
    std::uint32_t photoBytes = 512 * 1024;
};

enum class LogLevel { debug, info, warn, error };

struct ServerConfig {
    ListenConfig listen;
    KeyConfig keys;
    EconomyConfig economy;
    PlayConfig play;
    StoreSettings store;
    LogLevel logLevel = LogLevel::info;
    unsigned shutdownGraceMs = 5000;  // SIGTERM: time for clients to be told and the ledger flushed
};

}  // namespace server
