/*
 * Builds the SQLite tables in an empty database and brings older ones up to the version this code
 * writes. The stored version is read from the meta table, the steps above it run in order, and the
 * new version is written last. All of this happens inside one transaction, so a failed step leaves
 * the database as it was. Later steps rely on tables of earlier ones, such as friends referring to
 * accounts.
 */
#include "server/store/Schema.h"

namespace server {

namespace {

// Coins live in accounts and in open pots; every move of coins is also one line of the ledger,
// so an account's coins are always the sum of its ledger lines.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE accounts (
    id TEXT PRIMARY KEY,
    device_id TEXT UNIQUE,
    facebook_id TEXT UNIQUE,
    name TEXT NOT NULL,
    push_id TEXT NOT NULL DEFAULT '',
    country_code TEXT NOT NULL DEFAULT '',
    banned INTEGER NOT NULL DEFAULT 0,
    ban_reason TEXT NOT NULL DEFAULT '',
    coins INTEGER NOT NULL,
    level INTEGER NOT NULL,
    xp INTEGER NOT NULL DEFAULT 0,
    total_match INTEGER NOT NULL DEFAULT 0,
    total_win INTEGER NOT NULL DEFAULT 0,
    total_lose INTEGER NOT NULL DEFAULT 0,
    player_match_2 INTEGER NOT NULL DEFAULT 0,
    player_match_3 INTEGER NOT NULL DEFAULT 0,
    player_match_4 INTEGER NOT NULL DEFAULT 0,
    last_sign_in_day INTEGER NOT NULL DEFAULT -1,
    sign_in_streak INTEGER NOT NULL DEFAULT 0,
    last_video_bonus_at INTEGER NOT NULL DEFAULT 0,
    facebook_bonus_paid INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);
CREATE TABLE pots (
    id TEXT PRIMARY KEY,
    kind TEXT NOT NULL CHECK (kind IN ('online', 'computer')),
    room_id TEXT NOT NULL DEFAULT '',
    fee INTEGER NOT NULL,
    player_count INTEGER NOT NULL,
    balance INTEGER NOT NULL CHECK (balance >= 0),
    state TEXT NOT NULL CHECK (state IN ('open', 'paid', 'refunded')),
    kept INTEGER NOT NULL DEFAULT 0,
    opened_at INTEGER NOT NULL,
    closed_at INTEGER
);
CREATE INDEX pots_open ON pots (state) WHERE state = 'open';
CREATE TABLE pot_players (
    pot_id TEXT NOT NULL REFERENCES pots (id),
    account_id TEXT NOT NULL REFERENCES accounts (id),
    seat INTEGER NOT NULL,
    fee INTEGER NOT NULL,
    left_match INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (pot_id, account_id)
);
CREATE TABLE ledger (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    at INTEGER NOT NULL,
    account_id TEXT NOT NULL REFERENCES accounts (id),
    pot_id TEXT,
    kind TEXT NOT NULL,
    coins INTEGER NOT NULL
);
CREATE INDEX ledger_account ON ledger (account_id);
)sql";

// Friends (both directions stored, so either side reads its own rows) and notification boxes.
constexpr const char* kVersion2 = R"sql(
CREATE TABLE friends (
    account_id TEXT NOT NULL REFERENCES accounts (id),
    friend_id TEXT NOT NULL REFERENCES accounts (id),
    PRIMARY KEY (account_id, friend_id)
);
CREATE TABLE notifications (
    id TEXT PRIMARY KEY,
    receiver_id TEXT NOT NULL REFERENCES accounts (id),
    sender_id TEXT NOT NULL REFERENCES accounts (id),
    message TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX notifications_box ON notifications (receiver_id, created_at);
)sql";

// The hash of a guest account's secret; empty until its first sign-up with this version.
constexpr const char* kVersion3 =
    "ALTER TABLE accounts ADD COLUMN guest_secret_hash TEXT NOT NULL DEFAULT ''";

// Finished matches as anybody may check them, and who played each.
constexpr const char* kVersion4 = R"sql(
CREATE TABLE match_records (
    id TEXT PRIMARY KEY,
    finished_at INTEGER NOT NULL,
    record TEXT NOT NULL
);
CREATE TABLE match_record_players (
    match_id TEXT NOT NULL REFERENCES match_records (id),
    account_id TEXT NOT NULL REFERENCES accounts (id),
    PRIMARY KEY (match_id, account_id)
);
CREATE INDEX match_record_players_account ON match_record_players (account_id);
)sql";

// Answers 0 for a database without a meta table, which is how an empty one is recognised. The
// table is looked up in sqlite_master first because a SELECT on a missing table would be an error
// and not an empty answer.
int storedVersion(sqlite::Database& db) {
    sqlite::Statement hasMeta(db,
                              "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'meta'");
    if (!hasMeta.row()) return 0;
    sqlite::Statement version(db, "SELECT value FROM meta WHERE key = 'schema_version'");
    if (!version.row()) return 0;
    return static_cast<int>(version.integer(0));
}

}  // namespace

engine::Result<void> prepareSchema(sqlite::Database& db) {
    // IMMEDIATE takes SQLite's write lock before the version is read, so two servers starting on
    // one file cannot both find version 0 and both create the tables.
    if (!db.exec("BEGIN IMMEDIATE"))
        return engine::fail("cannot lock the database: " + db.lastError());
    int version = storedVersion(db);
    // An unknown newer layout is left untouched; the rollback here only gives the lock back, as
    // nothing has been written yet.
    if (version > kSchemaVersion) {
        db.exec("ROLLBACK");
        return engine::fail("the database was written by a newer server (schema version " +
                            std::to_string(version) + ", this server knows " +
                            std::to_string(kSchemaVersion) + ")");
    }
    bool ok = true;
    if (version == 0) {
        ok = db.exec("CREATE TABLE meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL)") &&
             db.exec(kVersion1);
    }
    // version keeps the number found at the start, so an empty database (0) runs every step, one
    // at 2 runs only the steps for 3 and 4, and one at 4 runs none. After a failure ok stays false
    // and the remaining steps are skipped.
    if (ok && version < 2) ok = db.exec(kVersion2);
    if (ok && version < 3) ok = db.exec(kVersion3);
    if (ok && version < 4) ok = db.exec(kVersion4);
    // Later versions add their steps here, each from the one before.
    if (ok && version != kSchemaVersion) {
        // A fresh database has no schema_version row yet and an upgraded one has an old row;
        // INSERT OR REPLACE covers both through the primary key on key.
        sqlite::Statement set(
            db, "INSERT OR REPLACE INTO meta (key, value) VALUES ('schema_version', ?)");
        ok = set.bind(1, std::int64_t{kSchemaVersion}).run();
    }
    if (!ok) {
        // The text is copied before the rollback, since another statement on the connection may
        // replace it.
        std::string error = db.lastError();
        db.exec("ROLLBACK");
        return engine::fail("cannot create the tables: " + error);
    }
    if (!db.exec("COMMIT")) return engine::fail("cannot commit the tables: " + db.lastError());
    return {};
}

}  // namespace server
