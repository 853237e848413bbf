#pragma once

#include <memory>
#include <string>

#include "server/pgstore/Pq.h"
#include "server/store/Sql.h"

namespace server {

// A PostgreSQL connection as the statement layer speaks it: `?` placeholders become $1, $2, ...
class PgConnection : public sql::Connection {
  public:
    explicit PgConnection(std::unique_ptr<pq::Connection> db) : db_(std::move(db)) {}

    pq::Connection& connection() { return *db_; }

    const sql::Dialect& dialect() const override { return sql::kPostgres; }
    sql::Rows query(std::string_view sql, const sql::Params& params) override;
    bool exec(std::string_view sql) override;
    bool begin() override { return exec("BEGIN"); }
    bool inTransaction() const override { return db_->inTransaction(); }
    std::string failure() const override;
    void clearFailure() override { db_->clearState(); }
    bool retryable() const override;
    bool healthy() const override { return db_->healthy(); }
    bool reconnect() override { return db_->reconnect(); }
    std::uint64_t totalChanges() const override { return changes_; }

  private:
    std::unique_ptr<pq::Connection> db_;
    std::uint64_t changes_ = 0;
};

// `?` placeholders numbered as PostgreSQL writes them; a `?` inside a quoted text stays.
std::string numberPlaceholders(std::string_view sql);

}  // namespace server
