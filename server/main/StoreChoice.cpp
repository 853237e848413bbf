/*
 * Opens the PostgreSQL store when the configuration names that engine and the SQLite store for any
 * other name, returning it with a text for the start-up log.
 */
#include "server/main/StoreChoice.h"

#include "server/pgstore/PgStore.h"
#include "server/store/SqliteStore.h"

namespace server {

engine::Result<OpenedStore> openStore(const ServerConfig& config) {
    if (config.store.engine == "postgresql") {
        auto opened = PgStore::open(config.store.postgres, config.store, config.cluster.node);
        if (!opened) return engine::fail(std::move(opened).error());
        // Taken before the store is moved out of the result on the next line.
        std::string description = (*opened)->describe();
        return OpenedStore{std::move(opened).value(), std::move(description)};
    }
    auto opened = SqliteStore::open(config.store);
    if (!opened) return engine::fail(std::move(opened).error());
    std::string description = (*opened)->databasePath();
    return OpenedStore{std::move(opened).value(), std::move(description)};
}

}  // namespace server
