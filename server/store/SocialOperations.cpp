/*
 * Reads and writes friendships and notification boxes over a connection the caller provides. None
 * of these functions opens a transaction, so a caller that needs several writes to stand or fall
 * together must hold one around the call. Results go to output parameters, and the returned status
 * tells whether they can be used.
 */
#include "server/store/SocialOperations.h"

#include "server/store/StoreOperations.h"

namespace server::operations {

StoreStatus friendsOf(sqlite::Database& db, const std::string& accountId,
                      std::vector<std::string>& friendIds) {
    sqlite::Statement select(
        db, "SELECT friend_id FROM friends WHERE account_id = ? ORDER BY friend_id");
    select.bind(1, accountId);
    friendIds.clear();
    while (select.row()) friendIds.push_back(select.text(0));
    // row() returns false both at the end and on an error, so failed() tells them apart. After a
    // failure the list may be partial.
    return select.failed() ? StoreStatus::failed : StoreStatus::ok;
}

StoreStatus linkFacebookFriends(sqlite::Database& db, const std::string& accountId,
                                const std::vector<std::string>& facebookIds,
                                std::vector<std::string>& friendIds) {
    // Both statements are prepared once and reset for each use. OR IGNORE lets a pair that is
    // already stored pass, so linking the same friends at every sign-in is harmless.
    sqlite::Statement find(db, "SELECT id FROM accounts WHERE facebook_id = ?");
    sqlite::Statement link(db,
                           "INSERT OR IGNORE INTO friends (account_id, friend_id) VALUES (?, ?)");
    for (const std::string& facebookId : facebookIds) {
        if (facebookId.empty()) continue;
        find.reset();
        find.bind(1, facebookId);
        if (!find.row()) {
            if (find.failed()) return StoreStatus::failed;
            continue;  // not playing (yet): linked when that friend signs up
        }
        const std::string friendId = find.text(0);
        // An account's own Facebook id in the list must not make it its own friend.
        if (friendId == accountId) continue;
        // Stores both directions, because friendsOf looks only at account_id: linking A and B
        // writes (A, B) and (B, A).
        for (const auto& [from, to] :
             {std::pair{accountId, friendId}, std::pair{friendId, accountId}}) {
            link.reset();
            if (!link.bind(1, from).bind(2, to).run()) return StoreStatus::failed;
        }
    }
    return friendsOf(db, accountId, friendIds);
}

StoreStatus addNotification(sqlite::Database& db, Notification& note, std::size_t boxLimit,
                            std::int64_t now) {
    sqlite::Statement count(db, "SELECT COUNT(*) FROM notifications WHERE receiver_id = ?");
    count.bind(1, note.receiverId);
    if (!count.row()) return StoreStatus::failed;
    // With a boxLimit of 50, a box holding 49 takes one more and a box holding 50 answers closed,
    // leaving the note without a new id.
    if (static_cast<std::size_t>(count.integer(0)) >= boxLimit) return StoreStatus::closed;
    note.id = newAccountId();
    sqlite::Statement insert(db,
                             "INSERT INTO notifications (id, receiver_id, sender_id, message, "
                             "created_at) VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, note.id).bind(2, note.receiverId).bind(3, note.senderId).bind(4, note.message);
    insert.bind(5, now);
    return insert.run() ? StoreStatus::ok : StoreStatus::failed;
}

StoreStatus notificationsOf(sqlite::Database& db, const std::string& accountId,
                            std::vector<Notification>& out) {
    // rowid breaks ties, so notes with the same created_at keep the order they were added. The
    // columns must stay in the order of Notification's fields, which are filled by position below.
    sqlite::Statement select(db,
                             "SELECT id, sender_id, receiver_id, message FROM notifications "
                             "WHERE receiver_id = ? ORDER BY created_at, rowid");
    select.bind(1, accountId);
    out.clear();
    while (select.row()) {
        out.push_back({select.text(0), select.text(1), select.text(2), select.text(3)});
    }
    return select.failed() ? StoreStatus::failed : StoreStatus::ok;
}

StoreStatus deleteNotification(sqlite::Database& db, const std::string& ownerId,
                               const std::string& id) {
    // Matching the receiver as well means that another account's notification gives notFound, just
    // like an id that does not exist.
    sqlite::Statement remove(db, "DELETE FROM notifications WHERE id = ? AND receiver_id = ?");
    if (!remove.bind(1, id).bind(2, ownerId).run()) return StoreStatus::failed;
    // Counts the rows of the latest write on this connection, so no other write may come between.
    return sqlite3_changes(db.handle()) > 0 ? StoreStatus::ok : StoreStatus::notFound;
}

}  // namespace server::operations
