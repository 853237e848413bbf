/*
 * Opens the server's SQLite file anew for each call, runs its queries and closes it again, so no
 * handle or state outlives a call. The three readers open the file read-only, and only execute can
 * write. Failures are never thrown: they come back as an empty optional, -1, false or a census
 * left at its defaults.
 */
#include "LedgerFile.h"

#include <sqlite3.h>

namespace server::e2e {

namespace {

struct Connection {
    explicit Connection(const std::string& path, bool write) {
        // Neither mode includes the create flag, so a missing file is an error and not a new empty
        // database.
        if (sqlite3_open_v2(path.c_str(), &db, write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails, and it must be closed.
            // The null then tells callers of the failure and makes the destructor's close a no-op.
            sqlite3_close(db);
            db = nullptr;
        } else {
            // Waits up to 30 seconds for a lock held by another process instead of failing at
            // once.
            sqlite3_busy_timeout(db, 30000);
        }
    }
    ~Connection() { sqlite3_close(db); }
    std::int64_t scalar(const char* sql) const {
        sqlite3_stmt* stmt = nullptr;
        std::int64_t value = -1;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return value;
    }
    sqlite3* db = nullptr;
};

}  // namespace

std::optional<AccountRow> readAccount(const std::string& databasePath, const std::string& id) {
    Connection c(databasePath, false);
    if (c.db == nullptr) return std::nullopt;
    sqlite3_stmt* stmt = nullptr;
    std::optional<AccountRow> row;
    if (sqlite3_prepare_v2(c.db,
                           "SELECT coins, total_match, total_win, total_lose, xp, banned "
                           "FROM accounts WHERE id = ?",
                           -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            // The values fill AccountRow by position, so the SELECT list must keep the order of
            // its fields.
            row = AccountRow{sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1),
                             sqlite3_column_int64(stmt, 2), sqlite3_column_int64(stmt, 3),
                             sqlite3_column_int64(stmt, 4), sqlite3_column_int64(stmt, 5) != 0};
        }
    }
    sqlite3_finalize(stmt);
    return row;
}

std::int64_t ledgerLineCount(const std::string& databasePath, const std::string& id,
                             const std::string& kind) {
    Connection c(databasePath, false);
    if (c.db == nullptr) return -1;
    sqlite3_stmt* stmt = nullptr;
    // Stays -1 if the query fails, while an account without such lines gives 0.
    std::int64_t count = -1;
    if (sqlite3_prepare_v2(c.db, "SELECT COUNT(*) FROM ledger WHERE account_id = ? AND kind = ?",
                           -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, kind.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) count = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return count;
}

CoinCensus readCensus(const std::string& databasePath) {
    Connection c(databasePath, false);
    CoinCensus census;
    // The zeros of an unread census would balance; only ledgerMatchesAccounts, still false, shows
    // the failure.
    if (c.db == nullptr) return census;
    // Each query reads on its own, outside a common transaction, so the figures fit together only
    // while nobody writes in between.
    census.accounts = c.scalar("SELECT COALESCE(SUM(coins), 0) FROM accounts");
    census.accountCount = c.scalar("SELECT COUNT(*) FROM accounts");
    census.openPots = c.scalar("SELECT COALESCE(SUM(balance), 0) FROM pots WHERE state = 'open'");
    census.kept = c.scalar("SELECT COALESCE(SUM(kept), 0) FROM pots");
    census.issued = c.scalar(
        "SELECT COALESCE(SUM(coins), 0) FROM ledger WHERE kind = 'start' OR kind LIKE 'bonus-%' OR "
        "kind LIKE 'house-%'");
    // Counts the accounts that disagree with their ledger lines. A failed query gives -1, which
    // also reads as a mismatch.
    census.ledgerMatchesAccounts =
        c.scalar(
            "SELECT COUNT(*) FROM accounts a WHERE a.coins != "
            "(SELECT COALESCE(SUM(coins), 0) FROM ledger l WHERE l.account_id = a.id)") == 0;
    return census;
}

bool execute(const std::string& databasePath, const std::string& sql) {
    Connection c(databasePath, true);
    // True means that the SQL ran, even if it changed no row.
    return c.db != nullptr &&
           sqlite3_exec(c.db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace server::e2e
