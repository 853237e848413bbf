/*
 * Holds the shared tables' definitions as a list of SQL steps and runs those a database still
 * lacks. The version reached is stored in quadrazo_meta, and the difference between it and
 * kPgSchemaVersion decides which steps run. Lock, version check, steps and new version number
 * share one transaction, so they take effect together or not at all. A step that a database has
 * passed is not run on it again: a schema change therefore needs a new entry at the end of kSteps,
 * with kPgSchemaVersion raised to match the length of the list.
 */
#include "server/pgstore/PgSchema.h"

#include <vector>

namespace server {

namespace {

// Every node of one deployment shares these tables; pots carry the node that runs their match
// so that a node refunds only its own when it starts again.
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
    coins BIGINT NOT NULL CHECK (coins >= 0),
    level INTEGER NOT NULL,
    xp BIGINT NOT NULL DEFAULT 0,
    total_match INTEGER NOT NULL DEFAULT 0,
    total_win INTEGER NOT NULL DEFAULT 0,
    total_lose INTEGER NOT NULL DEFAULT 0,
    player_match_2 INTEGER NOT NULL DEFAULT 0,
    player_match_3 INTEGER NOT NULL DEFAULT 0,
    player_match_4 INTEGER NOT NULL DEFAULT 0,
    last_sign_in_day BIGINT NOT NULL DEFAULT -1,
    sign_in_streak INTEGER NOT NULL DEFAULT 0,
    last_video_bonus_at BIGINT NOT NULL DEFAULT 0,
    facebook_bonus_paid INTEGER NOT NULL DEFAULT 0,
    created_at BIGINT NOT NULL
);
CREATE TABLE pots (
    id TEXT PRIMARY KEY,
    kind TEXT NOT NULL CHECK (kind IN ('online', 'computer')),
    node TEXT NOT NULL DEFAULT '',
    room_id TEXT NOT NULL DEFAULT '',
    fee BIGINT NOT NULL,
    player_count INTEGER NOT NULL,
    balance BIGINT NOT NULL CHECK (balance >= 0),
    state TEXT NOT NULL CHECK (state IN ('open', 'paid', 'refunded')),
    kept BIGINT NOT NULL DEFAULT 0,
    opened_at BIGINT NOT NULL,
    closed_at BIGINT
);
CREATE INDEX pots_open ON pots (node, state) WHERE state = 'open';
CREATE TABLE pot_players (
    pot_id TEXT NOT NULL REFERENCES pots (id),
    account_id TEXT NOT NULL REFERENCES accounts (id),
    seat INTEGER NOT NULL,
    fee BIGINT NOT NULL,
    left_match INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (pot_id, account_id)
);
CREATE TABLE ledger (
    seq BIGSERIAL PRIMARY KEY,
    at BIGINT NOT NULL,
    account_id TEXT NOT NULL REFERENCES accounts (id),
    pot_id TEXT,
    kind TEXT NOT NULL,
    coins BIGINT NOT NULL
);
CREATE INDEX ledger_account ON ledger (account_id);
)sql";

// Friends (both ways) and the notification boxes.
constexpr const char* kVersion2 = R"sql(
CREATE TABLE friends (
    account_id TEXT NOT NULL REFERENCES accounts (id),
    friend_id TEXT NOT NULL REFERENCES accounts (id),
    PRIMARY KEY (account_id, friend_id)
);
CREATE TABLE notifications (
    seq BIGSERIAL PRIMARY KEY,
    id TEXT NOT NULL UNIQUE,
    receiver_id TEXT NOT NULL REFERENCES accounts (id),
    sender_id TEXT NOT NULL REFERENCES accounts (id),
    message TEXT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX notifications_box ON notifications (receiver_id, seq);
)sql";

// The hash of a guest account's secret; empty until its first sign-up with this version.
constexpr const char* kVersion3 =
    "ALTER TABLE accounts ADD COLUMN guest_secret_hash TEXT NOT NULL DEFAULT ''";

