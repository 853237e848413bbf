#include "server/store/StoreOperations.h"

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace server::operations {

namespace {

constexpr const char* kAccountColumns =
    "id, COALESCE(device_id, ''), COALESCE(facebook_id, ''), name, push_id, country_code, "
    "banned, ban_reason, coins, level, xp, total_match, total_win, total_lose, player_match_2, "
    "player_match_3, player_match_4, last_sign_in_day, sign_in_streak, last_video_bonus_at, "
    "facebook_bonus_paid, guest_secret_hash";

Account readAccount(const sqlite::Statement& row) {
    Account a;
    a.id = row.text(0);
    a.deviceId = row.text(1);
    a.facebookId = row.text(2);
    a.name = row.text(3);
    a.pushId = row.text(4);
    a.countryCode = row.text(5);
    a.banned = row.integer(6) != 0;
    a.banReason = row.text(7);
    a.figures.coins = row.integer(8);
    a.figures.level = static_cast<int>(row.integer(9));
    a.figures.xp = row.integer(10);
    a.figures.totalMatch = static_cast<int>(row.integer(11));
    a.figures.totalWin = static_cast<int>(row.integer(12));
    a.figures.totalLose = static_cast<int>(row.integer(13));
    a.figures.playerMatch2 = static_cast<int>(row.integer(14));
    a.figures.playerMatch3 = static_cast<int>(row.integer(15));
    a.figures.playerMatch4 = static_cast<int>(row.integer(16));
    a.lastSignInDay = row.integer(17);
    a.signInStreak = static_cast<int>(row.integer(18));
    a.lastVideoBonusAt = row.integer(19);
    a.facebookBonusPaid = row.integer(20) != 0;
    a.guestSecretHash = row.text(21);
    return a;
}

StoreStatus loadBy(sqlite::Database& db, const char* column, const std::string& value,
                   Account& out) {
    sqlite::Statement select(
        db, std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE " + column + " = ?");
    select.bind(1, value);
    if (select.row()) {
        out = readAccount(select);
        return StoreStatus::ok;
    }
    return select.failed() ? StoreStatus::failed : StoreStatus::notFound;
}

// Moves coins into (positive) or out of (negative) an account and writes the ledger line.
// An account never goes below zero: such a debit is refused as failed.
StoreStatus moveCoins(sqlite::Database& db, const std::string& accountId, const std::string& potId,
                      const char* kind, std::int64_t coins, std::int64_t now) {
    if (coins == 0) return StoreStatus::ok;
    sqlite::Statement update(
        db, "UPDATE accounts SET coins = coins + ?1 WHERE id = ?2 AND coins + ?1 >= 0");
    if (!update.bind(1, coins).bind(2, accountId).run()) return StoreStatus::failed;
    if (sqlite3_changes(db.handle()) != 1) {
        Account exists;
        StoreStatus found = loadBy(db, "id", accountId, exists);
        return found == StoreStatus::ok ? StoreStatus::failed : found;
    }
    sqlite::Statement line(
        db, "INSERT INTO ledger (at, account_id, pot_id, kind, coins) VALUES (?, ?, ?, ?, ?)");
    line.bind(1, now).bind(2, accountId);
    if (potId.empty()) {
        line.bindNull(3);
    } else {
        line.bind(3, potId);
    }
    line.bind(4, std::string_view(kind)).bind(5, coins);
    return line.run() ? StoreStatus::ok : StoreStatus::failed;
}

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

StoreStatus countMatch(sqlite::Database& db, const std::string& accountId, int playerCount) {
    const char* column = matchColumn(playerCount);
    if (column == nullptr) return StoreStatus::failed;
    sqlite::Statement update(
        db, std::string("UPDATE accounts SET total_match = total_match + 1, ") + column + " = " +
                column + " + 1 WHERE id = ?");
    if (!update.bind(1, accountId).run()) return StoreStatus::failed;
    return sqlite3_changes(db.handle()) == 1 ? StoreStatus::ok : StoreStatus::notFound;
}

// A match refunded before it was played is taken off the counts again.
StoreStatus uncountMatch(sqlite::Database& db, const std::string& accountId, int playerCount) {
    const char* column = matchColumn(playerCount);
    if (column == nullptr) return StoreStatus::failed;
    sqlite::Statement update(
        db, std::string("UPDATE accounts SET total_match = MAX(total_match - 1, 0), ") + column +
                " = MAX(" + column + " - 1, 0) WHERE id = ?");
    return update.bind(1, accountId).run() ? StoreStatus::ok : StoreStatus::failed;
}

// A win or a loss with its experience; the level follows the new total.
StoreStatus countResult(sqlite::Database& db, const ResultLine& line) {
    Account account;
    StoreStatus found = loadBy(db, "id", line.accountId, account);
    if (found != StoreStatus::ok) return found;
    if (line.xp < 0) return StoreStatus::failed;
    std::int64_t xp = account.figures.xp + line.xp;
    sqlite::Statement update(
        db, std::string("UPDATE accounts SET ") +
                (line.won ? "total_win = total_win + 1" : "total_lose = total_lose + 1") +
                ", xp = ?, level = ? WHERE id = ?");
    update.bind(1, xp).bind(2, std::int64_t{levelForExperience(xp)}).bind(3, line.accountId);
    return update.run() ? StoreStatus::ok : StoreStatus::failed;
}

struct Pot {
    std::string kind;
    std::string state;
    std::int64_t balance = 0;
    std::int64_t fee = 0;
    std::int64_t playerCount = 0;  // seats in play, the server's computer players included
};

StoreStatus loadPot(sqlite::Database& db, const std::string& potId, Pot& pot) {
    sqlite::Statement select(
        db, "SELECT kind, state, balance, fee, player_count FROM pots WHERE id = ?");
    select.bind(1, potId);
    if (!select.row()) return select.failed() ? StoreStatus::failed : StoreStatus::notFound;
    pot.kind = select.text(0);
    pot.state = select.text(1);
    pot.balance = select.integer(2);
    pot.fee = select.integer(3);
    pot.playerCount = select.integer(4);
    return StoreStatus::ok;
}

// Takes `coins` out of an open pot's balance (never below zero) and credits the account.
StoreStatus creditFromPot(sqlite::Database& db, const std::string& potId,
                          const std::string& accountId, std::int64_t coins, const char* kind,
                          std::int64_t now) {
    if (coins < 0) return StoreStatus::failed;
    if (coins == 0) return StoreStatus::ok;
    sqlite::Statement take(
        db, "UPDATE pots SET balance = balance - ?1 WHERE id = ?2 AND balance >= ?1");
    if (!take.bind(1, coins).bind(2, potId).run()) return StoreStatus::failed;
    if (sqlite3_changes(db.handle()) != 1) return StoreStatus::failed;  // more than the pot holds
    return moveCoins(db, accountId, potId, kind, coins, now);
}

// Closes a pot; whatever is left in it is kept by the house, and recorded as such.
StoreStatus closePot(sqlite::Database& db, const std::string& potId, const char* state,
                     std::int64_t now) {
    sqlite::Statement close(
        db, "UPDATE pots SET state = ?, kept = balance, balance = 0, closed_at = ? WHERE id = ?");
    return close.bind(1, std::string_view(state)).bind(2, now).bind(3, potId).run()
               ? StoreStatus::ok
               : StoreStatus::failed;
}

bool isPotPlayer(sqlite::Database& db, const std::string& potId, const std::string& accountId,
                 bool& left) {
    sqlite::Statement select(
        db, "SELECT left_match FROM pot_players WHERE pot_id = ? AND account_id = ?");
    select.bind(1, potId).bind(2, accountId);
    if (!select.row()) return false;
    left = select.integer(0) != 0;
    return true;
}

StoreStatus openPot(sqlite::Database& db, const std::string& potId, const char* kind,
                    const std::string& roomId, std::int64_t fee, int playerCount,
                    std::int64_t now) {
    Pot existing;
    StoreStatus found = loadPot(db, potId, existing);
    if (found == StoreStatus::ok) return StoreStatus::closed;  // asked twice: the first counts
    if (found == StoreStatus::failed) return found;
    sqlite::Statement insert(db,
                             "INSERT INTO pots (id, kind, room_id, fee, player_count, balance, "
                             "state, opened_at) VALUES (?, ?, ?, ?, ?, 0, 'open', ?)");
    insert.bind(1, potId).bind(2, std::string_view(kind)).bind(3, roomId).bind(4, fee);
    insert.bind(5, std::int64_t{playerCount}).bind(6, now);
    return insert.run() ? StoreStatus::ok : StoreStatus::failed;
}

// A player pays into an open pot and the match is counted.
StoreStatus payIn(sqlite::Database& db, const std::string& potId, const std::string& accountId,
                  int seat, std::int64_t fee, int playerCount, const char* kind, std::int64_t now) {
    StoreStatus counted = countMatch(db, accountId, playerCount);
    if (counted != StoreStatus::ok) return counted;
    StoreStatus paid = moveCoins(db, accountId, potId, kind, -fee, now);
    if (paid != StoreStatus::ok) return paid;
    sqlite::Statement player(
        db, "INSERT INTO pot_players (pot_id, account_id, seat, fee) VALUES (?, ?, ?, ?)");
    if (!player.bind(1, potId).bind(2, accountId).bind(3, std::int64_t{seat}).bind(4, fee).run())
        return StoreStatus::failed;
    sqlite::Statement grow(db, "UPDATE pots SET balance = balance + ? WHERE id = ?");
    return grow.bind(1, fee).bind(2, potId).run() ? StoreStatus::ok : StoreStatus::failed;
}

// Every player of the open pot gets back its fee, less what already came back to it from this
// pot (a player who left before the fees were committed), as far as the pot still holds it; the
// pot closes as refunded.
StoreStatus refundPot(sqlite::Database& db, const std::string& potId, std::int64_t now) {
    struct Share {
        std::string accountId;
        std::int64_t owed;
        bool left;
    };
    std::vector<Share> shares;
    {
        sqlite::Statement players(
            db,
            "SELECT p.account_id, p.fee - COALESCE((SELECT SUM(l.coins) FROM ledger l WHERE "
            "l.account_id = p.account_id AND l.pot_id = p.pot_id AND l.kind = 'refund'), 0), "
            "p.left_match FROM pot_players p WHERE p.pot_id = ? ORDER BY p.seat");
        players.bind(1, potId);
        while (players.row())
            shares.push_back({players.text(0), players.integer(1), players.integer(2) != 0});
        if (players.failed()) return StoreStatus::failed;
    }
    // The match is not counted for those still in it (a leaver's counts went with its leaving).
    for (const Share& share : shares) {
        Pot pot;
        if (loadPot(db, potId, pot) != StoreStatus::ok) return StoreStatus::failed;
        StoreStatus back =
            creditFromPot(db, potId, share.accountId,
                          std::clamp<std::int64_t>(share.owed, 0, pot.balance), "refund", now);
        if (back != StoreStatus::ok) return back;
        if (share.left) continue;
        StoreStatus uncounted =
            uncountMatch(db, share.accountId, static_cast<int>(pot.playerCount));
        if (uncounted != StoreStatus::ok) return uncounted;
    }
    return closePot(db, potId, "refunded", now);
}

}  // namespace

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

StoreStatus findById(sqlite::Database& db, const std::string& id, Account& out) {
    return loadBy(db, "id", id, out);
}

StoreStatus findOrCreate(sqlite::Database& db, AccountKey key, const std::string& value,
                         const std::string& name, std::int64_t startingCoins, std::int64_t now,
                         Account& out) {
    const char* column = key == AccountKey::device ? "device_id" : "facebook_id";
    if (value.empty() || startingCoins < 0) return StoreStatus::failed;
    StoreStatus found = loadBy(db, column, value, out);
    if (found != StoreStatus::notFound) return found;

    std::string id = newAccountId();
    for (Account clash; loadBy(db, "id", id, clash) == StoreStatus::ok;) id = newAccountId();
    sqlite::Statement insert(db, std::string("INSERT INTO accounts (id, ") + column +
                                     ", name, coins, level, created_at) VALUES (?, ?, ?, 0, ?, ?)");
    insert.bind(1, id).bind(2, value).bind(3, name);
    insert.bind(4, std::int64_t{levelForExperience(0)}).bind(5, now);
    if (!insert.run()) return StoreStatus::failed;
    StoreStatus credited = moveCoins(db, id, "", "start", startingCoins, now);
    if (credited != StoreStatus::ok) return credited;
    return loadBy(db, "id", id, out);
}

StoreStatus updateProfile(sqlite::Database& db, const std::string& id, const std::string& name,
                          const std::string& pushId) {
    sqlite::Statement update(db, "UPDATE accounts SET name = ?, push_id = ? WHERE id = ?");
    if (!update.bind(1, name).bind(2, pushId).bind(3, id).run()) return StoreStatus::failed;
    return sqlite3_changes(db.handle()) == 1 ? StoreStatus::ok : StoreStatus::notFound;
}

StoreStatus setCountryCode(sqlite::Database& db, const std::string& id, const std::string& code) {
    sqlite::Statement update(db, "UPDATE accounts SET country_code = ? WHERE id = ?");
    if (!update.bind(1, code).bind(2, id).run()) return StoreStatus::failed;
    return sqlite3_changes(db.handle()) == 1 ? StoreStatus::ok : StoreStatus::notFound;
}

StoreStatus findGuest(sqlite::Database& db, const std::string& deviceId, Account& out) {
    if (deviceId.empty()) return StoreStatus::notFound;
    return loadBy(db, "device_id", deviceId, out);
}

StoreStatus setGuestSecret(sqlite::Database& db, const std::string& id, const std::string& expected,
                           const std::string& next) {
    if (next.empty()) return StoreStatus::failed;
    sqlite::Statement update(db,
                             "UPDATE accounts SET guest_secret_hash = ? WHERE id = ? AND "
                             "device_id IS NOT NULL AND guest_secret_hash = ?");
    if (!update.bind(1, next).bind(2, id).bind(3, expected).run()) return StoreStatus::failed;
    if (sqlite3_changes(db.handle()) == 1) return StoreStatus::ok;
    Account exists;
    const StoreStatus found = loadBy(db, "id", id, exists);
    return found == StoreStatus::ok ? StoreStatus::closed : found;
}

StoreStatus setBan(sqlite::Database& db, const std::string& id, bool banned,
                   const std::string& reason) {
    sqlite::Statement update(db, "UPDATE accounts SET banned = ?, ban_reason = ? WHERE id = ?");
    if (!update.bind(1, std::int64_t{banned ? 1 : 0}).bind(2, reason).bind(3, id).run())
        return StoreStatus::failed;
    return sqlite3_changes(db.handle()) == 1 ? StoreStatus::ok : StoreStatus::notFound;
}

StoreStatus startMatch(sqlite::Database& db, const MatchStart& start, std::int64_t now) {
    std::set<std::string> distinct(start.playerIds.begin(), start.playerIds.end());
    if (start.fee < 0 || start.playerIds.empty() || distinct.size() != start.playerIds.size() ||
        static_cast<int>(start.playerIds.size()) > start.playerCount)
        return StoreStatus::failed;
    StoreStatus opened =
        openPot(db, start.potId, "online", start.roomId, start.fee, start.playerCount, now);
    if (opened != StoreStatus::ok) return opened;
    for (std::size_t seat = 0; seat < start.playerIds.size(); ++seat) {
        StoreStatus paid = payIn(db, start.potId, start.playerIds[seat], static_cast<int>(seat),
                                 start.fee, start.playerCount, "fee", now);
        if (paid != StoreStatus::ok) return paid;
    }
    return StoreStatus::ok;
}

StoreStatus payOut(sqlite::Database& db, const MatchPayout& payout, std::int64_t now) {
    Pot pot;
    StoreStatus found = loadPot(db, payout.potId, pot);
    if (found != StoreStatus::ok) return found;
    if (pot.kind != "online") return StoreStatus::notFound;
    if (pot.state != "open") return StoreStatus::closed;
    std::set<std::string> seen;
    for (const ResultLine& line : payout.lines) {
        bool left = false;
        if (!seen.insert(line.accountId).second) return StoreStatus::failed;
        if (!isPotPlayer(db, payout.potId, line.accountId, left)) return StoreStatus::notFound;
        if (loadPot(db, payout.potId, pot) != StoreStatus::ok) return StoreStatus::failed;
        // The house adds at most the stakes of the computer players, the seats nobody paid for.
        std::int64_t paying = 0;
        {
            sqlite::Statement count(db, "SELECT COUNT(*) FROM pot_players WHERE pot_id = ?");
            count.bind(1, payout.potId);
            if (!count.row()) return StoreStatus::failed;
            paying = count.integer(0);
        }
        if (line.coins < 0 || line.coins > pot.balance + pot.fee * (pot.playerCount - paying))
            return StoreStatus::failed;
        // The prize comes from the pot as far as it holds it, the rest from the house.
        const std::int64_t fromPot = std::min(line.coins, pot.balance);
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

StoreStatus recordLeaver(sqlite::Database& db, const LeaverLoss& loss, std::int64_t now) {
    Pot pot;
    StoreStatus found = loadPot(db, loss.potId, pot);
    if (found != StoreStatus::ok) return found;
    if (pot.kind != "online") return StoreStatus::notFound;
    if (pot.state != "open") return StoreStatus::closed;
    bool left = false;
    if (!isPotPlayer(db, loss.potId, loss.line.accountId, left)) return StoreStatus::notFound;
    if (left) return StoreStatus::closed;  // counted once, however often it is reported
    sqlite::Statement mark(
        db, "UPDATE pot_players SET left_match = 1 WHERE pot_id = ? AND account_id = ?");
    if (!mark.bind(1, loss.potId).bind(2, loss.line.accountId).run()) return StoreStatus::failed;
    StoreStatus credited = creditFromPot(db, loss.potId, loss.line.accountId, loss.line.coins,
                                         loss.refund ? "refund" : "leaver", now);
    if (credited != StoreStatus::ok) return credited;
    // It never played: no loss, and no match.
    if (loss.refund)
        return uncountMatch(db, loss.line.accountId, static_cast<int>(pot.playerCount));
    ResultLine line = loss.line;
    line.won = false;
    return countResult(db, line);
}

StoreStatus creditBonus(sqlite::Database& db, const BonusCredit& credit, std::int64_t now) {
    Account account;
    StoreStatus found = loadBy(db, "id", credit.accountId, account);
    if (found != StoreStatus::ok) return found;
    if (credit.coins < 0) return StoreStatus::failed;
    const char* kind = nullptr;
    switch (credit.kind) {
        case BonusKind::daily: {
            // Two sign-ups racing on one day pay the day's bonus once.
            if (credit.coins > 0 && account.lastSignInDay == credit.signInDay)
                return StoreStatus::closed;
            sqlite::Statement update(
                db, "UPDATE accounts SET last_sign_in_day = ?, sign_in_streak = ? WHERE id = ?");
            if (!update.bind(1, credit.signInDay)
                     .bind(2, std::int64_t{credit.streak})
                     .bind(3, credit.accountId)
                     .run())
                return StoreStatus::failed;
            kind = "bonus-daily";
            break;
        }
        case BonusKind::video: {
            if (credit.at <= account.lastVideoBonusAt) return StoreStatus::closed;
            sqlite::Statement update(db,
                                     "UPDATE accounts SET last_video_bonus_at = ? WHERE id = ?");
            if (!update.bind(1, credit.at).bind(2, credit.accountId).run())
                return StoreStatus::failed;
            kind = "bonus-video";
            break;
        }
        case BonusKind::facebook: {
            if (account.facebookBonusPaid) return StoreStatus::closed;
            sqlite::Statement update(db,
                                     "UPDATE accounts SET facebook_bonus_paid = 1 WHERE id = ?");
            if (!update.bind(1, credit.accountId).run()) return StoreStatus::failed;
            kind = "bonus-facebook";
            break;
        }
    }
    return moveCoins(db, credit.accountId, "", kind, credit.coins, now);
}

StoreStatus debitComputerMatch(sqlite::Database& db, const ComputerMatchFee& fee,
                               std::int64_t now) {
    if (fee.fee < 0) return StoreStatus::failed;
    Account account;
    StoreStatus found = loadBy(db, "id", fee.accountId, account);
    if (found != StoreStatus::ok) return found;
    StoreStatus opened = openPot(db, fee.potId, "computer", "", fee.fee, fee.playerCount, now);
    if (opened != StoreStatus::ok) return opened;
    return payIn(db, fee.potId, fee.accountId, 0, fee.fee, fee.playerCount, "computer-fee", now);
}

StoreStatus settleComputerMatch(sqlite::Database& db, const ComputerMatchResult& result,
                                std::int64_t now) {
    Pot pot;
    StoreStatus found = loadPot(db, result.potId, pot);
    if (found != StoreStatus::ok) return found;
    if (pot.kind != "computer") return StoreStatus::notFound;
    if (pot.state != "open") return StoreStatus::closed;
    bool left = false;
    if (!isPotPlayer(db, result.potId, result.line.accountId, left)) return StoreStatus::notFound;
    std::int64_t fee = 0;
    std::int64_t players = 0;
    {
        sqlite::Statement select(db, "SELECT fee, player_count FROM pots WHERE id = ?");
        select.bind(1, result.potId);
        if (!select.row()) return StoreStatus::failed;
        fee = select.integer(0);
        players = select.integer(1);
    }
    // The computer players' stakes are the house's: a win takes up to fee x players, what the
    // player paid in from the pot and the rest from the house, on a line of its own.
    const std::int64_t coins = result.line.coins;
    if (coins < 0 || coins > fee * players) return StoreStatus::failed;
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

StoreStatus refundMatch(sqlite::Database& db, const std::string& potId, std::int64_t now) {
    Pot pot;
    StoreStatus found = loadPot(db, potId, pot);
    if (found != StoreStatus::ok) return found;
    if (pot.kind != "online") return StoreStatus::notFound;
    if (pot.state != "open") return StoreStatus::closed;
    return refundPot(db, potId, now);
}

StoreStatus refundOpenPots(sqlite::Database& db, std::int64_t now, int& refunded) {
    refunded = 0;
    std::vector<std::string> open;
    {
        sqlite::Statement select(
            db, "SELECT id FROM pots WHERE state = 'open' AND kind = 'online' ORDER BY opened_at");
        while (select.row()) open.push_back(select.text(0));
        if (select.failed()) return StoreStatus::failed;
    }
    for (const std::string& potId : open) {
        if (refundPot(db, potId, now) != StoreStatus::ok) return StoreStatus::failed;
        ++refunded;
    }
    return StoreStatus::ok;
}

}  // namespace server::operations
