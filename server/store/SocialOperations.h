/*
 * Declares the friend and notification-box steps that SqliteStore queues on its writer. Each works
 * on the connection it is given and answers through its reference parameters, so these must stay
 * alive until the completion has read them.
 */
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "server/store/Sqlite.h"
#include "server/store/Store.h"

// Friends and notification boxes as pieces of SQL work, run by the writer like the ledger's.
namespace server::operations {

StoreStatus linkFacebookFriends(sqlite::Database& db, const std::string& accountId,
                                const std::vector<std::string>& facebookIds,
                                std::vector<std::string>& friendIds);
StoreStatus friendsOf(sqlite::Database& db, const std::string& accountId,
                      std::vector<std::string>& friendIds);
// `note` is not const because its id is made during the call.
StoreStatus addNotification(sqlite::Database& db, Notification& note, std::size_t boxLimit,
                            std::int64_t now);
StoreStatus notificationsOf(sqlite::Database& db, const std::string& accountId,
                            std::vector<Notification>& out);
StoreStatus deleteNotification(sqlite::Database& db, const std::string& ownerId,
                               const std::string& id);

}  // namespace server::operations
