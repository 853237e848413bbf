#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "server/pgstore/Pq.h"
#include "server/store/Store.h"

// Match records as SQL work on one PostgreSQL connection, as the other operations.
namespace server::pgoperations {

// A record kept twice (a retried write, another node) stays the first one.
StoreStatus keepMatchRecord(pq::Connection& db, const MatchRecord& record);
StoreStatus matchRecordsOf(pq::Connection& db, const std::string& accountId, std::size_t limit,
                           std::vector<std::string>& out);

}  // namespace server::pgoperations
