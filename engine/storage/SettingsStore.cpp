/*
 * Keeps string settings in a map and mirrors them to an SQLite table. The constructor opens the
 * database and loads every row; a damaged file is renamed and a fresh one tried once, and if that
 * fails the store runs from memory. Reads use only the map. Writes change the map first, then the
 * database if upsert_ is set, so a null upsert_ is what marks memory-only mode. A failed database
 * write leaves the new value in the map.
 */
#include "engine/storage/SettingsStore.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

// How long SQLite keeps retrying when another connection holds a lock, before a call fails as
// busy.
constexpr int kBusyTimeoutMs = 5000;

int execute(sqlite3* database, const char* sql) {
    return sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
}

// An empty view may carry a null pointer, which SQLite would bind as NULL.
void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // The length is passed because a view need not end in a zero byte. SQLITE_TRANSIENT makes
    // SQLite copy the text, so the view may go away after the call.
    sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(),
                      static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// "20261224T101530Z": sorts by time and needs no quoting in a shell.
std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Extended codes keep the primary code in the low byte, so the mask is needed: SQLITE_CORRUPT_VTAB
// is 267, and 267 & 0xff is 11, SQLITE_CORRUPT.
bool isDamage(int rc) {
    // SQLITE_ERROR here means the file is a database of other tables (a wrong schema).
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR;
}

}  // namespace

void SettingsStore::DatabaseCloser::operator()(sqlite3* database) const {
    // If statements are still open, this form postpones the close until they are finalized instead
    // of refusing.
    sqlite3_close_v2(database);
}

void SettingsStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SettingsStore::SettingsStore(std::string databasePath) : databasePath_(std::move(databasePath)) {
    Result<void, OpenFailure> opened = open();
    // Only one retry: a second failure of either kind goes to memory. If the move fails, the first
    // error is the one reported.
    if (!opened && opened.error().damaged && moveAside(opened.error().message)) opened = open();
    if (!opened) fallBackToMemory(opened.error().message);
}

SettingsStore::~SettingsStore() = default;

SettingsStore::OpenFailure SettingsStore::failure(int rc) {
    OpenFailure result;
    // The message belongs to the connection, so it is copied before the connection closes. The
    // statement is dropped before its database, and the values are cleared so that a half-finished
    // load does not mix with the next attempt.
    result.message = database_ ? sqlite3_errmsg(database_.get()) : sqlite3_errstr(rc);
    result.damaged = isDamage(rc);
    upsert_.reset();
    database_.reset();
    values_.clear();
    return result;
}

