/*
 * Opens the SQLite file and builds the store on two connections to it. open() works in a fixed
 * order: the folder, the writer's connection, the damage check, the schema, and only then the
 * read-only connection. A failure at any step returns an error that names the folder or the
 * database path, and the connections opened so far close with their owners. On success the writer
 * queue and the reader queue each take over their connection.
 */
#include "server/store/SqliteStore.h"

#include <filesystem>

#include "server/store/ReaderQueue.h"
#include "server/store/Schema.h"
#include "server/store/SqliteConnection.h"
#include "server/store/WriterQueue.h"

namespace server {

namespace {

// The writer's connection may create the file, the read-only one may not. The journal mode is set
// by the writer alone, because WAL is recorded in the file itself and holds for later connections.
engine::Result<std::unique_ptr<sqlite::Database>> connect(const std::string& path, bool readOnly,
                                                          const StoreSettings& settings) {
    engine::Result<std::unique_ptr<sqlite::Database>> opened =
        sqlite::Database::open(path, !readOnly, readOnly);
    if (!opened) return opened;
    std::unique_ptr<sqlite::Database> db = std::move(opened).value();
    sqlite3_busy_timeout(db->handle(), static_cast<int>(settings.busyTimeoutMs));
    // WAL with a sync at every commit: a committed change survives a crash and a power cut,
    // and group commit keeps the syncs few.
    if (!readOnly &&
        !(db->exec("PRAGMA journal_mode = WAL") && db->exec("PRAGMA synchronous = FULL")))
        return engine::fail(db->lastError());
    // SQLite keeps this setting per connection, so the writer and the reader both have to ask for
    // it.
    if (!db->exec("PRAGMA foreign_keys = ON")) return engine::fail(db->lastError());
    return db;
}

// SQLite's quick check: a file damaged in the middle opens and serves until a read or a write
// meets the damage, so it is looked at whole before anybody plays on it.
engine::Result<void> checkWhole(sqlite::Database& db) {
    // The argument 1 stops the check at the first problem, so a single row carries the verdict:
    // "ok" or a description of the damage.
    sqlite::Statement check(db, "PRAGMA quick_check(1)");
    std::string verdict = check.row() ? check.text(0) : std::string();
    if (check.failed() || verdict.empty()) verdict = db.lastError();
    if (verdict == "ok") return {};
    return engine::fail(verdict);
}

}  // namespace

engine::Result<std::unique_ptr<SqliteStore>> SqliteStore::open(const StoreSettings& settings) {
    std::error_code failure;
    // A folder that is already there is not an error, so a restart passes through here unchanged.
    std::filesystem::create_directories(settings.dataFolder, failure);
    if (failure)
        return engine::fail("cannot make the data folder " + settings.dataFolder + ": " +
                            failure.message());
    std::string path =
        (std::filesystem::path(settings.dataFolder) / settings.databaseFile).string();
    // The writer comes first because it makes the file and the schema; a read-only connection
    // could make neither.
    auto writerDb = connect(path, false, settings);
    if (!writerDb)
        return engine::fail("cannot open the database " + path + ": " + writerDb.error());
    if (engine::Result<void> whole = checkWhole(**writerDb); !whole)
        return engine::fail("the database " + path + " is damaged (quick_check: " + whole.error() +
                            "); not starting: restore it from a backup");
    if (engine::Result<void> schema = prepareSchema(**writerDb); !schema)
        return engine::fail("database " + path + ": " + schema.error());
    auto readerDb = connect(path, true, settings);
    if (!readerDb)
        return engine::fail("cannot open the database " + path +
                            " for reading: " + readerDb.error());
    std::vector<std::unique_ptr<sql::Connection>> readers;
    readers.push_back(std::make_unique<SqliteConnection>(std::move(readerDb).value()));
    return std::make_unique<SqliteStore>(
        Key{}, path,
        std::make_unique<WriterQueue>(
            std::make_unique<SqliteConnection>(std::move(writerDb).value()), settings),
        std::make_unique<ReaderQueue>(std::move(readers)));
}

SqliteStore::SqliteStore(Key, std::string path, std::unique_ptr<WriterQueue> writer,
                         std::unique_ptr<ReaderQueue> reader)
    : SqlStore("", std::move(writer), std::move(reader)), path_(std::move(path)) {}

}  // namespace server
