#include "engine/storage/SettingsStore.h"

#include <SDL_log.h>
#include <sqlite3.h>

namespace engine {
namespace {

constexpr int kBusyTimeoutMs = 5000;

bool execute(sqlite3* database, const char* sql) {
    return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// An empty view may carry a null pointer, which SQLite would bind as NULL.
void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(),
                      static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

void SettingsStore::DatabaseCloser::operator()(sqlite3* database) const {
    sqlite3_close_v2(database);
}

void SettingsStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SettingsStore::SettingsStore(std::string databasePath) : databasePath_(std::move(databasePath)) {
    open();
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::open() {
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(databasePath_.c_str(), &raw, flags, nullptr);
    database_.reset(raw);
    if (rc != SQLITE_OK) {
        fallBackToMemory(raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return false;
    }
    sqlite3* db = database_.get();
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // With synchronous=FULL every commit is synced before it returns, in WAL or (where a file
    // system refuses WAL) in the rollback journal.
    if (!execute(db, "PRAGMA journal_mode=WAL") || !execute(db, "PRAGMA synchronous=FULL") ||
        !execute(db,
                 "CREATE TABLE IF NOT EXISTS settings ("
                 "key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)")) {
        fallBackToMemory(sqlite3_errmsg(db));
        return false;
    }
    if (!loadValues()) {
        fallBackToMemory(sqlite3_errmsg(db));
        return false;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        // Keep what could be read; writes could not be made durable.
        fallBackToMemory("database is read-only");
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db,
                            "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                            -1, &statement, nullptr);
    upsert_.reset(statement);
    if (rc != SQLITE_OK) {
        fallBackToMemory(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

bool SettingsStore::loadValues() {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(database_.get(), "SELECT key, value FROM settings", -1, &raw, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> select(raw);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        auto text = [raw](int column) {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(raw, column));
            return std::string(bytes != nullptr ? bytes : "",
                               static_cast<size_t>(sqlite3_column_bytes(raw, column)));
        };
        values_.insert_or_assign(text(0), text(1));
    }
    return rc == SQLITE_DONE;
}

void SettingsStore::fallBackToMemory(const char* error) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                "SettingsStore cannot use %s: %s; settings are kept in memory only",
                databasePath_.c_str(), error);
    upsert_.reset();
    database_.reset();
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto found = values_.find(key);
    return found != values_.end() ? found->second : std::string(defaultValue);
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    if (!upsert_) return;
    sqlite3_stmt* statement = upsert_.get();
    bindText(statement, 1, key);
    bindText(statement, 2, value);
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE && !writeErrorLogged_) {
        writeErrorLogged_ = true;
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "SettingsStore::setString cannot write to %s: %s",
                    databasePath_.c_str(), sqlite3_errmsg(database_.get()));
    }
}

}  // namespace engine
