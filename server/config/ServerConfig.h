#pragma once

#include <chrono>
#include <string>

#include "server/config/ClusterSettings.h"
#include "server/config/SocialSettings.h"
#include "server/config/StoreSettings.h"
#include "server/game/GameSettings.h"
#include "server/log/Log.h"
#include "server/transport/TransportSettings.h"

namespace server {

// The whole server's configuration: each part's own settings (their defaults make a working
// local server), plus what only the program uses.
struct ServerConfig {
    TransportSettings transport;
    GameSettings game;  // the keys in it come from the file or the environment, never defaults
    StoreSettings store;
    ClusterSettings cluster;
    SocialSettings social;
    unsigned ioThreads = 0;  // 0: one per core
    // Signs development Facebook tokens; empty: none are accepted.
    std::string developmentSecret;
    std::string geoIpDatabase;  // empty: every client gets the default country
    std::string playFolder;     // the browser game served at /play/; empty: none
    LogLevel logLevel = LogLevel::Info;
    // SIGTERM: how long clients are given to be told and the ledger to be flushed.
    std::chrono::milliseconds shutdownGrace{5000};
};

}  // namespace server
