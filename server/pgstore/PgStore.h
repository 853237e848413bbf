#pragma once

#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "server/config/PostgresSettings.h"
#include "server/config/StoreSettings.h"
#include "server/store/SqlStore.h"

namespace server {

// The store of several nodes: one PostgreSQL database that they share. As in the embedded
// store, changes go through one writer connection with group commit and complete only once
// committed; reads of an account run on a pool of reader connections. A lock race lost to
// another node or a dropped connection retries the whole transaction.
class PgStore : public SqlStore {
  public:
    // Connects, and brings the shared schema up to date (or refuses a newer one). `node` names
    // this server in the pots of its matches.
    static engine::Result<std::unique_ptr<PgStore>> open(const PostgresSettings& settings,
                                                         const StoreSettings& batching,
                                                         std::string node);

    std::string describe() const { return described_; }  // for the start-up line; no password

    struct Key {};  // only open() makes one
    PgStore(Key, std::string node, std::string described, std::unique_ptr<WriterQueue> writer,
            std::unique_ptr<ReaderQueue> readers);

  private:
    const std::string described_;
};

}  // namespace server
