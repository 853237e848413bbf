#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "server/store/Sql.h"
#include "server/store/Sqlite.h"

namespace server {

// A SQLite connection as the statement layer speaks it. Statements are prepared once per
// connection and kept.
class SqliteConnection : public sql::Connection {
  public:
    explicit SqliteConnection(std::unique_ptr<sqlite::Database> db);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite::Database& database() { return *db_; }

    const sql::Dialect& dialect() const override { return sql::kSqlite; }
    sql::Rows query(std::string_view sql, const sql::Params& params) override;
    bool exec(std::string_view sql) override;
    // Takes the write lock at once, so a batch never fails half-way for want of it.
    bool begin() override { return exec("BEGIN IMMEDIATE"); }
    bool inTransaction() const override;
    std::string failure() const override { return failure_; }
    void clearFailure() override { failure_.clear(); }
    std::uint64_t totalChanges() const override;

  private:
    sql::Rows fail();

    std::unique_ptr<sqlite::Database> db_;
    std::unordered_map<std::string, sqlite3_stmt*> prepared_;
    std::string failure_;
};

}  // namespace server
