/*
 * Runs the shared LedgerRules tests against PgStore through a backend of three steps: prepare
 * starts the server and makes the database, open builds a store on it, and census counts its coins
 * by direct SQL. prepare comes first, since the other two connect with the string it fills in.
 */
#include "BackingServers.h"
#include "LedgerRules.h"
#include "PgLedger.h"
#include "server/pgstore/PgStore.h"

namespace server::test {
namespace {

// The shared store on a fresh database of a real PostgreSQL server; a restart is the node
// coming back under its name.
class PostgresBackend {
  public:
    bool prepare() {
        if (!postgres_.start()) return false;
        conninfo_ = postgres_.createDatabase("ledger");
        return !conninfo_.empty();
    }
    std::string problem() const { return postgres_.problem(); }

    std::unique_ptr<Store> open() {
        PostgresSettings settings;
        settings.conninfo = conninfo_;
        settings.readers = 2;
        auto opened = PgStore::open(settings, StoreSettings{}, "node-a");
        if (!opened) {
            ADD_FAILURE() << opened.error();
            return nullptr;
        }
        return std::move(opened).value();
    }

    CoinCensus census() {
        using e2e::pgScalar;
        CoinCensus c;
        // SUM over no rows is NULL; COALESCE makes an empty table count as 0.
        c.accounts = pgScalar(conninfo_, "SELECT COALESCE(SUM(coins), 0) FROM accounts");
        c.openPots =
            pgScalar(conninfo_, "SELECT COALESCE(SUM(balance), 0) FROM pots WHERE state = 'open'");
        c.kept = pgScalar(conninfo_, "SELECT COALESCE(SUM(kept), 0) FROM pots");
        const e2e::PgCensus whole = e2e::pgCensus(conninfo_);
        c.issued = whole.issued;
        // Holds only when not a single account is off its ledger lines.
        c.ledgerMatchesAccounts = whole.accountsOffLedger == 0;
        return c;
    }

  private:
    e2e::PostgresServer postgres_;
    std::string conninfo_;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(PgLedger, LedgerRules, ::testing::Types<PostgresBackend>);

}  // namespace server::test
