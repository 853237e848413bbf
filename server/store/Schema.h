#pragma once

#include "engine/core/Result.h"
#include "server/store/Sqlite.h"

namespace server {

// The version this server writes; a database from a newer server is refused, an older one is
// brought up to date in one transaction.
inline constexpr int kSchemaVersion = 4;

// Makes the tables of an empty database or upgrades an older one.
engine::Result<void> prepareSchema(sqlite::Database& db);

}  // namespace server
