#pragma once

#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "server/config/ServerConfig.h"
#include "server/store/Store.h"

namespace server {

// The store the configuration chose: the embedded SQLite file, or the PostgreSQL database
// that several nodes share.
struct OpenedStore {
    std::unique_ptr<Store> store;
    std::string description;  // for the start-up line: where the data is, no password
};

engine::Result<OpenedStore> openStore(const ServerConfig& config);

}  // namespace server
