/*
 * Stores a finished match as one record row plus a linking row for each account in it, and reads
 * an account's records back through a join on those rows.
 */
#include "server/store/RecordOperations.h"

namespace server::operations {

StoreStatus keepMatchRecord(sql::Connection& db, const MatchRecord& record) {
    if (!db.query("INSERT INTO match_records (id, finished_at, record) VALUES (?, ?, ?) "
                  "ON CONFLICT (id) DO NOTHING",
                  sql::Params().add(record.matchId).add(record.finishedAt).add(record.record))
             .ok())
        return StoreStatus::failed;
    // The record row goes in first because these rows refer to it by match_id. A repeated write
    // skips the rows already there and still answers ok.
    for (const std::string& accountId : record.accountIds) {
        if (!db.query("INSERT INTO match_record_players (match_id, account_id) VALUES (?, ?) "
                      "ON CONFLICT DO NOTHING",
                      sql::Params().add(record.matchId).add(accountId))
                 .ok())
            return StoreStatus::failed;
    }
    return StoreStatus::ok;
}

StoreStatus matchRecordsOf(sql::Connection& db, const std::string& accountId, std::size_t limit,
                           std::vector<std::string>& out) {
    sql::Rows found = db.query(
        std::string("SELECT r.record FROM match_records r JOIN match_record_players p "
                    "ON p.match_id = r.id WHERE p.account_id = ? ORDER BY r.finished_at DESC, ") +
            db.dialect().recordOrder + " LIMIT ?",
        sql::Params().add(accountId).add(static_cast<std::int64_t>(limit)));
    // Cleared before the status check, so a failed query leaves the list empty and not with old
    // entries.
    out.clear();
    if (!found.ok()) return StoreStatus::failed;
    for (int row = 0; row < found.rows(); ++row) out.push_back(found.text(row, 0));
    return StoreStatus::ok;
}

}  // namespace server::operations
