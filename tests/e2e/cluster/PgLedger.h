#pragma once

#include <cstdint>
#include <string>

namespace server::e2e {

// One query's first value, straight from the shared database; -1 when there is none.
std::int64_t pgScalar(const std::string& conninfo, const std::string& sql);

// Coins by where they are in the shared database.
struct PgCensus {
    std::int64_t accounts = 0;
    std::int64_t inPots = 0;             // open pots' balances and what closed ones kept
    std::int64_t openPots = 0;           // how many
    std::int64_t issued = 0;             // starting coins, bonuses, the house's stakes
    std::int64_t accountsOffLedger = 0;  // accounts whose coins differ from their lines' sum
    bool whole() const { return accounts + inPots == issued && accountsOffLedger == 0; }
};
PgCensus pgCensus(const std::string& conninfo);

}  // namespace server::e2e
