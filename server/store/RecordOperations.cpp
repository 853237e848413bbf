#include "server/store/RecordOperations.h"

namespace server::operations {

StoreStatus keepMatchRecord(sqlite::Database& db, const MatchRecord& record) {
    sqlite::Statement insert(
        db, "INSERT OR IGNORE INTO match_records (id, finished_at, record) VALUES (?, ?, ?)");
    insert.bind(1, record.matchId).bind(2, record.finishedAt).bind(3, record.record);
    if (!insert.run()) return StoreStatus::failed;
    sqlite::Statement player(
        db, "INSERT OR IGNORE INTO match_record_players (match_id, account_id) VALUES (?, ?)");
    for (const std::string& accountId : record.accountIds) {
        player.reset();
        if (!player.bind(1, record.matchId).bind(2, accountId).run()) return StoreStatus::failed;
    }
    return StoreStatus::ok;
}

StoreStatus matchRecordsOf(sqlite::Database& db, const std::string& accountId, std::size_t limit,
                           std::vector<std::string>& out) {
    sqlite::Statement select(db,
                             "SELECT r.record FROM match_records r JOIN match_record_players p "
                             "ON p.match_id = r.id WHERE p.account_id = ? "
                             "ORDER BY r.finished_at DESC, r.rowid DESC LIMIT ?");
    select.bind(1, accountId).bind(2, static_cast<std::int64_t>(limit));
    out.clear();
    while (select.row()) out.push_back(select.text(0));
    return select.failed() ? StoreStatus::failed : StoreStatus::ok;
}

}  // namespace server::operations
