#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Result.h"

namespace server::pq {

// One query's result; owns the PGresult.
class QueryResult {
  public:
    explicit QueryResult(PGresult* result) : result_(result, PQclear) {}

    // Commands and queries both: false when the server reported an error.
    bool ok() const;
    int rows() const { return result_ ? PQntuples(result_.get()) : 0; }
    int columns() const { return result_ ? PQnfields(result_.get()) : 0; }
    int affected() const;  // rows an INSERT/UPDATE/DELETE changed
    std::string text(int row, int column) const;
    std::int64_t integer(int row, int column) const;
    bool isNull(int row, int column) const;
    // The five-character SQLSTATE of a failure; empty when there was none (or no reply).
    std::string state() const;
    std::string error() const;

  private:
    std::shared_ptr<PGresult> result_;
};

// Query parameters, all sent as text.
class Params {
  public:
    Params& add(std::int64_t value);
    Params& add(std::string_view value);
    Params& add(const char* value) { return add(std::string_view(value)); }
    Params& add(const std::string& value) { return add(std::string_view(value)); }
    Params& addNull();
    const std::vector<std::optional<std::string>>& values() const { return values_; }

  private:
    std::vector<std::optional<std::string>> values_;
};

// One connection, used by one thread at a time. Queries are prepared once per connection
// and then run by name, so outside text only ever travels as a parameter.
class Connection {
  public:
    // `conninfo` is a key=value string or a postgresql:// URI; the timeout and the
    // application's name are added to it. The error is libpq's own words.
    static engine::Result<std::unique_ptr<Connection>> open(const std::string& conninfo,
                                                            unsigned timeoutSeconds);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Statements without parameters (BEGIN, SAVEPOINT, the schema).
    QueryResult exec(const std::string& sql);
    bool run(const std::string& sql) { return exec(sql).ok(); }
    QueryResult query(const std::string& sql, const Params& params = {});

    bool healthy() const;
    // Host, port and database name as libpq resolved them; never the password.
    std::string where() const;
    // Reconnects a broken connection; the prepared statements go with the old one.
    bool reconnect();
    bool inTransaction() const;
    std::string lastError() const;
    // The SQLSTATE of the last failed statement on this connection; cleared by clearState().
    const std::string& lastState() const { return lastState_; }
    void clearState() { lastState_.clear(); }

    struct Opened {};  // only open() makes one
    Connection(Opened, PGconn* conn) : conn_(conn) {}

  private:
    QueryResult note(QueryResult result);

    PGconn* conn_;
    std::string lastState_;
    std::unordered_map<std::string, std::string> prepared_;  // SQL text -> statement name
};

// SQLSTATEs worth a retry of the whole transaction: another node's transaction won a lock
// race, or the connection went away.
bool isRetryable(const std::string& state);

}  // namespace server::pq
