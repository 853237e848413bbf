#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "server/store/Sql.h"
#include "server/store/Store.h"

// Match records as pieces of SQL work, run by the writer like the ledger's.
namespace server::operations {

// A record kept twice (a retried write, another node) stays the first one.
StoreStatus keepMatchRecord(sql::Connection& db, const MatchRecord& record);
StoreStatus matchRecordsOf(sql::Connection& db, const std::string& accountId, std::size_t limit,
                           std::vector<std::string>& out);

}  // namespace server::operations
