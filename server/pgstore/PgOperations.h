#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/pgstore/Pq.h"
#include "server/store/Store.h"

// The body of each store call as SQL work on one PostgreSQL connection, inside a transaction
// the writer opened (each in its own savepoint). Rows an operation changes are locked before
// they are read, so nodes sharing the database never both spend the same coins. `node` names
// the server whose matches a pot belongs to; `now` is Unix seconds.
namespace server::pgoperations {

enum class AccountKey { device, facebook };

StoreStatus findById(pq::Connection& db, const std::string& id, Account& out);
StoreStatus findGuest(pq::Connection& db, const std::string& deviceId, Account& out);
StoreStatus setGuestSecret(pq::Connection& db, const std::string& id, const std::string& expected,
                           const std::string& next);
StoreStatus findOrCreate(pq::Connection& db, AccountKey key, const std::string& value,
                         const std::string& name, std::int64_t startingCoins, std::int64_t now,
                         Account& out);
StoreStatus updateProfile(pq::Connection& db, const std::string& id, const std::string& name,
                          const std::string& pushId);
StoreStatus setCountryCode(pq::Connection& db, const std::string& id, const std::string& code);
StoreStatus setBan(pq::Connection& db, const std::string& id, bool banned,
                   const std::string& reason);

StoreStatus startMatch(pq::Connection& db, const std::string& node, const MatchStart& start,
                       std::int64_t now);
StoreStatus payOut(pq::Connection& db, const MatchPayout& payout, std::int64_t now);
StoreStatus recordLeaver(pq::Connection& db, const LeaverLoss& loss, std::int64_t now);
StoreStatus refundMatch(pq::Connection& db, const std::string& potId, std::int64_t now);
StoreStatus creditBonus(pq::Connection& db, const BonusCredit& credit, std::int64_t now);
StoreStatus debitComputerMatch(pq::Connection& db, const std::string& node,
                               const ComputerMatchFee& fee, std::int64_t now);
StoreStatus settleComputerMatch(pq::Connection& db, const ComputerMatchResult& result,
                                std::int64_t now);
// The open online pots of `node` only: the other nodes' matches may still be running.
StoreStatus refundOpenPots(pq::Connection& db, const std::string& node, std::int64_t now,
                           int& refunded);

// Friends and notification boxes.
StoreStatus friendsOf(pq::Connection& db, const std::string& accountId,
                      std::vector<std::string>& friendIds);
StoreStatus linkFacebookFriends(pq::Connection& db, const std::string& accountId,
                                const std::vector<std::string>& facebookIds,
                                std::vector<std::string>& friendIds);
// The receiver's box is locked while it is counted, so two nodes never overfill it.
StoreStatus addNotification(pq::Connection& db, Notification& note, std::size_t boxLimit,
                            std::int64_t now);
StoreStatus notificationsOf(pq::Connection& db, const std::string& accountId,
                            std::vector<Notification>& out);
StoreStatus deleteNotification(pq::Connection& db, const std::string& ownerId,
                               const std::string& id);

}  // namespace server::pgoperations
