#include "LedgerRules.h"

namespace server::test {
namespace {

// The embedded store on a fresh data folder; a restart opens the same file again.
class SqliteBackend {
  public:
    bool prepare() { return true; }
    std::string problem() const { return {}; }
    std::unique_ptr<Store> open() { return folder_.open(); }
    CoinCensus census() { return server::test::census(folder_.databasePath()); }

  private:
    StoreFolder folder_;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(SqliteLedger, LedgerRules, ::testing::Types<SqliteBackend>);

}  // namespace server::test
