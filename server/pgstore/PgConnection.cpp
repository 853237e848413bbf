/*
 * Runs statements written with `?` placeholders on a PostgreSQL connection: the text is
 * renumbered, the parameters are bound in their order, and the reply is turned cell by cell into
 * the rows of the statement layer. A query that fails comes back as failed rows without details;
 * failure() and retryable() read those afterwards from the state the connection keeps.
 */
#include "server/pgstore/PgConnection.h"

namespace server {

std::string numberPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int next = 1;
    bool quoted = false;
    for (char c : sql) {
        // A doubled quote inside a text flips the flag twice and so changes nothing: `a = ? AND b
        // = 'it''s ?' AND c = ?` becomes `a = $1 AND b = 'it''s ?' AND c = $2`.
        if (c == '\'') quoted = !quoted;
        if (c == '?' && !quoted) {
            out += '$';
            out += std::to_string(next++);
        } else {
            out += c;
        }
    }
    return out;
}

sql::Rows PgConnection::query(std::string_view sql, const sql::Params& params) {
    pq::Params values;
    for (const sql::Params::Value& value : params.values()) {
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            values.add(*number);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            values.add(*text);
        } else {
            values.addNull();
        }
    }
    pq::QueryResult result = db_->query(numberPlaceholders(sql), values);
    if (!result.ok()) return sql::Rows::failed();
    std::vector<std::vector<sql::Rows::Cell>> cells(static_cast<std::size_t>(result.rows()));
    for (int row = 0; row < result.rows(); ++row) {
        std::vector<sql::Rows::Cell>& line = cells[static_cast<std::size_t>(row)];
        const int columns = result.columns();
        line.reserve(static_cast<std::size_t>(columns));
        for (int column = 0; column < columns; ++column) {
            if (result.isNull(row, column)) {
                // SQL NULL keeps a cell type of its own, so it stays distinct from an empty text.
                line.emplace_back(std::monostate{});
            } else {
                line.emplace_back(result.text(row, column));
            }
        }
    }
    // PostgreSQL counts the rows a SELECT returned as affected too; only changes count here.
    const std::int64_t affected = result.columns() > 0 ? 0 : result.affected();
    changes_ += static_cast<std::uint64_t>(affected);
    return sql::Rows::done(affected, std::move(cells));
}

bool PgConnection::exec(std::string_view sql) { return db_->run(std::string(sql)); }

std::string PgConnection::failure() const {
    // A connection that broke answers without an SQLSTATE.
    if (db_->lastState().empty() && db_->healthy()) return {};
    return db_->lastError();
}

bool PgConnection::retryable() const {
    // A lost connection may leave no SQLSTATE to judge by, so its health is asked as well.
    return pq::isRetryable(db_->lastState()) || !db_->healthy();
}

}  // namespace server
