/*
 * Keeps friendships and notification boxes in SQL, each call working on the connection it is given
 * and leaving the transaction to its caller. A friendship is two rows, one per direction, so a
 * friend list is read from the rows of one account. Boxes are held to a limit by counting before
 * inserting. A full box or a missing row has its own status, apart from failed.
 */
#include "server/store/SocialOperations.h"

#include "server/store/StoreOperations.h"

namespace server::operations {

StoreStatus friendsOf(sql::Connection& db, const std::string& accountId,
                      std::vector<std::string>& friendIds) {
    sql::Rows found =
        db.query("SELECT friend_id FROM friends WHERE account_id = ? ORDER BY friend_id",
                 sql::Params().add(accountId));
    friendIds.clear();
    if (!found.ok()) return StoreStatus::failed;
    for (int row = 0; row < found.rows(); ++row) friendIds.push_back(found.text(row, 0));
    return StoreStatus::ok;
}

// Adds to the friendships and answers the account's complete list, not just the ones linked now.
// Empty, unknown and own ids are passed over, and repeating an id changes nothing. A failed
// statement ends the loop with rows possibly written already, so the caller has to roll back for
// an all-or-nothing result.
StoreStatus linkFacebookFriends(sql::Connection& db, const std::string& accountId,
                                const std::vector<std::string>& facebookIds,
                                std::vector<std::string>& friendIds) {
    for (const std::string& facebookId : facebookIds) {
        if (facebookId.empty()) continue;
        sql::Rows found = db.query("SELECT id FROM accounts WHERE facebook_id = ?",
                                   sql::Params().add(facebookId));
        if (!found.ok()) return StoreStatus::failed;
        if (found.rows() == 0) continue;  // not playing (yet): linked when that friend signs up
        const std::string friendId = found.text(0, 0);
        if (friendId == accountId) continue;
        // For account A and friend B this writes (A, B) and (B, A); a pair already stored is
        // skipped.
        for (const auto& [from, to] :
             {std::pair{accountId, friendId}, std::pair{friendId, accountId}}) {
            if (!db.query("INSERT INTO friends (account_id, friend_id) VALUES (?, ?) "
                          "ON CONFLICT DO NOTHING",
                          sql::Params().add(from).add(to))
                     .ok())
                return StoreStatus::failed;
        }
    }
    return friendsOf(db, accountId, friendIds);
}

StoreStatus addNotification(sql::Connection& db, Notification& note, std::size_t boxLimit,
                            std::int64_t now) {
    // The account row is locked because it exists even when the box is empty, while rows about to
    // be inserted cannot be locked. A second node then waits here until the first transaction
    // ends, and counts after it.
    if (db.dialect().rowLocks) {
        sql::Rows receiver = db.query("SELECT id FROM accounts WHERE id = ? FOR UPDATE",
                                      sql::Params().add(note.receiverId));
        if (!receiver.ok()) return StoreStatus::failed;
        if (receiver.rows() == 0) return StoreStatus::notFound;
    }
    sql::Rows count = db.query("SELECT COUNT(*) FROM notifications WHERE receiver_id = ?",
                               sql::Params().add(note.receiverId));
    if (!count.ok() || count.rows() != 1) return StoreStatus::failed;
    // With a limit of 50, a box holding 49 takes one more and a box holding 50 answers closed.
    if (static_cast<std::size_t>(count.integer(0, 0)) >= boxLimit) return StoreStatus::closed;
    // The new id is written into the caller's note, even when the insert then fails.
    note.id = newAccountId();
    return db.query(
                 "INSERT INTO notifications (id, receiver_id, sender_id, message, created_at) "
                 "VALUES (?, ?, ?, ?, ?)",
                 sql::Params()
                     .add(note.id)
                     .add(note.receiverId)
                     .add(note.senderId)
                     .add(note.message)
                     .add(now))
                   .ok()
               ? StoreStatus::ok
               : StoreStatus::failed;
}

StoreStatus notificationsOf(sql::Connection& db, const std::string& accountId,
                            std::vector<Notification>& out) {
    sql::Rows found = db.query(std::string("SELECT id, sender_id, receiver_id, message FROM "
                                           "notifications WHERE receiver_id = ? ORDER BY ") +
                                   db.dialect().boxOrder,
                               sql::Params().add(accountId));
    out.clear();
    if (!found.ok()) return StoreStatus::failed;
    for (int row = 0; row < found.rows(); ++row)
        out.push_back(
            {found.text(row, 0), found.text(row, 1), found.text(row, 2), found.text(row, 3)});
    return StoreStatus::ok;
}

StoreStatus deleteNotification(sql::Connection& db, const std::string& ownerId,
                               const std::string& id) {
    // Matching the receiver as well keeps one account from deleting another's notification; a
    // foreign id and an unknown id both answer notFound.
    sql::Rows removed = db.query("DELETE FROM notifications WHERE id = ? AND receiver_id = ?",
                                 sql::Params().add(id).add(ownerId));
    if (!removed.ok()) return StoreStatus::failed;
    return removed.affected() > 0 ? StoreStatus::ok : StoreStatus::notFound;
}

}  // namespace server::operations
