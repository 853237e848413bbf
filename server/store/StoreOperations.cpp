/*
 * Carries out the store's account and ledger work as SQL statements on a connection handed in by
 * the caller. Nothing here begins, commits or rolls back: an operation can return something other
 * than ok after some of its statements have already written, so the caller must run it in a
 * transaction and undo it then. Coins change through moveCoins(), which pairs the new balance with
 * a ledger line. A match's fees go from the accounts into a pot, and payOut(), recordLeaver() or
 * the refunds move them out again; the pot's state decides whether such a call may still act.
 */
#include "server/store/StoreOperations.h"

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace server::operations {

namespace {

// readAccount() reads these by position, 0 for `id` to 21 for `guest_secret_hash`, so a column
// added or moved here must be added or moved there too. COALESCE turns the NULL of an account
// without a device or a Facebook id into an empty string.
constexpr const char* kAccountColumns =
    "id, COALESCE(device_id, ''), COALESCE(facebook_id, ''), name, push_id, country_code, "
    "banned, ban_reason, coins, level, xp, total_match, total_win, total_lose, player_match_2, "
    "player_match_3, player_match_4, last_sign_in_day, sign_in_streak, last_video_bonus_at, "
    "facebook_bonus_paid, guest_secret_hash";

// Reads the first row only; the caller has to make sure there is one.
Account readAccount(const sql::Rows& row) {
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

// " FOR UPDATE" where the database locks rows, so that a read that a change depends on holds.
std::string locked(sql::Connection& db, bool lock) {
    return lock && db.dialect().rowLocks ? " FOR UPDATE" : "";
}

// `column` is one of our own column names, never outside text. `lock` takes the row for the
// rest of the transaction.
StoreStatus loadBy(sql::Connection& db, const char* column, const std::string& value, Account& out,
                   bool lock = false) {
    // Only `column` and the lock suffix are pasted into the text; the value is bound. `out` is
    // written only when the answer is ok.
    sql::Rows found = db.query(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE " +
                                   column + " = ?" + locked(db, lock),
                               sql::Params().add(value));
    if (!found.ok()) return StoreStatus::failed;
    if (found.rows() == 0) return StoreStatus::notFound;
    out = readAccount(found);
    return StoreStatus::ok;
}

// For an UPDATE by id, where no changed row means that there is no such account.
StoreStatus changedOne(const sql::Rows& result) {
    if (!result.ok()) return StoreStatus::failed;
    return result.affected() == 1 ? StoreStatus::ok : StoreStatus::notFound;
}

// For statements where the number of changed rows does not matter; one that matches nothing still
// answers ok.
StoreStatus ran(const sql::Rows& result) {
    return result.ok() ? StoreStatus::ok : StoreStatus::failed;
}

// Moves coins into (positive) or out of (negative) an account and writes the ledger line.
// An account never goes below zero: such a debit is refused as failed.
StoreStatus moveCoins(sql::Connection& db, const std::string& accountId, const std::string& potId,
                      const char* kind, std::int64_t coins, std::int64_t now) {
    // A zero amount leaves no ledger line and does not look whether the account exists.
    if (coins == 0) return StoreStatus::ok;
    // The check and the change are one statement, so no other change can slip between them. With
    // 50 coins and a debit of -80 the condition is -30 >= 0, no row matches and the balance stays
    // 50.
    sql::Rows update =
        db.query("UPDATE accounts SET coins = coins + ? WHERE id = ? AND coins + ? >= 0",
                 sql::Params().add(coins).add(accountId).add(coins));
    if (!update.ok()) return StoreStatus::failed;
    if (update.affected() != 1) {
        // No changed row means either a missing account or too few coins. This read tells them
        // apart: a missing account answers notFound, a debit it cannot cover answers failed.
        Account exists;
        StoreStatus found = loadBy(db, "id", accountId, exists);
        return found == StoreStatus::ok ? StoreStatus::failed : found;
    }
    sql::Params line;
    line.add(now).add(accountId);
    // Starting coins and bonuses belong to no pot and come with an empty `potId`, which is stored
    // as NULL.
    if (potId.empty()) {
        line.addNull();
    } else {
        line.add(potId);
    }
    line.add(kind).add(coins);
    return ran(db.query(
        "INSERT INTO ledger (at, account_id, pot_id, kind, coins) VALUES (?, ?, ?, ?, ?)", line));
}

// Gives the column that counts matches of this table size, or nullptr for a size other than 2, 3
// or 4, which callers must refuse. The names are fixed text, so they can be pasted into SQL.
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

StoreStatus countMatch(sql::Connection& db, const std::string& accountId, int playerCount) {
    const char* column = matchColumn(playerCount);
    if (column == nullptr) return StoreStatus::failed;
    return changedOne(db.query(std::string("UPDATE accounts SET total_match = total_match + 1, ") +
                                   column + " = " + column + " + 1 WHERE id = ?",
                               sql::Params().add(accountId)));
}

// A match refunded before it was played is taken off the counts again.
StoreStatus uncountMatch(sql::Connection& db, const std::string& accountId, int playerCount) {
    // The larger of the reduced count and 0 is stored, so a count of 0 stays 0 instead of becoming
    // -1.
    const char* column = matchColumn(playerCount);
    if (column == nullptr) return StoreStatus::failed;
    const std::string greatest = db.dialect().greatest;
    return ran(db.query("UPDATE accounts SET total_match = " + greatest + "(total_match - 1, 0), " +
                            column + " = " + greatest + "(" + column + " - 1, 0) WHERE id = ?",
                        sql::Params().add(accountId)));
}

// A win or a loss with its experience; the level follows the new total.
StoreStatus countResult(sql::Connection& db, const ResultLine& line) {
    // The new total and level are worked out here and not in SQL, so the row is read with a lock:
    // a second result added in between would otherwise be overwritten.
    Account account;
    StoreStatus found = loadBy(db, "id", line.accountId, account, true);
    if (found != StoreStatus::ok) return found;
    if (line.xp < 0) return StoreStatus::failed;
    // With 10 experience before and 5 gained the total is 15, which levelForExperience() puts at
    // level 2.
    std::int64_t xp = account.figures.xp + line.xp;
    return ran(db.query(
        std::string("UPDATE accounts SET ") +
            (line.won ? "total_win = total_win + 1" : "total_lose = total_lose + 1") +
            ", xp = ?, level = ? WHERE id = ?",
        sql::Params().add(xp).add(std::int64_t{levelForExperience(xp)}).add(line.accountId)));
}

// A copy of the pot's row as loadPot() read it. It does not follow later updates, so code that has
// moved coins must load it again before it relies on `balance`.
struct Pot {
    std::string kind;
    std::string state;
    std::int64_t balance = 0;
    std::int64_t fee = 0;
    std::int64_t playerCount = 0;  // seats in play, the server's computer players included
};

// Where the database locks rows, the pot stays locked until the transaction ends, so two calls
// that would close the same pot run one after the other and the second sees the first one's state.
StoreStatus loadPot(sql::Connection& db, const std::string& potId, Pot& pot) {
    sql::Rows found = db.query(
        "SELECT kind, state, balance, fee, player_count FROM pots WHERE id = ?" + locked(db, true),
        sql::Params().add(potId));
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
StoreStatus creditFromPot(sql::Connection& db, const std::string& potId,
                          const std::string& accountId, std::int64_t coins, const char* kind,
                          std::int64_t now) {
    if (coins < 0) return StoreStatus::failed;
    if (coins == 0) return StoreStatus::ok;
    // The balance is compared in the UPDATE itself: a pot of 100 asked for 120 matches no row, and
    // the account is not credited.
    sql::Rows take = db.query("UPDATE pots SET balance = balance - ? WHERE id = ? AND balance >= ?",
                              sql::Params().add(coins).add(potId).add(coins));
    if (!take.ok() || take.affected() != 1) return StoreStatus::failed;  // more than it holds
    return moveCoins(db, accountId, potId, kind, coins, now);
}

// Closes a pot; whatever is left in it is kept by the house, and recorded as such.
StoreStatus closePot(sql::Connection& db, const std::string& potId, const char* state,
                     std::int64_t now) {
    // The right-hand sides all see the row as it was before the update, so `kept` receives the old
    // balance although the same statement sets `balance` to 0.
    return ran(db.query(
        "UPDATE pots SET state = ?, kept = balance, balance = 0, closed_at = ? WHERE id = ?",
        sql::Params().add(state).add(now).add(potId)));
}

// Writes `left` only when it answers true. A query that fails answers false as well, just like an
// account that is not in the pot.
bool isPotPlayer(sql::Connection& db, const std::string& potId, const std::string& accountId,
                 bool& left) {
    sql::Rows found =
        db.query("SELECT left_match FROM pot_players WHERE pot_id = ? AND account_id = ?",
                 sql::Params().add(potId).add(accountId));
    if (!found.ok() || found.rows() == 0) return false;
    left = found.integer(0, 0) != 0;
    return true;
}

StoreStatus openPot(sql::Connection& db, const std::string& node, const MatchStart& start,
                    std::int64_t now) {
    // The node's column exists only where the dialect says so. The column list, the placeholders
    // and the values each leave it out on the same condition, and the values must be added in the
    // order of the columns.
    const bool named = db.dialect().potNodes;
    sql::Params values;
    values.add(start.potId).add("online");
    if (named) values.add(node);
    values.add(start.roomId).add(start.fee).add(std::int64_t{start.playerCount}).add(now);
    // The pot starts with balance 0; payIn() adds each player's fee. An id already in use inserts
    // nothing and answers `closed`, so a repeated start takes no second fee.
    sql::Rows insert =
        db.query(std::string("INSERT INTO pots (id, kind, ") + (named ? "node, " : "") +
                     "room_id, fee, player_count, balance, state, opened_at) VALUES (?, ?, " +
                     (named ? "?, " : "") + "?, ?, ?, 0, 'open', ?) ON CONFLICT (id) DO NOTHING",
                 values);
    if (!insert.ok()) return StoreStatus::failed;
    return insert.affected() == 1 ? StoreStatus::ok : StoreStatus::closed;  // asked twice
}

// A player pays into an open pot and the match is counted.
StoreStatus payIn(sql::Connection& db, const std::string& potId, const std::string& accountId,
                  int seat, std::int64_t fee, int playerCount, std::int64_t now) {
    // Counting comes first and also checks the input: it answers notFound for an unknown account,
    // which moveCoins() would not notice with a fee of 0, and failed for a table size without a
    // column.
    StoreStatus counted = countMatch(db, accountId, playerCount);
    if (counted != StoreStatus::ok) return counted;
    // A player who cannot cover the fee makes this fail, and with it the start of the whole match.
    StoreStatus paid = moveCoins(db, accountId, potId, "fee", -fee, now);
    if (paid != StoreStatus::ok) return paid;
    // This row makes the account a player of the pot: isPotPlayer() looks for it, and refundPot()
    // takes the fee to return from it.
    if (!db.query("INSERT INTO pot_players (pot_id, account_id, seat, fee) VALUES (?, ?, ?, ?)",
                  sql::Params().add(potId).add(accountId).add(std::int64_t{seat}).add(fee))
             .ok())
        return StoreStatus::failed;
    return ran(db.query("UPDATE pots SET balance = balance + ? WHERE id = ?",
                        sql::Params().add(fee).add(potId)));
}

// Every player of the open pot gets back its fee, less what already came back to it from this
// pot (a player who left before the fees were committed), as far as the pot still holds it; the
// pot closes as refunded.
StoreStatus refundPot(sql::Connection& db, const std::string& potId, std::int64_t now) {
    // With a fee of 100, a player without a refund line has a share of 100, and one who already
    // got 100 back has 0. Ledger lines of other kinds do not lower the share.
    sql::Rows shares = db.query(
        "SELECT p.account_id, p.fee - COALESCE((SELECT SUM(l.coins) FROM ledger l WHERE "
        "l.account_id = p.account_id AND l.pot_id = p.pot_id AND l.kind = 'refund'), 0), "
        "p.left_match FROM pot_players p WHERE p.pot_id = ? ORDER BY p.seat",
        sql::Params().add(potId));
    if (!shares.ok()) return StoreStatus::failed;
    // The match is not counted for those still in it (a leaver's counts went with its leaving).
    for (int share = 0; share < shares.rows(); ++share) {
        const std::string accountId = shares.text(share, 0);
        // Loaded again for each share, because the credit before it has lowered the balance that
        // limits this one.
        Pot pot;
        if (loadPot(db, potId, pot) != StoreStatus::ok) return StoreStatus::failed;
        // The clamp keeps the amount between 0 and what the pot holds: a share of 100 from a pot
        // with 60 left pays 60. Without the upper limit creditFromPot() would refuse, and the
        // whole refund would fail.
        StoreStatus back = creditFromPot(
            db, potId, accountId,
            std::clamp<std::int64_t>(shares.integer(share, 1), 0, pot.balance), "refund", now);
        if (back != StoreStatus::ok) return back;
        if (shares.integer(share, 2) != 0) continue;
        StoreStatus uncounted = uncountMatch(db, accountId, static_cast<int>(pot.playerCount));
        if (uncounted != StoreStatus::ok) return uncounted;
    }
    return closePot(db, potId, "refunded", now);
}

// An open pot of an online match, for the calls that close it or change it.
StoreStatus openOnlinePot(sql::Connection& db, const std::string& potId, Pot& pot) {
    // Callers can repeat a request without moving coins twice: once the pot is paid or refunded,
    // the answer is `closed`. A pot of another kind is treated as if it did not exist. `pot` is
    // filled in even when the answer is `closed`.
    StoreStatus found = loadPot(db, potId, pot);
    if (found != StoreStatus::ok) return found;
    if (pot.kind != "online") return StoreStatus::notFound;
    if (pot.state != "open") return StoreStatus::closed;
    return StoreStatus::ok;
}

}  // namespace

// Each draw supplies eight hex digits, taken from its lowest four bits upwards, so three draws
// fill the 24 characters.
std::string newAccountId() {
    std::random_device source;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(24);
    while (id.size() < 24) {
        unsigned value = source();
        for (int i = 0; i < 8 && id.size() < 24; ++i, value >>= 4) id.push_back(kHex[value & 15]);
    }
    return id;
}

StoreStatus findById(sql::Connection& db, const std::string& id, Account& out) {
    return loadBy(db, "id", id, out);
}

StoreStatus findOrCreate(sql::Connection& db, AccountKey key, const std::string& value,
                         const std::string& name, std::int64_t startingCoins, std::int64_t now,
                         Account& out) {
    const char* column = key == AccountKey::device ? "device_id" : "facebook_id";
    // An empty key is refused, since everyone who came without one would otherwise share a single
    // account.
    if (value.empty() || startingCoins < 0) return StoreStatus::failed;
    StoreStatus found = loadBy(db, column, value, out);
    // Only notFound leads on to creation; a failed read must not be taken for a missing account.
    if (found != StoreStatus::notFound) return found;

    const std::string id = newAccountId();
    // The account is inserted with 0 coins and gets its starting coins from moveCoins(), so that
    // they appear in the ledger as a "start" line.
    sql::Rows insert = db.query(std::string("INSERT INTO accounts (id, ") + column +
                                    ", name, coins, level, created_at) VALUES (?, ?, ?, 0, ?, ?) "
                                    "ON CONFLICT DO NOTHING",
                                sql::Params()
                                    .add(id)
                                    .add(value)
                                    .add(name)
                                    .add(std::int64_t{levelForExperience(0)})
                                    .add(now));
    if (!insert.ok()) return StoreStatus::failed;
    // When a racing sign-up has made the account first, the insert changes nothing and no coins
    // are credited a second time. The read below then returns the account that sign-up made.
    if (insert.affected() == 1) {
        StoreStatus credited = moveCoins(db, id, "", "start", startingCoins, now);
        if (credited != StoreStatus::ok) return credited;
    }
    StoreStatus made = loadBy(db, column, value, out);
    // The caller asked for an account to be made, so still finding none is reported as a failure
    // and not as notFound.
    return made == StoreStatus::notFound ? StoreStatus::failed : made;
}

StoreStatus updateProfile(sql::Connection& db, const std::string& id, const std::string& name,
                          const std::string& pushId) {
    return changedOne(db.query("UPDATE accounts SET name = ?, push_id = ? WHERE id = ?",
                               sql::Params().add(name).add(pushId).add(id)));
}

StoreStatus setCountryCode(sql::Connection& db, const std::string& id, const std::string& code) {
    return changedOne(db.query("UPDATE accounts SET country_code = ? WHERE id = ?",
                               sql::Params().add(code).add(id)));
}

StoreStatus findGuest(sql::Connection& db, const std::string& deviceId, Account& out) {
    // A missing device id is answered without a query, as a device that has no account.
    if (deviceId.empty()) return StoreStatus::notFound;
    return loadBy(db, "device_id", deviceId, out);
}

// Compares and replaces in one UPDATE. When two sign-ups both expect the same hash, the first one
// changes it, the second matches no row any more and gets `closed`.
StoreStatus setGuestSecret(sql::Connection& db, const std::string& id, const std::string& expected,
                           const std::string& next) {
    if (next.empty()) return StoreStatus::failed;
    const StoreStatus set = changedOne(
        db.query("UPDATE accounts SET guest_secret_hash = ? WHERE id = ? AND device_id IS NOT "
                 "NULL AND guest_secret_hash = ?",
                 sql::Params().add(next).add(id).add(expected)));
    if (set != StoreStatus::notFound) return set;
    // No row matched, either because the account does not exist or because the condition on its
    // device or secret did not hold; the read decides between notFound and `closed`.
    Account exists;
    const StoreStatus found = loadBy(db, "id", id, exists);
    return found == StoreStatus::ok ? StoreStatus::closed : found;
}

// The reason is stored as given even when a ban is lifted, so the caller decides whether the old
// one goes.
StoreStatus setBan(sql::Connection& db, const std::string& id, bool banned,
                   const std::string& reason) {
    return changedOne(
        db.query("UPDATE accounts SET banned = ?, ban_reason = ? WHERE id = ?",
                 sql::Params().add(std::int64_t{banned ? 1 : 0}).add(reason).add(id)));
}

StoreStatus startMatch(sql::Connection& db, const std::string& node, const MatchStart& start,
                       std::int64_t now) {
    // The set serves twice: a size smaller than the list reveals an account named twice, and its
    // sorted order is the order in which the accounts are locked.
    std::set<std::string> distinct(start.playerIds.begin(), start.playerIds.end());
    // Fewer players than seats are allowed, the rest being the server's own; three players for two
    // seats are refused. All this is checked before anything is written.
    if (start.fee < 0 || start.playerIds.empty() || distinct.size() != start.playerIds.size() ||
        static_cast<int>(start.playerIds.size()) > start.playerCount)
        return StoreStatus::failed;
    // The pot has to exist before the fees go into it, and a pot id used before ends the call
    // here, ahead of any payment.
    StoreStatus opened = openPot(db, node, start, now);
    if (opened != StoreStatus::ok) return opened;
    // Accounts are locked in one order everywhere, so two nodes never wait on each other.
    if (db.dialect().rowLocks) {
        // Two matches that share players A and B both lock A first, so the second waits there
        // instead of holding B while the first one wants it.
        for (const std::string& id : distinct) {
            Account account;
            StoreStatus found = loadBy(db, "id", id, account, true);
            if (found != StoreStatus::ok) return found;
        }
    }
    // Seats follow the order of `playerIds`, which may differ from the locking order; where rows
    // are locked, all of them are held by now.
    for (std::size_t seat = 0; seat < start.playerIds.size(); ++seat) {
        StoreStatus paid = payIn(db, start.potId, start.playerIds[seat], static_cast<int>(seat),
                                 start.fee, start.playerCount, now);
        if (paid != StoreStatus::ok) return paid;
    }
    return StoreStatus::ok;
}

StoreStatus payOut(sql::Connection& db, const MatchPayout& payout, std::int64_t now) {
    Pot pot;
    StoreStatus found = openOnlinePot(db, payout.potId, pot);
    if (found != StoreStatus::ok) return found;
    // An account may appear on one line only; a second line would pay it or count its result
    // twice.
    std::set<std::string> seen;
    for (const ResultLine& line : payout.lines) {
        bool left = false;
        if (!seen.insert(line.accountId).second) return StoreStatus::failed;
        if (!isPotPlayer(db, payout.potId, line.accountId, left)) return StoreStatus::notFound;
        // An earlier line may have taken coins out, so the limit and the split below need the
        // present balance.
        if (loadPot(db, payout.potId, pot) != StoreStatus::ok) return StoreStatus::failed;
        // The house adds at most the stakes of the computer players, the seats nobody paid for.
        sql::Rows paying = db.query("SELECT COUNT(*) FROM pot_players WHERE pot_id = ?",
                                    sql::Params().add(payout.potId));
        if (!paying.ok() || paying.rows() != 1) return StoreStatus::failed;
        // With a fee of 100, four seats and two paying players the pot holds 200, and the two
        // unpaid seats allow 200 more: a prize of up to 400 passes, 401 is refused.
        if (line.coins < 0 ||
            line.coins > pot.balance + pot.fee * (pot.playerCount - paying.integer(0, 0)))
            return StoreStatus::failed;
        // The prize comes from the pot as far as it holds it, the rest from the house.
        const std::int64_t fromPot = std::min(line.coins, pot.balance);
        StoreStatus credited = creditFromPot(db, payout.potId, line.accountId, fromPot, "win", now);
        if (credited != StoreStatus::ok) return credited;
        // When the pot covers the prize the difference is 0, and moveCoins() writes no line for
        // it.
        credited =
            moveCoins(db, line.accountId, payout.potId, "house-prize", line.coins - fromPot, now);
        if (credited != StoreStatus::ok) return credited;
        if (left) continue;  // a leaver's loss was counted when it left
        StoreStatus counted = countResult(db, line);
        if (counted != StoreStatus::ok) return counted;
    }
    // Closed last, because creditFromPot() needs the balance that closing sets to 0.
    return closePot(db, payout.potId, "paid", now);
}

StoreStatus recordLeaver(sql::Connection& db, const LeaverLoss& loss, std::int64_t now) {
    Pot pot;
    StoreStatus found = openOnlinePot(db, loss.potId, pot);
    if (found != StoreStatus::ok) return found;
    bool left = false;
    if (!isPotPlayer(db, loss.potId, loss.line.accountId, left)) return StoreStatus::notFound;
    if (left) return StoreStatus::closed;  // counted once, however often it is reported
    // The mark makes a second report answer `closed`, and it tells payOut() and refundPot() to
    // leave this player's counts alone.
    if (!db.query("UPDATE pot_players SET left_match = 1 WHERE pot_id = ? AND account_id = ?",
                  sql::Params().add(loss.potId).add(loss.line.accountId))
             .ok())
        return StoreStatus::failed;
    // The ledger kind matters later: refundPot() subtracts "refund" lines from a player's share,
    // so a fee returned here is not returned again if the match is called off. An amount of 0
    // moves nothing.
    StoreStatus credited = creditFromPot(db, loss.potId, loss.line.accountId, loss.line.coins,
                                         loss.refund ? "refund" : "leaver", now);
    if (credited != StoreStatus::ok) return credited;
    // It never played: no loss, and no match.
    if (loss.refund)
        return uncountMatch(db, loss.line.accountId, static_cast<int>(pot.playerCount));
    // A copy, so that the result counts as a loss whatever `won` says in the request.
    ResultLine line = loss.line;
    line.won = false;
    return countResult(db, line);
}

StoreStatus creditBonus(sql::Connection& db, const BonusCredit& credit, std::int64_t now) {
    Account account;
    // The lock holds the row from these checks to the update, so two credits for one account
    // cannot both pass on the same old values.
    StoreStatus found = loadBy(db, "id", credit.accountId, account, true);
    if (found != StoreStatus::ok) return found;
    if (credit.coins < 0) return StoreStatus::failed;
    const char* kind = nullptr;
    // Starts as failed, so a bonus kind that no case handles stops at the check after the switch,
    // before `kind` is used as nullptr.
    sql::Rows update = sql::Rows::failed();
    switch (credit.kind) {
        case BonusKind::daily:
            // Two sign-ups racing on one day (on one node or two) pay the day's bonus once.
            if (credit.coins > 0 && account.lastSignInDay == credit.signInDay)
                return StoreStatus::closed;
            // A sign-in with 0 coins gets here even on a day already recorded and just writes the
            // day and the streak again.
            update = db.query(
                "UPDATE accounts SET last_sign_in_day = ?, sign_in_streak = ? WHERE id = ?",
                sql::Params()
                    .add(credit.signInDay)
                    .add(std::int64_t{credit.streak})
                    .add(credit.accountId));
            kind = "bonus-daily";
            break;
        case BonusKind::video:
            // The time must be later than the stored one: after a credit at 1000, another at 1000
            // or 999 answers `closed`, and one at 1001 is paid.
            if (credit.at <= account.lastVideoBonusAt) return StoreStatus::closed;
            update = db.query("UPDATE accounts SET last_video_bonus_at = ? WHERE id = ?",
                              sql::Params().add(credit.at).add(credit.accountId));
            kind = "bonus-video";
            break;
        case BonusKind::facebook:
            if (account.facebookBonusPaid) return StoreStatus::closed;
            update = db.query("UPDATE accounts SET facebook_bonus_paid = 1 WHERE id = ?",
                              sql::Params().add(credit.accountId));
            kind = "bonus-facebook";
            break;
    }
    if (!update.ok()) return StoreStatus::failed;
    // The marker above and the coins belong to one transaction; if the credit fails, the caller's
    // rollback must take the marker back too, or the bonus would count as paid.
    return moveCoins(db, credit.accountId, "", kind, credit.coins, now);
}

// Takes only the pot's id: who gets coins back, and how much, comes from the pot's own rows.
StoreStatus refundMatch(sql::Connection& db, const std::string& potId, std::int64_t now) {
    Pot pot;
    StoreStatus found = openOnlinePot(db, potId, pot);
    if (found != StoreStatus::ok) return found;
    return refundPot(db, potId, now);
}

StoreStatus refundOpenPots(sql::Connection& db, const std::string& node, std::int64_t now,
                           int& refunded) {
    refunded = 0;
    // Where pots carry a node's name, only this node's pots are taken, since the open pots of
    // other nodes may belong to matches still running there.
    const bool named = db.dialect().potNodes;
    sql::Params params;
    if (named) params.add(node);
    // The query already selects open online pots, so refundPot() can be called without
    // openOnlinePot(). Oldest pots go first, and the id settles equal times.
    sql::Rows open = db.query(std::string("SELECT id FROM pots WHERE state = 'open' AND kind = "
                                          "'online'") +
                                  (named ? " AND node = ?" : "") + " ORDER BY opened_at, id",
                              params);
    if (!open.ok()) return StoreStatus::failed;
    for (int row = 0; row < open.rows(); ++row) {
        // One pot that cannot be refunded fails the whole call; `refunded` then holds the number
        // done before it, which a rollback makes void.
        if (refundPot(db, open.text(row, 0), now) != StoreStatus::ok) return StoreStatus::failed;
        ++refunded;
    }
    return StoreStatus::ok;
}

}  // namespace server::operations
