#pragma once

#include "engine/core/Result.h"
#include "server/pgstore/Pq.h"

namespace server {

// The PostgreSQL schema's version this server writes.
constexpr int kPgSchemaVersion = 4;

// Brings the shared database up to kPgSchemaVersion, one step after the other, under a lock so
// that nodes starting together migrate it once. Refuses a database that a newer server wrote.
engine::Result<void> preparePgSchema(pq::Connection& db);

}  // namespace server
