#pragma once

#include <string>

#include "server/config/PostgresSettings.h"

namespace server {

// The embedded database: one SQLite file in the data folder, written by one thread.
struct StoreSettings {
    std::string dataFolder = "quadrazo-server-data";
    std::string databaseFile = "quadrazo.sqlite";  // inside dataFolder
    unsigned groupCommitMaxChanges = 512;          // changes that share one transaction
    unsigned groupCommitMaxDelayMs = 2;            // how long the writer gathers before syncing
    unsigned busyTimeoutMs = 5000;
    // "sqlite" (the embedded default) or "postgresql" (the database several nodes share).
    std::string engine = "sqlite";
    PostgresSettings postgres;
};

}  // namespace server
