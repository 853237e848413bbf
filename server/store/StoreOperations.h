#pragma once

#include <cstdint>
#include <string>

#include "server/store/Sqlite.h"
#include "server/store/Store.h"

// The body of each store call as one piece of SQL work on a connection. The writer runs each
// inside its own savepoint and rolls it back unless it answers ok, so a refused or failed call
// changes nothing. `now` is Unix seconds, for the ledger's lines.
namespace server::operations {

enum class AccountKey { device, facebook };

StoreStatus findById(sqlite::Database& db, const std::string& id, Account& out);
StoreStatus findOrCreate(sqlite::Database& db, AccountKey key, const std::string& value,
                         const std::string& name, std::int64_t startingCoins, std::int64_t now,
                         Account& out);
StoreStatus findGuest(sqlite::Database& db, const std::string& deviceId, Account& out);
StoreStatus setGuestSecret(sqlite::Database& db, const std::string& id, const std::string& expected,
                           const std::string& next);
StoreStatus updateProfile(sqlite::Database& db, const std::string& id, const std::string& name,
                          const std::string& pushId);
StoreStatus setCountryCode(sqlite::Database& db, const std::string& id, const std::string& code);
StoreStatus setBan(sqlite::Database& db, const std::string& id, bool banned,
                   const std::string& reason);

StoreStatus startMatch(sqlite::Database& db, const MatchStart& start, std::int64_t now);
StoreStatus payOut(sqlite::Database& db, const MatchPayout& payout, std::int64_t now);
StoreStatus recordLeaver(sqlite::Database& db, const LeaverLoss& loss, std::int64_t now);
StoreStatus creditBonus(sqlite::Database& db, const BonusCredit& credit, std::int64_t now);
StoreStatus debitComputerMatch(sqlite::Database& db, const ComputerMatchFee& fee, std::int64_t now);
StoreStatus settleComputerMatch(sqlite::Database& db, const ComputerMatchResult& result,
                                std::int64_t now);
StoreStatus refundMatch(sqlite::Database& db, const std::string& potId, std::int64_t now);
StoreStatus refundOpenPots(sqlite::Database& db, std::int64_t now, int& refunded);

// 24 lower-case hex characters from the operating system's random source.
std::string newAccountId();

}  // namespace server::operations
