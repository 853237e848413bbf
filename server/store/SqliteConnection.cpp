/*
 * Runs SQL text against one SQLite connection and turns the outcome into `sql::Rows`. query()
 * looks the text up among the statements already prepared, binds the values, steps to the end and
 * copies every row out, so the result outlives the statement's reset. A failure leaves SQLite's
 * message in `failure_`, where it stays until another failure replaces it or clearFailure()
 * empties it. exec() goes straight to the database and keeps no statement.
 */
#include "server/store/SqliteConnection.h"

// The ledger's statements use INSERT ... ON CONFLICT DO NOTHING, which both databases speak.
static_assert(SQLITE_VERSION_NUMBER >= 3024000, "the store needs SQLite 3.24 or newer");

namespace server {

SqliteConnection::SqliteConnection(std::unique_ptr<sqlite::Database> db) : db_(std::move(db)) {}

// The body runs before `db_` is destroyed, so the statements are finalized while their connection
// still exists.
SqliteConnection::~SqliteConnection() {
    for (auto& [text, stmt] : prepared_) sqlite3_finalize(stmt);
}

// Copies the message at once, because a later call on the same connection can replace it.
sql::Rows SqliteConnection::fail() {
    failure_ = db_->lastError();
    return sql::Rows::failed();
}

sql::Rows SqliteConnection::query(std::string_view sql, const sql::Params& params) {
    // The exact text is the key, so values belong in `params`: written into the text, each new
    // value would add another kept statement.
    std::string text(sql);
    auto found = prepared_.find(text);
    if (found == prepared_.end()) {
        sqlite3_stmt* made = nullptr;
        if (sqlite3_prepare_v2(db_->handle(), text.c_str(), static_cast<int>(text.size()), &made,
                               nullptr) != SQLITE_OK) {
            sqlite3_finalize(made);
            return fail();
        }
        found = prepared_.emplace(std::move(text), made).first;
    }
    sqlite3_stmt* stmt = found->second;
    // Leaves the statement ready for its next use, however this one ends.
    struct Reset {
        sqlite3_stmt* stmt;
        ~Reset() {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    } reset{stmt};
    int index = 1;
    for (const sql::Params::Value& value : params.values()) {
        int rc = SQLITE_OK;
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            rc = sqlite3_bind_int64(stmt, index, *number);
        } else if (const auto* string = std::get_if<std::string>(&value)) {
            // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
            rc = sqlite3_bind_text(stmt, index, string->data(), static_cast<int>(string->size()),
                                   SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(stmt, index);
        }
        if (rc != SQLITE_OK) return fail();
        ++index;
    }
    std::vector<std::vector<sql::Rows::Cell>> cells;
    const int columns = sqlite3_column_count(stmt);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) return fail();
        std::vector<sql::Rows::Cell>& row = cells.emplace_back();
        row.reserve(static_cast<std::size_t>(columns));
        for (int column = 0; column < columns; ++column) {
            // Real numbers and blobs fall to the default case and come out as text.
            switch (sqlite3_column_type(stmt, column)) {
                case SQLITE_NULL:
                    row.emplace_back(std::monostate{});
                    break;
                case SQLITE_INTEGER:
                    row.emplace_back(std::int64_t{sqlite3_column_int64(stmt, column)});
                    break;
                default: {
                    const unsigned char* value = sqlite3_column_text(stmt, column);
                    if (value == nullptr) {
                        row.emplace_back(std::string());
                        break;
                    }
                    // The size is asked for after the text, since the conversion to text can
                    // change it.
                    row.emplace_back(
                        std::string(reinterpret_cast<const char*>(value),
                                    static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))));
                }
            }
        }
    }
    // SQLite keeps the count of the last INSERT, UPDATE or DELETE, so a SELECT would otherwise
    // report an earlier statement's rows.
    const std::int64_t affected = sqlite3_stmt_readonly(stmt) ? 0 : sqlite3_changes(db_->handle());
    return sql::Rows::done(affected, std::move(cells));
}

bool SqliteConnection::exec(std::string_view sql) {
    if (db_->exec(sql)) return true;
    failure_ = db_->lastError();
    return false;
}

bool SqliteConnection::inTransaction() const { return sqlite3_get_autocommit(db_->handle()) == 0; }

std::uint64_t SqliteConnection::totalChanges() const {
    return static_cast<std::uint64_t>(sqlite3_total_changes(db_->handle()));
}

}  // namespace server
