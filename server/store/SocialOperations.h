#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "server/store/Sql.h"
#include "server/store/Store.h"

// Friends and notification boxes as pieces of SQL work, run by the writer like the ledger's.
namespace server::operations {

StoreStatus linkFacebookFriends(sql::Connection& db, const std::string& accountId,
                                const std::vector<std::string>& facebookIds,
                                std::vector<std::string>& friendIds);
StoreStatus friendsOf(sql::Connection& db, const std::string& accountId,
                      std::vector<std::string>& friendIds);
// Where rows are locked, so is the receiver's box while it is counted: two nodes never
// overfill it.
StoreStatus addNotification(sql::Connection& db, Notification& note, std::size_t boxLimit,
                            std::int64_t now);
StoreStatus notificationsOf(sql::Connection& db, const std::string& accountId,
                            std::vector<Notification>& out);
StoreStatus deleteNotification(sql::Connection& db, const std::string& ownerId,
                               const std::string& id);

}  // namespace server::operations
