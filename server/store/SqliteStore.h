#pragma once

#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "server/config/StoreSettings.h"
#include "server/store/SqlStore.h"

namespace server {

// The embedded store: one SQLite file (WAL, full sync) in the data folder, with one writer
// connection and one read-only reader connection.
class SqliteStore : public SqlStore {
  public:
    // Makes the data folder and the database as needed and brings the schema up to date.
    static engine::Result<std::unique_ptr<SqliteStore>> open(const StoreSettings& settings);

    std::string databasePath() const { return path_; }

    // Only open() can make the key, so only open() makes a store.
    class Key {
        Key() = default;
        friend class SqliteStore;
    };
    SqliteStore(Key, std::string path, std::unique_ptr<WriterQueue> writer,
                std::unique_ptr<ReaderQueue> reader);

  private:
    std::string path_;
};

}  // namespace server
