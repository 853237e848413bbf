/*
 * Wraps libpq so that results and connections free themselves and failures can be told apart by
 * SQLSTATE. A statement enters through exec() or query(), its raw PGresult becomes a QueryResult,
 * and note() keeps the state of a failure on the connection. A caller can hand that state to
 * isRetryable() to decide whether the whole transaction is worth running again.
 */
#include "server/pgstore/Pq.h"

#include <cstdlib>

namespace server::pq {

bool QueryResult::ok() const {
    if (!result_) return false;
    ExecStatusType status = PQresultStatus(result_.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

int QueryResult::affected() const {
    if (!result_) return 0;
    // PQcmdTuples gives an empty string for a command without a row count, and atoi turns that
    // into 0.
    return std::atoi(PQcmdTuples(result_.get()));
}

std::string QueryResult::text(int row, int column) const {
    // A SQL NULL also reads as an empty string; only isNull() tells the two apart.
    if (!result_ || row >= rows() || column >= PQnfields(result_.get())) return "";
    return std::string(PQgetvalue(result_.get(), row, column),
                       static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

std::int64_t QueryResult::integer(int row, int column) const {
    std::string value = text(row, column);
    // Booleans arrive in text form as t or f, so they are mapped before a number is parsed.
    if (value == "t") return 1;
    if (value == "f") return 0;
    return value.empty() ? 0 : std::strtoll(value.c_str(), nullptr, 10);
}

bool QueryResult::isNull(int row, int column) const {
    return !result_ || PQgetisnull(result_.get(), row, column) != 0;
}

std::string QueryResult::state() const {
    if (!result_) return "08006";  // no reply at all: the connection failed
    const char* state = PQresultErrorField(result_.get(), PG_DIAG_SQLSTATE);
    return state ? state : "";
}

std::string QueryResult::error() const {
    if (!result_) return "no reply from the database";
    return PQresultErrorMessage(result_.get());
}

Params& Params::add(std::int64_t value) {
    values_.emplace_back(std::to_string(value));
    return *this;
}

Params& Params::add(std::string_view value) {
    values_.emplace_back(std::string(value));
    return *this;
}

Params& Params::addNull() {
    values_.emplace_back(std::nullopt);
    return *this;
}

engine::Result<std::unique_ptr<Connection>> Connection::open(const std::string& conninfo,
                                                             unsigned timeoutSeconds) {
    const std::string timeout = std::to_string(timeoutSeconds);
    // "dbname" expands the whole string (either form); the later keywords add to it.
    const char* keywords[] = {"dbname", "connect_timeout", "application_name", nullptr};
    const char* values[] = {conninfo.c_str(), timeout.c_str(), "quadrazo-server", nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (conn == nullptr) return engine::fail("out of memory");
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message belongs to conn, so it is copied before PQfinish frees it. A PGconn that
        // failed to connect must still be finished.
        std::string error = PQerrorMessage(conn);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        PQfinish(conn);
        return engine::fail(std::move(error));
    }
    // From here the Connection owns conn, so a failed SET below closes it through the destructor.
    auto connection = std::make_unique<Connection>(Opened{}, conn);
    // An acknowledged change must be on the database server's disk.
    if (!connection->run("SET synchronous_commit = on") ||
        !connection->run("SET client_min_messages = warning"))
        return engine::fail(connection->lastError());
    return connection;
}

Connection::~Connection() { PQfinish(conn_); }

QueryResult Connection::note(QueryResult result) {
    // A later success leaves the state alone, so a failure in the middle of a transaction can
    // still be seen at its end.
    if (!result.ok()) lastState_ = result.state();
    return result;
}

QueryResult Connection::exec(const std::string& sql) {
    return note(QueryResult(PQexec(conn_, sql.c_str())));
}

QueryResult Connection::query(const std::string& sql, const Params& params) {
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) {
        // Names count up from q0. A failed prepare adds nothing to the map, so the next new
        // statement takes the same name.
        std::string name = "q" + std::to_string(prepared_.size());
        QueryResult made(PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr));
        if (!made.ok()) return note(made);
        found = prepared_.emplace(sql, name).first;
    }
    std::vector<const char*> values;
    values.reserve(params.values().size());
    // The pointers borrow from params, which outlives the blocking call below; a null pointer
    // sends SQL NULL.
    for (const auto& value : params.values()) values.push_back(value ? value->c_str() : nullptr);
    return note(
        QueryResult(PQexecPrepared(conn_, found->second.c_str(), static_cast<int>(values.size()),
                                   values.data(), nullptr, nullptr, 0)));
}

std::string Connection::where() const {
    const char* host = PQhost(conn_);
    const char* port = PQport(conn_);
    const char* name = PQdb(conn_);
    return std::string("PostgreSQL database ") + (name ? name : "?") + " on " +
           (host ? host : "?") + ":" + (port ? port : "?");
}

// PQstatus gives the last known state without asking the server, so a dropped link shows only
// after a call has failed.
bool Connection::healthy() const { return PQstatus(conn_) == CONNECTION_OK; }

bool Connection::reconnect() {
    // Prepared statements live in the server session. A name kept past the reset would make
    // query() run a statement that the new session does not know.
    prepared_.clear();
    PQreset(conn_);
    return healthy() && run("SET synchronous_commit = on");
}

bool Connection::inTransaction() const {
    PGTransactionStatusType status = PQtransactionStatus(conn_);
    // A failed transaction counts as well, because it stays open until it is rolled back.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

std::string Connection::lastError() const {
    std::string error = PQerrorMessage(conn_);
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    return error;
}

bool isRetryable(const std::string& state) {
    // In order: serialization failure, deadlock, the connection class 08 (which covers the 08006
    // that state() gives for a missing reply), and a shutdown by the administrator.
    return state == "40001" || state == "40P01" || state.rfind("08", 0) == 0 || state == "57P01";
}

}  // namespace server::pq