Result<void, SettingsStore::OpenFailure> SettingsStore::open() {
    std::error_code ec;
    // Reported as damage so that the constructor renames the folder and retries.
    if (std::filesystem::is_directory(databasePath_, ec))
        return fail(OpenFailure{"a folder stands where the database should be", true});
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(databasePath_.c_str(), &raw, flags, nullptr);
    // SQLite can return a handle even when opening fails, so it is owned before rc is checked.
    database_.reset(raw);
    if (rc != SQLITE_OK) {
        OpenFailure result{raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), false};
        // Only the file's contents count as damage; a folder that refuses us does not.
        result.damaged = (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
        database_.reset();
        return fail(std::move(result));
    }
    sqlite3* db = database_.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Read and check what is there before anything is written, so that a damaged file is moved
    // aside exactly as it was found.
    if ((rc = loadValues()) != SQLITE_OK) return fail(failure(rc));
    // With synchronous=FULL every commit is synced before it returns, in WAL or (where a file
    // system refuses WAL) in the rollback journal.
    if ((rc = execute(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(failure(rc));
    if ((rc = execute(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(failure(rc));
    if ((rc = execute(db,
                      "CREATE TABLE IF NOT EXISTS settings ("
                      "key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)")) != SQLITE_OK)
        return fail(failure(rc));
    if (sqlite3_db_readonly(db, "main") == 1) {
        // Keep what could be read; writes could not be made durable.
        upsert_.reset();
        database_.reset();
        // Unlike failure(), this path leaves values_ filled. As it is not damage, the constructor
        // goes straight to memory mode and the loaded settings stay readable.
        return fail(OpenFailure{"database is read-only", false});
    }
    sqlite3_stmt* statement = nullptr;
    // Prepared once the table is sure to exist, then reused by writeOne for each write.
    rc = sqlite3_prepare_v2(db,
                            "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                            -1, &statement, nullptr);
    upsert_.reset(statement);
    if (rc != SQLITE_OK) return fail(failure(rc));
    return {};
}

// SQLITE_OK, or the code of the first failure (taken before finalizing resets it).
int SettingsStore::loadValues() {
    sqlite3* db = database_.get();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'",
                           -1, &raw, nullptr) != SQLITE_OK)
        return sqlite3_extended_errcode(db);
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> probe(raw);
    int rc = sqlite3_step(raw);
    if (rc == SQLITE_DONE) return SQLITE_OK;  // a new database
    if (rc != SQLITE_ROW) return rc;
    // The upsert needs the key to be unique; a table without that is another program's.
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO settings (key, value) VALUES ('', '') "
                           "ON CONFLICT (key) DO NOTHING",
                           -1, &raw, nullptr) != SQLITE_OK)
        return sqlite3_extended_errcode(db);
    // This statement is never stepped. Preparing it makes SQLite check the columns and the unique
    // key without writing.
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> check(raw);
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &raw, nullptr) != SQLITE_OK)
        return sqlite3_extended_errcode(db);
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> select(raw);
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        auto text = [raw](int column) {
            // The text is fetched before its byte count because fetching may convert the value,
            // and the count must match the converted form. Using the count also keeps embedded
            // zero bytes.
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(raw, column));
            return std::string(bytes != nullptr ? bytes : "",
                               static_cast<size_t>(sqlite3_column_bytes(raw, column)));
        };
        values_.insert_or_assign(text(0), text(1));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool SettingsStore::moveAside(const std::string& why) {
    namespace fs = std::filesystem;
    const std::string stamped = databasePath_ + ".damaged-" + utcStamp();
    std::string target = stamped;
    std::error_code ec;
    // A second move within the same second gets "-2", then "-3". The "-wal" name is tested too, so
    // that an earlier set's journal is not overwritten.
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
        target = stamped + "-" + std::to_string(n);
    // The main file goes first; if that fails, the journals stay beside it and nothing has
    // changed.
    fs::rename(databasePath_, target, ec);
    if (ec) {
        log::warning("SettingsStore cannot move the damaged %s (%s) aside: %s",
                     databasePath_.c_str(), why.c_str(), ec.message().c_str());
        return false;
    }
    // The journal files belong to the old contents and go with them.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        if (fs::exists(databasePath_ + suffix, ignored))
            fs::rename(databasePath_ + suffix, target + suffix, ignored);
    }
    movedAsidePath_ = target;
    log::warning(
        "SettingsStore: %s could not be read (%s); moved it to %s and started new settings",
        databasePath_.c_str(), why.c_str(), target.c_str());
    return true;
}

void SettingsStore::fallBackToMemory(const std::string& error) {
    log::warning("SettingsStore cannot use %s: %s; settings are kept in memory only",
                 databasePath_.c_str(), error.c_str());
    // Clearing the statement is what makes later writes stop at the map. Values already loaded are
    // kept.
    upsert_.reset();
    database_.reset();
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    // The default applies only to a missing key; a stored empty string is returned as empty.
    auto found = values_.find(key);
    return found != values_.end() ? found->second : std::string(defaultValue);
}

// Needs upsert_ to be set, which both callers check. The result is saved first, then the statement
// is reset because SQLite refuses new bindings on one that has been stepped and not reset.
bool SettingsStore::writeOne(std::string_view key, std::string_view value) {
    sqlite3_stmt* statement = upsert_.get();
    bindText(statement, 1, key);
    bindText(statement, 2, value);
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

void SettingsStore::reportWriteError() {
    // Only the first failure in the store's lifetime is logged, so a full disk does not flood the
    // log.
    if (writeErrorLogged_) return;
    writeErrorLogged_ = true;
    log::warning("SettingsStore cannot write to %s: %s", databasePath_.c_str(),
                 sqlite3_errmsg(database_.get()));
}

void SettingsStore::committed() {
    if (commitObserver_) commitObserver_();
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    if (!upsert_) return;
    // With no transaction open, this single statement commits by itself.
    if (!writeOne(key, value)) {
        reportWriteError();
        return;
    }
    committed();
}

void SettingsStore::setStrings(
    std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    // Pairs apply in list order here and in the database, so for a repeated key the last value
    // wins.
    for (const auto& [key, value] : values)
        values_.insert_or_assign(std::string(key), std::string(value));
    if (!upsert_) return;
    sqlite3* db = database_.get();
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not midway. After the first failure the remaining writes are skipped.
    bool ok = execute(db, "BEGIN IMMEDIATE") == SQLITE_OK;
    for (const auto& [key, value] : values) ok = ok && writeOne(key, value);
    if (ok && execute(db, "COMMIT") == SQLITE_OK) {
        committed();
        return;
    }
    // Logged before the rollback, which would replace the connection's error message.
    reportWriteError();
    // Autocommit is still on if BEGIN failed, and on again if SQLite already rolled back by
    // itself; then there is nothing to undo. The map keeps the new values either way.
    if (!sqlite3_get_autocommit(db)) execute(db, "ROLLBACK");
}

}  // namespace engine
