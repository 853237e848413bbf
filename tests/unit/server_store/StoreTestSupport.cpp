/*
 * Gives store tests a data folder of their own, a blocking form of the store's callback calls, and
 * a tally of coins read from the database file. A StoreFolder's settings decide both what open()
 * opens and which file databasePath() names for census(). The waiting helpers pass a Completion's
 * callback into the store call and block on its future, so a call that never reports ends in an
 * exception.
 */
#include "StoreTestSupport.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

namespace server::test {

namespace {
// Together with the process id this keeps folder names apart, both within one run and between test
// processes running side by side.
std::atomic<int> folderCount{0};

std::int64_t scalar(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    // A step that yields no row, whether from an error or an empty result, reads as -1, which no
    // count can give.
    std::int64_t value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return value;
}
}  // namespace

StoreFolder::StoreFolder()
    : folder_(
          std::filesystem::temp_directory_path() /
          ("quadrazo-store-" + std::to_string(::getpid()) + "-" + std::to_string(folderCount++))) {
    std::filesystem::remove_all(folder_);
}

StoreFolder::~StoreFolder() {
    // The error_code overload reports file errors through its argument, since an exception leaving
    // a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

StoreSettings StoreFolder::settings() const {
    StoreSettings settings;
    settings.dataFolder = (folder_ / "data").string();
    return settings;
}

std::unique_ptr<SqliteStore> StoreFolder::open() const {
    auto opened = SqliteStore::open(settings());
    if (!opened) throw std::runtime_error(opened.error());
    return std::move(opened).value();
}

std::string StoreFolder::databasePath() const {
    return (std::filesystem::path(settings().dataFolder) / settings().databaseFile).string();
}

StoreStatus await(std::function<void(Store::Done)> call) {
    Completion<StoreStatus> done;
    call(done.callback());
    return std::get<0>(done.get());
}

std::pair<StoreStatus, Account> awaitAccount(std::function<void(Store::AccountDone)> call) {
    Completion<StoreStatus, Account> done;
    call(done.callback());
    auto [status, account] = done.get();
    return {status, account};
}

Account guest(Store& store, const std::string& device, std::int64_t coins) {
    auto [status, account] = awaitAccount([&](Store::AccountDone done) {
        store.findOrCreateGuest(device, "Guest " + device, coins, done);
    });
    if (status != StoreStatus::ok) throw std::runtime_error("guest sign-up failed");
    return account;
}

CoinCensus census(const std::string& databasePath) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, so it is closed here too.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + databasePath);
    }
    CoinCensus c;
    c.accounts = scalar(db, "SELECT COALESCE(SUM(coins), 0) FROM accounts");
    c.openPots = scalar(db, "SELECT COALESCE(SUM(balance), 0) FROM pots WHERE state = 'open'");
    c.kept = scalar(db, "SELECT COALESCE(SUM(kept), 0) FROM pots");
    c.issued = scalar(db,
                      "SELECT COALESCE(SUM(coins), 0) FROM ledger "
                      "WHERE kind = 'start' OR kind LIKE 'bonus-%' OR kind LIKE 'house-%'");
    // Counts accounts that disagree with their ledger: one with no lines sums to 0 and so matches
    // only at 0 coins. A failed step gives -1 and therefore false.
    c.ledgerMatchesAccounts =
        scalar(db,
               "SELECT COUNT(*) FROM accounts a WHERE a.coins != "
               "(SELECT COALESCE(SUM(coins), 0) FROM ledger l WHERE l.account_id = a.id)") == 0;
    sqlite3_close(db);
    return c;
}

}  // namespace server::test
