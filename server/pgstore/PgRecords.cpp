/*
 * Keeps each finished match as one text row plus a row per player, and lists a player's matches
 * newest first by joining the two tables.
 */
#include "server/pgstore/PgRecords.h"

namespace server::pgoperations {

StoreStatus keepMatchRecord(pq::Connection& db, const MatchRecord& record) {
    if (!db.query("INSERT INTO match_records (id, finished_at, record) VALUES ($1, $2, $3) "
                  "ON CONFLICT (id) DO NOTHING",
                  pq::Params().add(record.matchId).add(record.finishedAt).add(record.record))
             .ok())
        return StoreStatus::failed;
    // These rows follow the record because match_id references match_records. The conflict clause
    // lets an account listed twice, or a repeated call, pass without an error.
    for (const std::string& accountId : record.accountIds) {
        if (!db.query("INSERT INTO match_record_players (match_id, account_id) VALUES ($1, $2) "
                      "ON CONFLICT DO NOTHING",
                      pq::Params().add(record.matchId).add(accountId))
                 .ok())
            return StoreStatus::failed;
    }
    return StoreStatus::ok;
}

StoreStatus matchRecordsOf(pq::Connection& db, const std::string& accountId, std::size_t limit,
                           std::vector<std::string>& out) {
    // For records with equal finished_at, seq puts the one inserted later first, so LIMIT cuts at
    // a definite place.
    pq::QueryResult found = db.query(
        "SELECT r.record FROM match_records r JOIN match_record_players p "
        "ON p.match_id = r.id WHERE p.account_id = $1 "
        "ORDER BY r.finished_at DESC, r.seq DESC LIMIT $2",
        pq::Params().add(accountId).add(static_cast<std::int64_t>(limit)));
    // Cleared before the check, so a failed query leaves no old entries behind.
    out.clear();
    if (!found.ok()) return StoreStatus::failed;
    for (int row = 0; row < found.rows(); ++row) out.push_back(found.text(row, 0));
    return StoreStatus::ok;
}

}  // namespace server::pgoperations
