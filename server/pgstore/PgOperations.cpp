/*
 * Carries out the account, pot, bonus, friend and notification operations as SQL on one PostgreSQL
 * connection. Nothing here begins, commits or rolls back: row locks last until the caller's
 * transaction ends, and an operation that returns something other than ok may already have written
 * rows, so the caller has to wrap it in a transaction and undo it then. Coins enter and leave
 * accounts through moveCoins, which pairs the new balance with a ledger line. The stakes of a
 * match wait in a pot, whose state goes from open to paid or refunded and decides whether a later
 * call is answered with closed.
 */
#include "server/pgstore/PgOperations.h"

#include <algorithm>
#include <set>
#include <vector>

#include "server/store/StoreOperations.h"

namespace server::pgoperations {

namespace {

// The order is a contract with readAccount, which picks the columns by position from 0 to 21: a
// column added in the middle shifts the ones after it. An account made from a device has no
// facebook_id and the other way round; COALESCE turns that NULL into an empty text.
constexpr const char* kAccountColumns =
    "id, COALESCE(device_id, ''), COALESCE(facebook_id, ''), name, push_id, country_code, "
    "banned, ban_reason, coins, level, xp, total_match, total_win, total_lose, player_match_2, "
    "player_match_3, player_match_4, last_sign_in_day, sign_in_streak, last_video_bonus_at, "
    "facebook_bonus_paid, guest_secret_hash";

// Reads row 0 without checking that there is one, so the caller has to rule out an empty result
// first.
Account readAccount(const pq::QueryResult& row) {
    Account a;
    a.id = row.text(0, 0);
    a.deviceId = row.text(0, 1);
    a.facebookId = row.text(0, 2);
    a.name = row.text(0, 3);
    a.pushId = row.text(0, 4);
    a.countryCode = row.text(0, 5);
    a.banned = row.integer(0, 6) != 0;
    a.banReason = row.text(0, 7);
    a.figures.coins = row.integer(0, 8);
    a.figures.level = static_cast<int>(row.integer(0, 9));
    a.figures.xp = row.integer(0, 10);
    a.figures.totalMatch = static_cast<int>(row.integer(0, 11));
    a.figures.totalWin = static_cast<int>(row.integer(0, 12));
    a.figures.totalLose = static_cast<int>(row.integer(0, 13));
    a.figures.playerMatch2 = static_cast<int>(row.integer(0, 14));
    a.figures.playerMatch3 = static_cast<int>(row.integer(0, 15));
    a.figures.playerMatch4 = static_cast<int>(row.integer(0, 16));
    a.lastSignInDay = row.integer(0, 17);
    a.signInStreak = static_cast<int>(row.integer(0, 18));
    a.lastVideoBonusAt = row.integer(0, 19);
    a.facebookBonusPaid = row.integer(0, 20) != 0;
    a.guestSecretHash = row.text(0, 21);
    return a;
}

// `column` is one of our own column names, never outside text. `lock` takes the row for the
// rest of the transaction.
StoreStatus loadBy(pq::Connection& db, const char* column, const std::string& value, Account& out,
                   bool lock) {
    // A column name cannot be bound as a parameter, so it is pasted into the text while the value
    // is bound. `out` is written only when a row was found; on failed and notFound it keeps what
    // it held.
    pq::QueryResult found =
        db.query(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE " + column +
                     " = $1" + (lock ? " FOR UPDATE" : ""),
                 pq::Params().add(value));
    if (!found.ok()) return StoreStatus::failed;
    if (found.rows() == 0) return StoreStatus::notFound;
    out = readAccount(found);
    return StoreStatus::ok;
}

// For updates that name one row by its id. PostgreSQL counts the rows that matched, even when the
// new values equal the old ones, so writing the same name again is still ok and 0 rows means that
// no row met the condition.
StoreStatus changedOne(const pq::QueryResult& result) {
    if (!result.ok()) return StoreStatus::failed;
    return result.affected() == 1 ? StoreStatus::ok : StoreStatus::notFound;
}

// Moves coins into (positive) or out of (negative) an account and writes the ledger line.
// An account never goes below zero: such a debit is refused as failed.
StoreStatus moveCoins(pq::Connection& db, const std::string& accountId, const std::string& potId,
                      const char* kind, std::int64_t coins, std::int64_t now) {
    // A move of nothing leaves no ledger line, and the account is not looked up either. The
    // payouts rely on this when one of their two parts is 0.
    if (coins == 0) return StoreStatus::ok;
    // The check and the change are one statement, so no other debit can slip in between. With 100
    // coins a debit of 100 passes and leaves 0, while a debit of 150 would give -50, matches no
    // row and changes nothing.
    pq::QueryResult update =
        db.query("UPDATE accounts SET coins = coins + $1 WHERE id = $2 AND coins + $1 >= 0",
                 pq::Params().add(coins).add(accountId));
    if (!update.ok()) return StoreStatus::failed;
    // No changed row can mean a missing account or too few coins. Reading the account tells them
    // apart: notFound for the first, failed for the second.
    if (update.affected() != 1) {
        Account exists;
        StoreStatus found = loadBy(db, "id", accountId, exists, false);
        return found == StoreStatus::ok ? StoreStatus::failed : found;
    }
    pq::Params line;
    line.add(now).add(accountId);
    // Starting coins and bonuses belong to no pot, and their ledger lines carry NULL there instead
    // of an empty id.
    if (potId.empty()) {
        line.addNull();
    } else {
        line.add(potId);
    }
    line.add(kind).add(coins);
    return db.query(
                 "INSERT INTO ledger (at, account_id, pot_id, kind, coins) VALUES ($1, $2, "
                 "$3, $4, $5)",
                 line)
                   .ok()
               ? StoreStatus::ok
               : StoreStatus::failed;
}

// The names are fixed literals because they are pasted into SQL. A table of a size other than 2, 3
// or 4 has no column, and countMatch and uncountMatch then fail before they write anything.
const char* matchColumn(int playerCount) {
    switch (playerCount) {
        case 2:
            return "player_match_2";
        case 3:
            return "player_match_3";
        case 4:
            return "player_match_4";
        default:
            return nullptr;
    }
}

// Both counts rise in one statement, so the total and the count for this table size cannot drift
// apart here. An unknown account gives notFound.
StoreStatus countMatch(pq::Connection& db, const std::string& accountId, int playerCount) {
    const char* column = matchColumn(playerCount);
    if (column == nullptr) return StoreStatus::failed;
    return changedOne(db.query(std::string("UPDATE accounts SET total_match = total_match + 1, ") +
                                   column + " = " + column + " + 1 WHERE id = $1",
                               pq::Params().add(accountId)));
}

// A match refunded before it was played is taken off the counts again.
StoreStatus uncountMatch(pq::Connection& db, const std::string& accountId, int playerCount) {
    const char* column = matchColumn(playerCount);
    if (column == nullptr) return StoreStatus::failed;
    // GREATEST holds each count at 0 when there is nothing left to take off. Unlike countMatch,
    // this does not look at how many rows changed, so an unknown account is still ok.
    return db.query(
                 std::string("UPDATE accounts SET total_match = GREATEST(total_match - 1, 0), ") +
                     column + " = GREATEST(" + column + " - 1, 0) WHERE id = $1",
                 pq::Params().add(accountId))
                   .ok()
               ? StoreStatus::ok
               : StoreStatus::failed;
}

// A win or a loss with its experience; the level follows the new total.
StoreStatus countResult(pq::Connection& db, const ResultLine& line) {
    if (line.xp < 0) return StoreStatus::failed;
    Account account;
    // The experience is read, added up here and written back as a total, so the row has to stay
    // locked in between. Without the lock two results at once could both start from 500, and the
    // later write would drop the other's gain.
    StoreStatus found = loadBy(db, "id", line.accountId, account, true);
    if (found != StoreStatus::ok) return found;
    std::int64_t xp = account.figures.xp + line.xp;
    pq::QueryResult update = db.query(
        std::string("UPDATE accounts SET ") +
            (line.won ? "total_win = total_win + 1" : "total_lose = total_lose + 1") +
            ", xp = $1, level = $2 WHERE id = $3",
        pq::Params().add(xp).add(std::int64_t{levelForExperience(xp)}).add(line.accountId));
    return update.ok() ? StoreStatus::ok : StoreStatus::failed;
}

// A copy of the pot row as loadPot saw it. creditFromPot changes only the database, so the balance
// here is out of date after a credit and has to be loaded again before it is used for the next
// one.
struct Pot {
    std::string kind;
    std::string state;
    std::int64_t balance = 0;
    std::int64_t fee = 0;
    std::int64_t playerCount = 0;  // seats in play, the server's computer players included
};

// FOR UPDATE makes the operations on one pot take turns: a second settlement waits here until the
// first transaction ends. The callers therefore test kind and state after this call, while they
// hold the lock.
StoreStatus loadPot(pq::Connection& db, const std::string& potId, Pot& pot) {
    pq::QueryResult found = db.query(
        "SELECT kind, state, balance, fee, player_count FROM pots WHERE id = $1 FOR UPDATE",
        pq::Params().add(potId));
    if (!found.ok()) return StoreStatus::failed;
    if (found.rows() == 0) return StoreStatus::notFound;
    pot.kind = found.text(0, 0);
    pot.state = found.text(0, 1);
    pot.balance = found.integer(0, 2);
    pot.fee = found.integer(0, 3);
    pot.playerCount = found.integer(0, 4);
    return StoreStatus::ok;
}

// Takes `coins` out of an open pot's balance (never below zero) and credits the account.
StoreStatus creditFromPot(pq::Connection& db, const std::string& potId,
                          const std::string& accountId, std::int64_t coins, const char* kind,
                          std::int64_t now) {
    if (coins < 0) return StoreStatus::failed;
    if (coins == 0) return StoreStatus::ok;
    // The pot is lowered first, and only if it holds the whole amount: 80 from a pot of 50 changes
    // no row and fails, with no partial credit. Only then do the coins reach the account, under
    // the ledger kind the caller gives.
    pq::QueryResult take =
        db.query("UPDATE pots SET balance = balance - $1 WHERE id = $2 AND balance >= $1",
                 pq::Params().add(coins).add(potId));
    if (!take.ok() || take.affected() != 1) return StoreStatus::failed;  // more than it holds
    return moveCoins(db, accountId, potId, kind, coins, now);
}

// Closes a pot; whatever is left in it is kept by the house, and recorded as such.
StoreStatus closePot(pq::Connection& db, const std::string& potId, const char* state,
                     std::int64_t now) {
    // The right-hand sides of an UPDATE read the old row, so `kept` gets the balance from before
    // it is set to 0: a pot with 30 left ends with kept 30 and balance 0. The old state is not
    // tested here; the callers have made sure that the pot is open.
    return db.query(
                 "UPDATE pots SET state = $1, kept = balance, balance = 0, closed_at = $2 "
                 "WHERE id = $3",
                 pq::Params().add(state).add(now).add(potId))
                   .ok()
               ? StoreStatus::ok
               : StoreStatus::failed;
}

// `left` is written only when the answer is true, and tells whether recordLeaver has already
// marked this player as gone.
bool isPotPlayer(pq::Connection& db, const std::string& potId, const std::string& accountId,
                 bool& left) {
    pq::QueryResult found =
        db.query("SELECT left_match FROM pot_players WHERE pot_id = $1 AND account_id = $2",
                 pq::Params().add(potId).add(accountId));
    if (!found.ok() || found.rows() == 0) return false;
    left = found.integer(0, 0) != 0;
    return true;
}

StoreStatus openPot(pq::Connection& db, const std::string& potId, const char* kind,
                    const std::string& node, const std::string& roomId, std::int64_t fee,
                    int playerCount, std::int64_t now) {
    // A conflict on the id is passed over because a unique violation would abort the whole
    // PostgreSQL transaction. A repeated start shows up as 0 inserted rows and ends as closed,
    // before a fee is taken. The balance starts at 0 and grows with each payIn.
    pq::QueryResult insert = db.query(
        "INSERT INTO pots (id, kind, node, room_id, fee, player_count, balance, state, opened_at) "
        "VALUES ($1, $2, $3, $4, $5, $6, 0, 'open', $7) ON CONFLICT (id) DO NOTHING",
        pq::Params()
            .add(potId)
            .add(kind)
            .add(node)
            .add(roomId)
            .add(fee)
            .add(std::int64_t{playerCount})
            .add(now));
    if (!insert.ok()) return StoreStatus::failed;
    return insert.affected() == 1 ? StoreStatus::ok : StoreStatus::closed;  // asked twice
}

// A player pays into an open pot and the match is counted.
StoreStatus payIn(pq::Connection& db, const std::string& potId, const std::string& accountId,
                  int seat, std::int64_t fee, int playerCount, const char* kind, std::int64_t now) {
    // With a fee of 50 the account loses 50, the ledger gets -50, the player's row records 50 and
    // the pot gains 50. The fee in pot_players is what refundPot later works from. A step that
    // fails leaves the earlier ones written, for the transaction to undo.
    StoreStatus counted = countMatch(db, accountId, playerCount);
    if (counted != StoreStatus::ok) return counted;
    StoreStatus paid = moveCoins(db, accountId, potId, kind, -fee, now);
    if (paid != StoreStatus::ok) return paid;
    if (!db.query("INSERT INTO pot_players (pot_id, account_id, seat, fee) VALUES ($1, $2, $3, $4)",
                  pq::Params().add(potId).add(accountId).add(std::int64_t{seat}).add(fee))
             .ok())
        return StoreStatus::failed;
    return db.query("UPDATE pots SET balance = balance + $1 WHERE id = $2",
                    pq::Params().add(fee).add(potId))
                   .ok()
               ? StoreStatus::ok
               : StoreStatus::failed;
}

// Every player of the open pot gets back its fee, less what already came back to it from this
// pot (a player who left before the fees were committed), as far as the pot still holds it; the
// pot closes as refunded.
StoreStatus refundPot(pq::Connection& db, const std::string& potId, std::int64_t now) {
    // What each player is still owed, by seat. With a fee of 100 and no earlier refund it is 100;
    // a player who already got 100 back on leaving is owed 0. Only ledger lines of kind 'refund'
    // are subtracted.
    pq::QueryResult shares = db.query(
        "SELECT p.account_id, p.fee - COALESCE((SELECT SUM(l.coins) FROM ledger l WHERE "
        "l.account_id = p.account_id AND l.pot_id = p.pot_id AND l.kind = 'refund'), 0), "
        "p.left_match FROM pot_players p WHERE p.pot_id = $1 ORDER BY p.seat",
        pq::Params().add(potId));
    if (!shares.ok()) return StoreStatus::failed;
    // The match is not counted for those still in it (a leaver's counts went with its leaving).
    for (int share = 0; share < shares.rows(); ++share) {
        Pot pot;
        // The pot is loaded again in each round because the previous credit lowered its balance.
        // The clamp then bounds the share by what is there: with 50 owed and 30 left, the player
        // gets 30, and a negative share becomes 0 instead of failing in creditFromPot.
        if (loadPot(db, potId, pot) != StoreStatus::ok) return StoreStatus::failed;
        StoreStatus back = creditFromPot(
            db, potId, shares.text(share, 0),
            std::clamp<std::int64_t>(shares.integer(share, 1), 0, pot.balance), "refund", now);
        if (back != StoreStatus::ok) return back;
        if (shares.integer(share, 2) != 0) continue;
        StoreStatus uncounted =
            uncountMatch(db, shares.text(share, 0), static_cast<int>(pot.playerCount));
        if (uncounted != StoreStatus::ok) return uncounted;
    }
    return closePot(db, potId, "refunded", now);
}

}  // namespace

StoreStatus findById(pq::Connection& db, const std::string& id, Account& out) {
    return loadBy(db, "id", id, out, false);
}

StoreStatus findOrCreate(pq::Connection& db, AccountKey key, const std::string& value,
                         const std::string& name, std::int64_t startingCoins, std::int64_t now,
                         Account& out) {
    const char* column = key == AccountKey::device ? "device_id" : "facebook_id";
    // An empty key is refused, as it would become one account shared by everyone who comes without
    // an id.
    if (value.empty() || startingCoins < 0) return StoreStatus::failed;
    StoreStatus found = loadBy(db, column, value, out, false);
    if (found != StoreStatus::notFound) return found;

    // Another node may make the same account at the same moment: the unique key decides,
    // and the loser reads the winner's row.
    std::string id = operations::newAccountId();
    // The account starts with 0 coins, so that the starting coins come in through moveCoins and
    // the ledger accounts for them. A clash on the key inserts nothing and raises no error, which
    // keeps the transaction usable for the read below.
    pq::QueryResult insert =
        db.query(std::string("INSERT INTO accounts (id, ") + column +
                     ", name, coins, level, created_at) VALUES ($1, $2, $3, 0, $4, $5) "
                     "ON CONFLICT DO NOTHING",
                 pq::Params()
                     .add(id)
                     .add(value)
                     .add(name)
                     .add(std::int64_t{levelForExperience(0)})
                     .add(now));
    if (!insert.ok()) return StoreStatus::failed;
    // Only the call that really inserted the row pays the starting coins; otherwise two sign-ups
    // at once would credit them twice.
    if (insert.affected() == 1) {
        StoreStatus credited = moveCoins(db, id, "", "start", startingCoins, now);
        if (credited != StoreStatus::ok) return credited;
    }
    // The row is read by its key and not by the new id, because after a clash that id was never
    // stored. If the key still finds nothing, the creation failed, and it must not look like an
    // ordinary missing account.
    StoreStatus made = loadBy(db, column, value, out, false);
    return made == StoreStatus::notFound ? StoreStatus::failed : made;
}

StoreStatus updateProfile(pq::Connection& db, const std::string& id, const std::string& name,
                          const std::string& pushId) {
    return changedOne(db.query("UPDATE accounts SET name = $1, push_id = $2 WHERE id = $3",
                               pq::Params().add(name).add(pushId).add(id)));
}

StoreStatus setCountryCode(pq::Connection& db, const std::string& id, const std::string& code) {
    return changedOne(db.query("UPDATE accounts SET country_code = $1 WHERE id = $2",
                               pq::Params().add(code).add(id)));
}

StoreStatus findGuest(pq::Connection& db, const std::string& deviceId, Account& out) {
    if (deviceId.empty()) return StoreStatus::notFound;
    return loadBy(db, "device_id", deviceId, out, false);
}

// Swaps the stored hash only if it is still the expected one. When two calls expect the same old
// hash and bring different new ones, the first changes the row and the second finds no match.
StoreStatus setGuestSecret(pq::Connection& db, const std::string& id, const std::string& expected,
                           const std::string& next) {
    if (next.empty()) return StoreStatus::failed;
    const StoreStatus set = changedOne(
        db.query("UPDATE accounts SET guest_secret_hash = $1 WHERE id = $2 AND device_id IS NOT "
                 "NULL AND guest_secret_hash = $3",
                 pq::Params().add(next).add(id).add(expected)));
    // No match is either an unknown id, which gives notFound, or an account whose hash differs or
    // that has no device id, which gives closed.
    if (set != StoreStatus::notFound) return set;
    Account exists;
    const StoreStatus found = loadBy(db, "id", id, exists, false);
    return found == StoreStatus::ok ? StoreStatus::closed : found;
}

StoreStatus setBan(pq::Connection& db, const std::string& id, bool banned,
                   const std::string& reason) {
    return changedOne(db.query("UPDATE accounts SET banned = $1, ban_reason = $2 WHERE id = $3",
                               pq::Params().add(std::int64_t{banned ? 1 : 0}).add(reason).add(id)));
}

StoreStatus startMatch(pq::Connection& db, const std::string& node, const MatchStart& start,
                       std::int64_t now) {
    // The set exposes duplicates: the players a, b, a give 2 distinct ids against 3 listed, and
    // the start is refused. Fewer ids than playerCount are fine, since the other seats then belong
    // to computer players.
    std::set<std::string> distinct(start.playerIds.begin(), start.playerIds.end());
    if (start.fee < 0 || start.playerIds.empty() || distinct.size() != start.playerIds.size() ||
        static_cast<int>(start.playerIds.size()) > start.playerCount)
        return StoreStatus::failed;
    // The pot comes first, so a start that is asked twice ends here, before an account is locked
    // or charged.
    StoreStatus opened =
        openPot(db, start.potId, "online", node, start.roomId, start.fee, start.playerCount, now);
    if (opened != StoreStatus::ok) return opened;
    // Accounts are locked in one order everywhere, so two nodes never wait on each other.
    std::vector<std::string> order(distinct.begin(), distinct.end());
    // A set is iterated in sorted order, so players listed as c, a, b are locked as a, b, c. A
    // missing account also ends the start here, before anyone has paid.
    for (const std::string& id : order) {
        Account locked;
        StoreStatus found = loadBy(db, "id", id, locked, true);
        if (found != StoreStatus::ok) return found;
    }
    // Seats follow the order of playerIds, not the order of locking. Three players with a fee of
    // 100 at a table for four fill the pot to 300; the fourth stake is not in it.
    for (std::size_t seat = 0; seat < start.playerIds.size(); ++seat) {
        StoreStatus paid = payIn(db, start.potId, start.playerIds[seat], static_cast<int>(seat),
                                 start.fee, start.playerCount, "fee", now);
        if (paid != StoreStatus::ok) return paid;
    }
    return StoreStatus::ok;
}

// Pays the lines one after the other and then closes the pot. A line that is refused ends the
// payout with the earlier ones already credited, so the caller's rollback is what makes it all or
// nothing.
StoreStatus payOut(pq::Connection& db, const MatchPayout& payout, std::int64_t now) {
    Pot pot;
    StoreStatus found = loadPot(db, payout.potId, pot);
    if (found != StoreStatus::ok) return found;
    if (pot.kind != "online") return StoreStatus::notFound;
    if (pot.state != "open") return StoreStatus::closed;
    std::set<std::string> seen;
    for (const ResultLine& line : payout.lines) {
        bool left = false;
        // A second line for the same account would pay it twice, so it is refused.
        if (!seen.insert(line.accountId).second) return StoreStatus::failed;
        if (!isPotPlayer(db, payout.potId, line.accountId, left)) return StoreStatus::notFound;
        // The line before may have drawn on the pot, so both the limit and the split need the
        // balance as it is now.
        if (loadPot(db, payout.potId, pot) != StoreStatus::ok) return StoreStatus::failed;
        // The house adds at most the stakes of the computer players, the seats nobody paid for.
        pq::QueryResult paying = db.query("SELECT COUNT(*) FROM pot_players WHERE pot_id = $1",
                                          pq::Params().add(payout.potId));
        if (!paying.ok() || paying.rows() != 1) return StoreStatus::failed;
        // With a fee of 100, four seats and two paying players the pot holds 200. The limit for
        // the first line is then 200 + 100 * (4 - 2) = 400.
        if (line.coins < 0 ||
            line.coins > pot.balance + pot.fee * (pot.playerCount - paying.integer(0, 0)))
            return StoreStatus::failed;
        // The prize comes from the pot as far as it holds it, the rest from the house.
        const std::int64_t fromPot = std::min(line.coins, pot.balance);
        // A prize of 350 from a pot of 200 becomes two ledger lines, 'win' with 200 and
        // 'house-prize' with 150. If the pot covers the prize, the second part is 0 and leaves no
        // line.
        StoreStatus credited = creditFromPot(db, payout.potId, line.accountId, fromPot, "win", now);
        if (credited != StoreStatus::ok) return credited;
        credited =
            moveCoins(db, line.accountId, payout.potId, "house-prize", line.coins - fromPot, now);
        if (credited != StoreStatus::ok) return credited;
        if (left) continue;  // a leaver's loss was counted when it left
        StoreStatus counted = countResult(db, line);
        if (counted != StoreStatus::ok) return counted;
    }
    return closePot(db, payout.potId, "paid", now);
}

// Marks a player of an open pot as gone and settles its part, while the pot stays open for the
// others. The mark is read again later: payOut then skips the player's result, and refundPot
// leaves its match count alone.
StoreStatus recordLeaver(pq::Connection& db, const LeaverLoss& loss, std::int64_t now) {
    Pot pot;
    StoreStatus found = loadPot(db, loss.potId, pot);
    if (found != StoreStatus::ok) return found;
    if (pot.kind != "online") return StoreStatus::notFound;
    if (pot.state != "open") return StoreStatus::closed;
    bool left = false;
    if (!isPotPlayer(db, loss.potId, loss.line.accountId, left)) return StoreStatus::notFound;
    if (left) return StoreStatus::closed;  // counted once, however often it is reported
    if (!db.query("UPDATE pot_players SET left_match = 1 WHERE pot_id = $1 AND account_id = $2",
                  pq::Params().add(loss.potId).add(loss.line.accountId))
             .ok())
        return StoreStatus::failed;
    // The kind matters later: refundPot subtracts 'refund' lines from what the player is still
    // owed, but not 'leaver' lines.
    StoreStatus credited = creditFromPot(db, loss.potId, loss.line.accountId, loss.line.coins,
                                         loss.refund ? "refund" : "leaver", now);
    if (credited != StoreStatus::ok) return credited;
    // It never played: no loss, and no match.
    if (loss.refund)
        return uncountMatch(db, loss.line.accountId, static_cast<int>(pot.playerCount));
    // The line is copied so that leaving counts as a loss even if the caller had set `won`.
    ResultLine line = loss.line;
    line.won = false;
    return countResult(db, line);
}

// Each kind of bonus has a marker in the account row that shows whether it was already paid. The
// row is locked before the marker is read, so a second credit for the same account waits, and the
// marker is written before the coins move.
StoreStatus creditBonus(pq::Connection& db, const BonusCredit& credit, std::int64_t now) {
    Account account;
    StoreStatus found = loadBy(db, "id", credit.accountId, account, true);
    if (found != StoreStatus::ok) return found;
    if (credit.coins < 0) return StoreStatus::failed;
    const char* kind = nullptr;
    pq::QueryResult update(nullptr);
    switch (credit.kind) {
        case BonusKind::daily:
            // Two sign-ups racing on one day (on one node or two) pay the day's bonus once.
            if (credit.coins > 0 && account.lastSignInDay == credit.signInDay)
                return StoreStatus::closed;
            update = db.query(
                "UPDATE accounts SET last_sign_in_day = $1, sign_in_streak = $2 WHERE id = $3",
                pq::Params()
                    .add(credit.signInDay)
                    .add(std::int64_t{credit.streak})
                    .add(credit.accountId));
            kind = "bonus-daily";
            break;
        case BonusKind::video:
            // Each credit needs a later time than the last one. After a bonus at 1000, another at
            // 1000 is closed and one at 1001 is paid.
            if (credit.at <= account.lastVideoBonusAt) return StoreStatus::closed;
            update = db.query("UPDATE accounts SET last_video_bonus_at = $1 WHERE id = $2",
                              pq::Params().add(credit.at).add(credit.accountId));
            kind = "bonus-video";
            break;
        case BonusKind::facebook:
            if (account.facebookBonusPaid) return StoreStatus::closed;
            update = db.query("UPDATE accounts SET facebook_bonus_paid = 1 WHERE id = $1",
                              pq::Params().add(credit.accountId));
            kind = "bonus-facebook";
            break;
    }
    if (!update.ok()) return StoreStatus::failed;
    return moveCoins(db, credit.accountId, "", kind, credit.coins, now);
}

StoreStatus debitComputerMatch(pq::Connection& db, const std::string& node,
                               const ComputerMatchFee& fee, std::int64_t now) {
    if (fee.fee < 0) return StoreStatus::failed;
    // The account is locked before the pot is opened, and an unknown account ends here without
    // leaving a pot behind.
    Account account;
    StoreStatus found = loadBy(db, "id", fee.accountId, account, true);
    if (found != StoreStatus::ok) return found;
    StoreStatus opened =
        openPot(db, fee.potId, "computer", node, "", fee.fee, fee.playerCount, now);
    if (opened != StoreStatus::ok) return opened;
    // The player is the only one who pays, at seat 0, so the pot holds a single fee whatever the
    // table size. payIn refuses a playerCount outside 2 to 4 through countMatch.
    return payIn(db, fee.potId, fee.accountId, 0, fee.fee, fee.playerCount, "computer-fee", now);
}

StoreStatus settleComputerMatch(pq::Connection& db, const ComputerMatchResult& result,
                                std::int64_t now) {
    Pot pot;
    StoreStatus found = loadPot(db, result.potId, pot);
    if (found != StoreStatus::ok) return found;
    if (pot.kind != "computer") return StoreStatus::notFound;
    if (pot.state != "open") return StoreStatus::closed;
    bool left = false;
    if (!isPotPlayer(db, result.potId, result.line.accountId, left)) return StoreStatus::notFound;
    pq::QueryResult table = db.query("SELECT fee, player_count FROM pots WHERE id = $1",
                                     pq::Params().add(result.potId));
    if (!table.ok() || table.rows() != 1) return StoreStatus::failed;
    // The computer players' stakes are the house's: a win takes up to fee x players, what the
    // player paid in from the pot and the rest from the house, on a line of its own.
    const std::int64_t coins = result.line.coins;
    // With a fee of 50 and four players the limit is 200, while the pot holds the 50 that the
    // player paid. A win of 200 gives 50 as 'computer-win' and 150 as 'house-stakes'. A loss with
    // 0 coins credits nothing, and closePot keeps the 50 for the house.
    if (coins < 0 || coins > table.integer(0, 0) * table.integer(0, 1)) return StoreStatus::failed;
    const std::int64_t fromPot = std::min(coins, pot.balance);
    StoreStatus credited =
        creditFromPot(db, result.potId, result.line.accountId, fromPot, "computer-win", now);
    if (credited != StoreStatus::ok) return credited;
    credited =
        moveCoins(db, result.line.accountId, result.potId, "house-stakes", coins - fromPot, now);
    if (credited != StoreStatus::ok) return credited;
    StoreStatus counted = countResult(db, result.line);
    if (counted != StoreStatus::ok) return counted;
    return closePot(db, result.potId, "paid", now);
}

// refundPot does not look at kind or state, so both are tested here under the pot's lock. A match
// that was paid or refunded before gives closed and moves no coins.
StoreStatus refundMatch(pq::Connection& db, const std::string& potId, std::int64_t now) {
    Pot pot;
    StoreStatus found = loadPot(db, potId, pot);
    if (found != StoreStatus::ok) return found;
    if (pot.kind != "online") return StoreStatus::notFound;
    if (pot.state != "open") return StoreStatus::closed;
    return refundPot(db, potId, now);
}

StoreStatus refundOpenPots(pq::Connection& db, const std::string& node, std::int64_t now,
                           int& refunded) {
    refunded = 0;
    // The node condition leaves alone the matches that other nodes on the same database still have
    // open. Pots of kind 'computer' are not selected, so they stay open.
    pq::QueryResult open = db.query(
        "SELECT id FROM pots WHERE state = 'open' AND kind = 'online' AND node = $1 "
        "ORDER BY opened_at, id",
        pq::Params().add(node));
    if (!open.ok()) return StoreStatus::failed;
    for (int row = 0; row < open.rows(); ++row) {
        const std::string potId = open.text(row, 0);
        // One failed refund ends the loop, and `refunded` then holds the number of pots done
        // before it. Those stand or fall with the caller's transaction.
        if (refundPot(db, potId, now) != StoreStatus::ok) return StoreStatus::failed;
        ++refunded;
    }
    return StoreStatus::ok;
}

StoreStatus friendsOf(pq::Connection& db, const std::string& accountId,
                      std::vector<std::string>& friendIds) {
    pq::QueryResult found =
        db.query("SELECT friend_id FROM friends WHERE account_id = $1 ORDER BY friend_id",
                 pq::Params().add(accountId));
    // The list is emptied before the result is checked, so a failure leaves no old ids in it.
    friendIds.clear();
    if (!found.ok()) return StoreStatus::failed;
    for (int row = 0; row < found.rows(); ++row) friendIds.push_back(found.text(row, 0));
    return StoreStatus::ok;
}

StoreStatus linkFacebookFriends(pq::Connection& db, const std::string& accountId,
                                const std::vector<std::string>& facebookIds,
                                std::vector<std::string>& friendIds) {
    // Links the account with those of the given Facebook ids that have an account here. The answer
    // is the complete friend list from friendsOf, earlier friends included, and not only the new
    // links.
    for (const std::string& facebookId : facebookIds) {
        if (facebookId.empty()) continue;
        pq::QueryResult found = db.query("SELECT id FROM accounts WHERE facebook_id = $1",
                                         pq::Params().add(facebookId));
        if (!found.ok()) return StoreStatus::failed;
        if (found.rows() == 0) continue;  // not playing (yet): linked when that friend signs up
        const std::string friendId = found.text(0, 0);
        if (friendId == accountId) continue;
        // A friendship is stored as two rows, one in each direction, so that friendsOf can search
        // by account_id alone for either side. A pair that already exists is passed over, which
        // lets the same list be linked again.
        for (const auto& [from, to] :
             {std::pair{accountId, friendId}, std::pair{friendId, accountId}}) {
            if (!db.query("INSERT INTO friends (account_id, friend_id) VALUES ($1, $2) "
                          "ON CONFLICT DO NOTHING",
                          pq::Params().add(from).add(to))
                     .ok())
                return StoreStatus::failed;
        }
    }
    return friendsOf(db, accountId, friendIds);
}

StoreStatus addNotification(pq::Connection& db, Notification& note, std::size_t boxLimit,
                            std::int64_t now) {
    Account receiver;
    // The receiver's row is locked although only the notifications table changes: it makes senders
    // to one box take turns. Without it two of them could both count one free place and overfill
    // the box.
    StoreStatus found = loadBy(db, "id", note.receiverId, receiver, true);
    if (found != StoreStatus::ok) return found;
    pq::QueryResult count = db.query("SELECT COUNT(*) FROM notifications WHERE receiver_id = $1",
                                     pq::Params().add(note.receiverId));
    if (!count.ok()) return StoreStatus::failed;
    // With a limit of 20, a box holding 19 takes one more and a box holding 20 answers closed.
    if (static_cast<std::size_t>(count.integer(0, 0)) >= boxLimit) return StoreStatus::closed;
    // The new id goes back to the caller through `note`, and it is set even if the insert then
    // fails.
    note.id = operations::newAccountId();
    return db.query(
                 "INSERT INTO notifications (id, receiver_id, sender_id, message, created_at) "
                 "VALUES ($1, $2, $3, $4, $5)",
                 pq::Params()
                     .add(note.id)
                     .add(note.receiverId)
                     .add(note.senderId)
                     .add(note.message)
                     .add(now))
                   .ok()
               ? StoreStatus::ok
               : StoreStatus::failed;
}

StoreStatus notificationsOf(pq::Connection& db, const std::string& accountId,
                            std::vector<Notification>& out) {
    // The database fills `seq`, since addNotification does not set it. The braces below fill a
    // Notification by position, so the selected columns have to keep this order, with the sender
    // before the receiver; the insert above lists them the other way round.
    pq::QueryResult found = db.query(
        "SELECT id, sender_id, receiver_id, message FROM notifications WHERE receiver_id = $1 "
        "ORDER BY seq",
        pq::Params().add(accountId));
    out.clear();
    if (!found.ok()) return StoreStatus::failed;
    for (int row = 0; row < found.rows(); ++row)
        out.push_back(
            {found.text(row, 0), found.text(row, 1), found.text(row, 2), found.text(row, 3)});
    return StoreStatus::ok;
}

StoreStatus deleteNotification(pq::Connection& db, const std::string& ownerId,
                               const std::string& id) {
    // The owner is part of the condition, so a notification in someone else's box is not removed
    // and looks the same as one that does not exist: notFound.
    pq::QueryResult removed =
        db.query("DELETE FROM notifications WHERE id = $1 AND receiver_id = $2",
                 pq::Params().add(id).add(ownerId));
    if (!removed.ok()) return StoreStatus::failed;
    return removed.affected() > 0 ? StoreStatus::ok : StoreStatus::notFound;
}

}  // namespace server::pgoperations
