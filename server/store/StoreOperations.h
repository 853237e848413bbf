#pragma once

#include <cstdint>
#include <string>

#include "server/store/Sql.h"
#include "server/store/Store.h"

// The body of each store call as one piece of SQL work on a connection of either database. The
// writer runs each inside its own savepoint and rolls it back unless it answers ok, so a refused
// or failed call changes nothing. Where the database has row locks, rows a call changes are
// locked before they are read, so nodes sharing it never both spend the same coins. `node` names
// the server whose matches a pot belongs to; `now` is Unix seconds, for the ledger's lines.
namespace server::operations {

enum class AccountKey { device, facebook };

StoreStatus findById(sql::Connection& db, const std::string& id, Account& out);
// Another node may make the same account at the same moment: the unique key decides, and the
// loser reads the winner's row.
StoreStatus findOrCreate(sql::Connection& db, AccountKey key, const std::string& value,
                         const std::string& name, std::int64_t startingCoins, std::int64_t now,
                         Account& out);
StoreStatus findGuest(sql::Connection& db, const std::string& deviceId, Account& out);
StoreStatus setGuestSecret(sql::Connection& db, const std::string& id, const std::string& expected,
                           const std::string& next);
StoreStatus updateProfile(sql::Connection& db, const std::string& id, const std::string& name,
                          const std::string& pushId);
StoreStatus setCountryCode(sql::Connection& db, const std::string& id, const std::string& code);
StoreStatus setBan(sql::Connection& db, const std::string& id, bool banned,
                   const std::string& reason);

StoreStatus startMatch(sql::Connection& db, const std::string& node, const MatchStart& start,
                       std::int64_t now);
StoreStatus payOut(sql::Connection& db, const MatchPayout& payout, std::int64_t now);
StoreStatus recordLeaver(sql::Connection& db, const LeaverLoss& loss, std::int64_t now);
StoreStatus creditBonus(sql::Connection& db, const BonusCredit& credit, std::int64_t now);
StoreStatus refundMatch(sql::Connection& db, const std::string& potId, std::int64_t now);
// The open online pots of `node` only, where pots name their node: the other nodes' matches
// may still be running.
StoreStatus refundOpenPots(sql::Connection& db, const std::string& node, std::int64_t now,
                           int& refunded);

// 24 lower-case hex characters from the operating system's random source.
std::string newAccountId();

}  // namespace server::operations
