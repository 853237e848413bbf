#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The thin statement layer the ledger is written on: one connection of either database,
// statements with `?` placeholders bound in order, rows read back by position, and the few
// things the two databases spell differently, kept in `Dialect`.
namespace server::sql {

struct Dialect {
    // Rows read in order to change them are locked (SELECT ... FOR UPDATE): several nodes
    // write one PostgreSQL database at once, while SQLite has one writer and no row locks.
    bool rowLocks = false;
    // Pots name the node whose match they belong to; only the shared database has the column.
    bool potNodes = false;
    // The larger of two values.
    const char* greatest = "MAX";
    // A notification box oldest first, and match records (`r`) from the newest among those
    // finished in the same second.
    const char* boxOrder = "created_at, rowid";
    const char* recordOrder = "r.rowid DESC";
};

inline constexpr Dialect kSqlite{false, false, "MAX", "created_at, rowid", "r.rowid DESC"};
inline constexpr Dialect kPostgres{true, true, "GREATEST", "seq", "r.seq DESC"};

// Values bound to the placeholders, in order.
class Params {
  public:
    using Value = std::variant<std::monostate, std::int64_t, std::string>;

    Params& add(std::int64_t value) {
        values_.emplace_back(value);
        return *this;
    }
    Params& add(std::string_view value) {
        values_.emplace_back(std::string(value));
        return *this;
    }
    Params& add(const char* value) { return add(std::string_view(value)); }
    Params& add(const std::string& value) { return add(std::string_view(value)); }
    Params& addNull() {
        values_.emplace_back(std::monostate{});
        return *this;
    }
    const std::vector<Value>& values() const { return values_; }

  private:
    std::vector<Value> values_;
};

// What one statement answered: whether it ran, the rows it changed, the rows it returned.
class Rows {
  public:
    using Cell = std::variant<std::monostate, std::int64_t, std::string>;

    static Rows failed() { return Rows(); }
    static Rows done(std::int64_t affected, std::vector<std::vector<Cell>> cells) {
        Rows rows;
        rows.ok_ = true;
        rows.affected_ = affected;
        rows.cells_ = std::move(cells);
        return rows;
    }

    bool ok() const { return ok_; }
    std::int64_t affected() const { return affected_; }
    int rows() const { return static_cast<int>(cells_.size()); }
    // Empty and 0 for a cell that is not there or NULL.
    std::string text(int row, int column) const;
    std::int64_t integer(int row, int column) const;

  private:
    const Cell* cell(int row, int column) const;

    bool ok_ = false;
    std::int64_t affected_ = 0;
    std::vector<std::vector<Cell>> cells_;
};

// One connection, used by one thread at a time.
class Connection {
  public:
    virtual ~Connection() = default;

    virtual const Dialect& dialect() const = 0;
    // A statement with `?` placeholders; outside text only ever travels in `params`.
    virtual Rows query(std::string_view sql, const Params& params) = 0;
    Rows query(std::string_view sql) { return query(sql, Params()); }
    // Statements of our own without parameters (transaction control).
    virtual bool exec(std::string_view sql) = 0;
    // Opens the transaction a batch of changes is written in.
    virtual bool begin() = 0;
    virtual bool inTransaction() const = 0;

    // The database's own words for the last statement it failed since clearFailure(); empty
    // when none did, so a call answering failed without one was refused by the ledger.
    virtual std::string failure() const = 0;
    virtual void clearFailure() = 0;
    // The last failure spoiled the transaction but another attempt may succeed (a lock race
    // lost to another node, a dropped connection).
    virtual bool retryable() const { return false; }
    virtual bool healthy() const { return true; }
    virtual bool reconnect() { return true; }
    // Rows changed on this connection so far.
    virtual std::uint64_t totalChanges() const = 0;
};

}  // namespace server::sql
