#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace server::e2e {

// Reads the server's database file from outside, as an operator would.
struct AccountRow {
    std::int64_t coins = 0;
    std::int64_t totalMatch = 0;
    std::int64_t totalWin = 0;
    std::int64_t totalLose = 0;
    std::int64_t xp = 0;
    bool banned = false;
};

// Coins by where they are: accounts, open pots, what closed pots kept, and what was ever
// brought in (starting coins and bonuses). accounts + openPots + kept == issued when nothing
// was lost or made.
struct CoinCensus {
    std::int64_t accounts = 0;
    std::int64_t openPots = 0;
    std::int64_t kept = 0;
    std::int64_t issued = 0;
    std::int64_t accountCount = 0;
    bool ledgerMatchesAccounts = false;  // every account's coins are the sum of its lines
};

std::optional<AccountRow> readAccount(const std::string& databasePath, const std::string& id);
CoinCensus readCensus(const std::string& databasePath);
// How many lines of one kind ("fee", "refund", ...) an account has in the ledger.
std::int64_t ledgerLineCount(const std::string& databasePath, const std::string& id,
                             const std::string& kind);
// Runs one statement on the file (the operator's ban, say); false on failure.
bool execute(const std::string& databasePath, const std::string& sql);

}  // namespace server::e2e
