/*
 * Builds the store from its connections: one writer, which first brings the schema up to date, and
 * a pool of readers. Each is wrapped in a PgConnection and handed to the queue that owns it.
 */
#include "server/pgstore/PgStore.h"

#include <algorithm>

#include "server/pgstore/PgConnection.h"
#include "server/pgstore/PgSchema.h"
#include "server/store/ReaderQueue.h"
#include "server/store/WriterQueue.h"

namespace server {

engine::Result<std::unique_ptr<PgStore>> PgStore::open(const PostgresSettings& settings,
                                                       const StoreSettings& batching,
                                                       std::string node) {
    if (settings.conninfo.empty()) return engine::fail("store.postgresql.conninfo is not set");
    auto writer = pq::Connection::open(settings.conninfo, settings.connectTimeoutSeconds);
    if (!writer) return engine::fail("cannot connect to PostgreSQL: " + writer.error());
    // Runs before a reader is opened, so a refused or failed migration ends here without building
    // the pool.
    if (engine::Result<void> schema = preparePgSchema(**writer); !schema)
        return engine::fail("PostgreSQL schema: " + schema.error());
    std::vector<std::unique_ptr<sql::Connection>> readers;
    // A setting of 0 still opens one reader.
    for (unsigned i = 0; i < std::max(1u, settings.readers); ++i) {
        auto reader = pq::Connection::open(settings.conninfo, settings.connectTimeoutSeconds);
        if (!reader) return engine::fail("cannot connect a PostgreSQL reader: " + reader.error());
        readers.push_back(std::make_unique<PgConnection>(std::move(reader).value()));
    }
    // Taken before the call below, which moves the writer away; function arguments have no fixed
    // order of evaluation.
    std::string described = (*writer)->where();
    return std::make_unique<PgStore>(
        Key{}, std::move(node), std::move(described),
        std::make_unique<WriterQueue>(std::make_unique<PgConnection>(std::move(writer).value()),
                                      batching),
        std::make_unique<ReaderQueue>(std::move(readers)));
}

// Public because std::make_unique has to reach it.
PgStore::PgStore(Key, std::string node, std::string described, std::unique_ptr<WriterQueue> writer,
                 std::unique_ptr<ReaderQueue> readers)
    : SqlStore(std::move(node), std::move(writer), std::move(readers)),
      described_(std::move(described)) {}

}  // namespace server
