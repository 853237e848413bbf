#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace server::sqlite {

// One SQLite connection, used by one thread at a time.
class Database {
  public:
    // Opens (and with `create`, makes) the file; the error is SQLite's own words.
    static engine::Result<std::unique_ptr<Database>> open(const std::string& path, bool create,
                                                          bool readOnly);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs statements without results; false (and lastError()) on failure.
    bool exec(std::string_view sql);
    std::string lastError() const;
    sqlite3* handle() const { return db_; }

    // Only open() can make the key, so only open() makes a connection.
    class Opened {
        Opened() = default;
        friend class Database;
    };
    Database(Opened, sqlite3* db) : db_(db) {}

  private:
    sqlite3* db_;
};

// A prepared statement; bind by 1-based index, step, read columns of the current row.
class Statement {
  public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view value);
    Statement& bindNull(int index);

    // True while a row is there; false at the end or on an error (see failed()).
    bool row();
    // Runs a statement that returns no rows; false on failure.
    bool run();
    bool failed() const { return failed_; }
    void reset();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

  private:
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
};

}  // namespace server::sqlite
