#include "server/main/StoreChoice.h"

#include "server/pgstore/PgStore.h"
#include "server/store/SqliteStore.h"

namespace server {

OpenedStore openStore(const ServerConfig& config) {
    if (config.store.engine == "postgresql") {
        PgStore::Opened opened =
            PgStore::open(config.store.postgres, config.store, config.cluster.node);
        if (!opened.store) return {nullptr, "", opened.error};
        std::string description = opened.store->describe();
        return {std::move(opened.store), std::move(description), ""};
    }
    SqliteStore::Opened opened = SqliteStore::open(config.store);
    if (!opened.store) return {nullptr, "", opened.error};
    std::string description = opened.store->databasePath();
    return {std::move(opened.store), std::move(description), ""};
}

}  // namespace server