// Finished matches as anybody may check them, and who played each.
constexpr const char* kVersion4 = R"sql(
CREATE TABLE match_records (
    seq BIGSERIAL PRIMARY KEY,
    id TEXT NOT NULL UNIQUE,
    finished_at BIGINT NOT NULL,
    record TEXT NOT NULL
);
CREATE TABLE match_record_players (
    match_id TEXT NOT NULL REFERENCES match_records (id),
    account_id TEXT NOT NULL REFERENCES accounts (id),
    PRIMARY KEY (match_id, account_id)
);
CREATE INDEX match_record_players_account ON match_record_players (account_id);
)sql";

// Index i takes the schema from version i to version i + 1.
const std::vector<const char*> kSteps = {kVersion1, kVersion2, kVersion3, kVersion4};

// Any constant that all nodes agree on: the lock that serialises migrations.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(51625500)";

}  // namespace

engine::Result<void> preparePgSchema(pq::Connection& db) {
    static_assert(kPgSchemaVersion >= 1);
    // PostgreSQL can roll back CREATE TABLE and ALTER TABLE too, so a step that fails halfway
    // leaves no partial tables.
    if (!db.run("BEGIN")) return engine::fail("cannot begin: " + db.lastError());
    // Copies lastError() into the message first, because the ROLLBACK that follows is itself a
    // statement on the same connection.
    auto fail = [&](const std::string& what) {
        std::string error = what + ": " + db.lastError();
        db.run("ROLLBACK");
        return engine::fail(std::move(error));
    };
    // A second node waits here until the first one's transaction ends, which also releases the
    // lock. It has to come before the version is read: otherwise two nodes could both see the old
    // version and run the same steps.
    if (!db.run(kMigrationLock)) return fail("cannot take the migration lock");
    // Made outside the numbered steps, since it must exist before the version can be looked up.
    if (!db.run("CREATE TABLE IF NOT EXISTS quadrazo_meta (key TEXT PRIMARY KEY, value INTEGER "
                "NOT NULL)"))
        return fail("cannot make the version table");
    pq::QueryResult stored =
        db.query("SELECT value FROM quadrazo_meta WHERE key = 'schema_version'");
    if (!stored.ok()) return fail("cannot read the schema version");
    // No row means a new database, which starts at 0 and gets every step.
    int version = stored.rows() == 0 ? 0 : static_cast<int>(stored.integer(0, 0));
    // The queries so far succeeded, so there is no database error to append and fail() is not
    // used. The rollback gives up the lock before the refusal is returned.
    if (version > kPgSchemaVersion) {
        db.run("ROLLBACK");
        return engine::fail("the database was written by a newer server (schema version " +
                            std::to_string(version) + ", this server knows " +
                            std::to_string(kPgSchemaVersion) + "); upgrade this node first");
    }
    // A database at version 2 runs kSteps[2] and then kSteps[3], ending at 4; if the latter fails,
    // the message names version 4. At the current version the loop does nothing.
    for (int step = version; step < kPgSchemaVersion; ++step) {
        if (!db.run(kSteps[static_cast<std::size_t>(step)]))
            return fail("cannot migrate the schema to version " + std::to_string(step + 1));
    }
    // A new database has no schema_version row and gets one inserted, while an older one has its
    // row updated. When the version already matches, nothing is written.
    if (version != kPgSchemaVersion &&
        !db.query("INSERT INTO quadrazo_meta (key, value) VALUES ('schema_version', $1) "
                  "ON CONFLICT (key) DO UPDATE SET value = EXCLUDED.value",
                  pq::Params().add(std::int64_t{kPgSchemaVersion}))
             .ok())
        return fail("cannot record the schema version");
    // Only now do other nodes see the new tables and version. A node of the same version that was
    // waiting for the lock then finds no step left to run.
    if (!db.run("COMMIT")) return engine::fail("cannot commit the schema: " + db.lastError());
    return {};
}

}  // namespace server
