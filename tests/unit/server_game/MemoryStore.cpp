/*
 * Keeps accounts, match pots and the house's share in maps, and moves coins between them so that
 * tests can check the books after each call. A call that touches coins runs its steps as a lambda
 * inside change(), which copies the books first and restores them when a step refuses, so a step
 * may return halfway through its work. A match runs startMatch, then recordLeaver for those who
 * leave, then either payOut or refundMatch, which closes the pot to further calls. Coins reach an
 * account through moveCoins, which keeps the balance and its booked line in step.
 */
#include "MemoryStore.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace server::testing {
namespace {

// Returns a pointer so that callers can raise or lower the counter in place. Counts other than 2,
// 3 and 4 give null, which the callers turn into failed.
int* matchCount(AccountFigures& f, int playerCount) {
    switch (playerCount) {
        case 2:
            return &f.playerMatch2;
        case 3:
            return &f.playerMatch3;
        case 4:
            return &f.playerMatch4;
        default:
            return nullptr;
    }
}

}  // namespace

// Scans every account, as the map is keyed by account id. Without a match the caller gets a
// reference to one static Account that is not in the books.
Account& MemoryStore::byDevice(const std::string& deviceId) {
    for (auto& [id, account] : accounts) {
        if (account.deviceId == deviceId) return account;
    }
    static Account none;
    return none;
}

// Fees and payouts only shift coins between the three parts. Two players with 100 each pay a fee
// of 10: 180 in accounts and 20 in the pot. A payout of 15 leaves 195 in accounts and 5 with the
// house, still 200.
std::int64_t MemoryStore::coinsInPlay() const {
    std::int64_t total = 0;
    for (const auto& [id, account] : accounts) total += account.figures.coins;
    for (const auto& [id, pot] : pots) {
        if (pot.open) total += pot.balance;
    }
    return total + house;
}

StoreStatus MemoryStore::change(const char* name, const std::function<StoreStatus()>& what) {
    if (failWrites) return StoreStatus::failed;
    // The copy covers everything a coin change may touch, the id counter included. writes, records
    // and friendLinks are outside it, so code run through change() must not count on those being
    // undone. A new field of the books has to be added both here and in the tie below.
    auto before = std::make_tuple(accounts, pots, booked, issued, house, closedPots, nextId_);
    const StoreStatus status = what();
    if (status != StoreStatus::ok) {
        // Restoring replaces the maps' contents, so an Account or Pot pointer taken inside the
        // lambda must not be used after this.
        std::tie(accounts, pots, booked, issued, house, closedPots, nextId_) = std::move(before);
        return status;
    }
    // Logged only after success, so a refused call leaves no trace in writes.
    writes.push_back(name);
    return status;
}

Account* MemoryStore::find(const std::string& id) {
    auto it = accounts.find(id);
    return it == accounts.end() ? nullptr : &it->second;
}

// An account never goes below zero. `brought`: coins that come from outside the pots (starting
// coins, bonuses, the house's prizes).
StoreStatus MemoryStore::moveCoins(const std::string& accountId, std::int64_t coins, bool brought) {
    // Zero coins is ok before the account is looked up, so an ok here does not prove that the
    // account exists.
    if (coins == 0) return StoreStatus::ok;
    Account* account = find(accountId);
    if (account == nullptr) return StoreStatus::notFound;
    // coins may be negative: an account with 30 that is charged 50 would end at -20 and is
    // refused.
    if (account->figures.coins + coins < 0) return StoreStatus::failed;
    account->figures.coins += coins;
    booked[accountId] += coins;
    // Coins from a pot were counted as issued when they first came in, so counting them again
    // would inflate the total.
    if (brought) issued += coins;
    return StoreStatus::ok;
}

StoreStatus MemoryStore::creditFromPot(Pot& pot, const std::string& accountId, std::int64_t coins,
                                       bool refund) {
    // Keeps the pot's balance from going negative, which refundPot needs for its clamp.
    if (coins < 0 || coins > pot.balance) return StoreStatus::failed;
    if (coins == 0) return StoreStatus::ok;
    pot.balance -= coins;
    // Only refunds are noted here, as refundPot subtracts this sum from the fee it still owes the
    // player.
    if (refund) pot.feeBack[accountId] += coins;
    return moveCoins(accountId, coins, false);
}

StoreStatus MemoryStore::countResult(const ResultLine& line) {
    Account* account = find(line.accountId);
    if (account == nullptr) return StoreStatus::notFound;
    if (line.xp < 0) return StoreStatus::failed;
    AccountFigures& f = account->figures;
    // Only the win or loss is counted here; startMatch has already counted the match itself.
    ++(line.won ? f.totalWin : f.totalLose);
    f.xp += line.xp;
    // The level is derived from the total experience each time, so it has to be set after xp is
    // raised.
    f.level = levelForExperience(f.xp);
    return StoreStatus::ok;
}

// Whatever is left in a closing pot is the house's.
void MemoryStore::closePot(Pot& pot) {
    // kept must be taken before the balance is cleared. A pot closed with 5 left adds 5 to house.
    pot.kept = pot.balance;
    pot.balance = 0;
    pot.open = false;
    house += pot.kept;
}

// pot is set only when the answer is ok. An unknown pot gives notFound, one already paid out or
// refunded gives closed.
StoreStatus MemoryStore::openPot(const std::string& potId, Pot*& pot) {
    auto it = pots.find(potId);
    if (it == pots.end()) return StoreStatus::notFound;
    if (!it->second.open) return StoreStatus::closed;
    pot = &it->second;
    return StoreStatus::ok;
}

// Every player gets back its fee, less what came back to it already, as far as the pot holds
// it; a refunded match is not one played, except for those whose leaving counted already.
StoreStatus MemoryStore::refundPot(Pot& pot) {
    for (const std::string& player : pot.players) {
        // With a fee of 10 and 4 already returned the share is 6, or 5 if the pot holds only 5.
        // Players are served in the order they paid in, so a short pot runs out on the later ones.
        const std::int64_t share =
            std::clamp<std::int64_t>(pot.fee - pot.feeBack[player], 0, pot.balance);
        const StoreStatus back = creditFromPot(pot, player, share, true);
        if (back != StoreStatus::ok) return back;
        // A refunded leaver had its match taken back in recordLeaver, and one that left with a
        // loss keeps it, so neither count is lowered here.
        if (pot.left.count(player) != 0) continue;
        AccountFigures& f = accounts[player].figures;
        int* byPlayers = matchCount(f, pot.playerCount);
        if (byPlayers == nullptr) return StoreStatus::failed;
        f.totalMatch = std::max(f.totalMatch - 1, 0);
        *byPlayers = std::max(*byPlayers - 1, 0);
    }
    closePot(pot);
    return StoreStatus::ok;
}

void MemoryStore::findById(std::string id, AccountDone done) {
    Account* account = find(id);
    if (account == nullptr) return done(StoreStatus::notFound, {});
    done(StoreStatus::ok, *account);
}

// key chooses the Account field to search and fill, so guests and Facebook players share this
// code. An existing account is returned as stored: name and startingCoins are ignored, nothing is
// logged in writes, and failWrites does not matter.
StoreStatus MemoryStore::findOrCreate(std::string Account::*key, const std::string& value,
                                      const std::string& name, std::int64_t startingCoins,
                                      Account& out, const char* write) {
    // An account made by one key leaves the other field empty, so an empty value would match
    // somebody else's account.
    if (value.empty() || startingCoins < 0) return StoreStatus::failed;
    for (auto& [id, account] : accounts) {
        if (account.*key == value) {
            out = account;
            return StoreStatus::ok;
        }
    }
    return change(write, [&] {
        // 24 hex digits and the closing null. Number 26 becomes 22 zeros and "1a"; the fixed width
        // makes the map's order the order of creation.
        char id[25];
        std::snprintf(id, sizeof id, "%024x", nextId_++);
        Account account;
        account.id = id;
        account.*key = value;
        account.name = name;
        account.figures.level = levelForExperience(0);
        // The account must be in the map before moveCoins looks it up, and out is read back from
        // the map because the local copy lacks the starting coins.
        accounts[account.id] = account;
        const StoreStatus credited = moveCoins(account.id, startingCoins, true);
        out = accounts[account.id];
        return credited;
    });
}

void MemoryStore::findOrCreateGuest(std::string deviceId, std::string name,
                                    std::int64_t startingCoins, AccountDone done) {
    Account account;
    const StoreStatus status =
        findOrCreate(&Account::deviceId, deviceId, name, startingCoins, account, "createGuest");
    done(status, status == StoreStatus::ok ? account : Account{});
}

void MemoryStore::findOrCreateFacebook(std::string facebookId, std::string name,
                                       std::int64_t startingCoins, AccountDone done) {
    Account account;
    const StoreStatus status = findOrCreate(&Account::facebookId, facebookId, name, startingCoins,
                                            account, "createFacebook");
    done(status, status == StoreStatus::ok ? account : Account{});
}

void MemoryStore::findGuest(std::string deviceId, AccountDone done) {
    for (auto& [id, account] : accounts) {
        // Accounts made through Facebook have no device, so an empty deviceId must find nobody.
        if (!deviceId.empty() && account.deviceId == deviceId)
            return done(StoreStatus::ok, account);
    }
    done(StoreStatus::notFound, {});
}

void MemoryStore::setGuestSecret(std::string id, std::string expected, std::string next,
                                 Done done) {
    done(change("setGuestSecret", [&] {
        if (next.empty()) return StoreStatus::failed;
        Account* account = find(id);
        if (account == nullptr) return StoreStatus::notFound;
        // Works as compare and swap: of two callers that hold the same old hash, the first
        // replaces it and the second gets closed, unless the new hash equals the old one.
        if (account->deviceId.empty() || account->guestSecretHash != expected)
            return StoreStatus::closed;
        account->guestSecretHash = next;
        return StoreStatus::ok;
    }));
}

void MemoryStore::keepMatchRecord(MatchRecord record, Done done) {
    // A single append needs no rollback, so this checks failWrites itself and adds nothing to
    // writes.
    if (failWrites) return done(StoreStatus::failed);
    records.push_back(std::move(record));
    done(StoreStatus::ok);
}

void MemoryStore::matchRecordsOf(std::string accountId, std::size_t limit, RecordsDone done) {
    std::vector<std::string> found;
    // Walks backwards for the newest first: with three records of this player and a limit of 2,
    // the third and then the second are returned.
    for (auto it = records.rbegin(); it != records.rend() && found.size() < limit; ++it) {
        const auto& ids = it->accountIds;
        if (std::find(ids.begin(), ids.end(), accountId) != ids.end()) found.push_back(it->record);
    }
    done(StoreStatus::ok, std::move(found));
}

void MemoryStore::linkFacebookFriends(std::string accountId, std::vector<std::string> facebookIds,
                                      IdsDone done) {
    for (const std::string& facebookId : facebookIds) {
        for (const auto& [id, account] : accounts) {
            // Ids that belong to no account are passed over, and a player is never linked to
            // itself.
            if (account.facebookId != facebookId || id == accountId) continue;
            friendLinks[accountId].insert(id);
            friendLinks[id].insert(accountId);
        }
    }
    // The answer holds links from earlier calls too, sorted by account id; the sets make a
    // repeated link harmless.
    const std::set<std::string>& friends = friendLinks[accountId];
    done(StoreStatus::ok, std::vector<std::string>(friends.begin(), friends.end()));
}

void MemoryStore::updateProfile(std::string id, std::string name, std::string pushId, Done done) {
    done(change("updateProfile", [&] {
        Account* account = find(id);
        if (account == nullptr) return StoreStatus::notFound;
        account->name = name;
        account->pushId = pushId;
        return StoreStatus::ok;
    }));
}

void MemoryStore::setCountryCode(std::string id, std::string countryCode, Done done) {
    done(change("setCountryCode", [&] {
        Account* account = find(id);
        if (account == nullptr) return StoreStatus::notFound;
        account->countryCode = countryCode;
        return StoreStatus::ok;
    }));
}

void MemoryStore::setBan(std::string id, bool banned, std::string reason, Done done) {
    done(change("setBan", [&] {
        Account* account = find(id);
        if (account == nullptr) return StoreStatus::notFound;
        account->banned = banned;
        account->banReason = reason;
        return StoreStatus::ok;
    }));
}

void MemoryStore::startMatch(MatchStart start, Done done) {
    done(change("startMatch", [&] {
        const std::set<std::string> distinct(start.playerIds.begin(), start.playerIds.end());
        // Fewer players than seats is allowed, the rest being computer players. A player listed
        // twice would pay twice, so it is refused.
        if (start.fee < 0 || start.playerIds.empty() || distinct.size() != start.playerIds.size() ||
            static_cast<int>(start.playerIds.size()) > start.playerCount)
            return StoreStatus::failed;
        if (pots.count(start.potId) != 0) return StoreStatus::closed;  // asked twice
        // The pot is created before the players are checked; if one is unknown or cannot pay,
        // change() removes the pot and gives back the fees already taken.
        Pot& pot = pots[start.potId];
        pot.fee = start.fee;
        pot.playerCount = start.playerCount;
        for (const std::string& id : start.playerIds) {
            Account* account = find(id);
            if (account == nullptr) return StoreStatus::notFound;
            // Refuses seat counts other than 2 to 4, so a pot that was opened has a valid
            // playerCount for later lookups.
            int* byPlayers = matchCount(account->figures, start.playerCount);
            if (byPlayers == nullptr) return StoreStatus::failed;
            ++account->figures.totalMatch;
            ++*byPlayers;
            const StoreStatus paid = moveCoins(id, -start.fee, false);
            if (paid != StoreStatus::ok) return paid;
            pot.players.push_back(id);
            pot.balance += start.fee;
        }
        return StoreStatus::ok;
    }));
}

void MemoryStore::payOut(MatchPayout payout, Done done) {
    done(change("payOut", [&] {
        Pot* pot = nullptr;
        const StoreStatus found = openPot(payout.potId, pot);
        if (found != StoreStatus::ok) return found;
        std::set<std::string> seen;
        for (const ResultLine& line : payout.lines) {
            // A second line for the same player would pay and count it twice, so it refuses the
            // whole payout.
            if (!seen.insert(line.accountId).second) return StoreStatus::failed;
            const auto& players = pot->players;
            if (std::find(players.begin(), players.end(), line.accountId) == players.end())
                return StoreStatus::notFound;
            // The house adds at most the stakes of the computer players, the seats nobody paid.
            const auto computerSeats = pot->playerCount - static_cast<int>(players.size());
            if (line.coins < 0 || line.coins > pot->balance + pot->fee * computerSeats)
                return StoreStatus::failed;
            // The pot pays first and the house adds the rest. With a fee of 10, four seats and two
            // players the pot holds 20; a first line of 35 takes those 20 and 15 from the house,
            // which are booked as issued.
            const std::int64_t fromPot = std::min(line.coins, pot->balance);
            StoreStatus credited = creditFromPot(*pot, line.accountId, fromPot, false);
            if (credited != StoreStatus::ok) return credited;
            credited = moveCoins(line.accountId, line.coins - fromPot, true);
            if (credited != StoreStatus::ok) return credited;
            house -= line.coins - fromPot;
            if (pot->left.count(line.accountId) != 0) continue;  // counted when it left
            const StoreStatus counted = countResult(line);
            if (counted != StoreStatus::ok) return counted;
        }
        closePot(*pot);
        closedPots.push_back(payout.potId);
        return StoreStatus::ok;
    }));
}

void MemoryStore::recordLeaver(LeaverLoss loss, Done done) {
    done(change("recordLeaver", [&] {
        Pot* pot = nullptr;
        const StoreStatus found = openPot(loss.potId, pot);
        if (found != StoreStatus::ok) return found;
        const std::string& id = loss.line.accountId;
        if (std::find(pot->players.begin(), pot->players.end(), id) == pot->players.end())
            return StoreStatus::notFound;
        // The mark also tells payOut and refundPot to leave this player's counts alone. The pot
        // stays open for the others.
        if (!pot->left.insert(id).second) return StoreStatus::closed;  // counted once
        const StoreStatus credited = creditFromPot(*pot, id, loss.line.coins, loss.refund);
        if (credited != StoreStatus::ok) return credited;
        if (loss.refund) {
            // It never played: no loss, and no match.
            AccountFigures& f = accounts[id].figures;
            int* byPlayers = matchCount(f, pot->playerCount);
            if (byPlayers == nullptr) return StoreStatus::failed;
            f.totalMatch = std::max(f.totalMatch - 1, 0);
            *byPlayers = std::max(*byPlayers - 1, 0);
            return StoreStatus::ok;
        }
        ResultLine line = loss.line;
        // Leaving counts as a loss whatever the caller put in won; the experience in the line is
        // still added.
        line.won = false;
        return countResult(line);
    }));
}

void MemoryStore::refundMatch(MatchRefund refund, Done done) {
    done(change("refundMatch", [&] {
        Pot* pot = nullptr;
        const StoreStatus found = openPot(refund.potId, pot);
        if (found != StoreStatus::ok) return found;
        closedPots.push_back(refund.potId);
        return refundPot(*pot);
    }));
}

void MemoryStore::creditBonus(BonusCredit credit, Done done) {
    done(change("creditBonus", [&] {
        Account* account = find(credit.accountId);
        if (account == nullptr) return StoreStatus::notFound;
        if (credit.coins < 0) return StoreStatus::failed;
        switch (credit.kind) {
            case BonusKind::daily:
                // Two sign-ups racing on one day pay the day's bonus once.
                if (credit.coins > 0 && account->lastSignInDay == credit.signInDay)
                    return StoreStatus::closed;
                account->lastSignInDay = credit.signInDay;
                account->signInStreak = credit.streak;
                break;
            case BonusKind::video:
                // The time must be strictly later: after a bonus at 1000, another at 1000 is
                // closed and one at 1001 is paid.
                if (credit.at <= account->lastVideoBonusAt) return StoreStatus::closed;
                account->lastVideoBonusAt = credit.at;
                break;
            case BonusKind::facebook:
                if (account->facebookBonusPaid) return StoreStatus::closed;
                account->facebookBonusPaid = true;
                break;
        }
        // The marks above are set before the coins move; if the move is refused, change() clears
        // them again.
        return moveCoins(credit.accountId, credit.coins, true);
    }));
}

void MemoryStore::refundOpenPots(CountDone done) {
    int count = 0;
    const bool anyOpen =
        std::any_of(pots.begin(), pots.end(), [](const auto& pot) { return pot.second.open; });
    // With nothing open there is no write to log. Under failWrites it goes on to change(), so the
    // caller sees failed rather than a count of 0.
    if (!anyOpen && !failWrites) return done(StoreStatus::ok, 0);
    const StoreStatus status = change("refundOpenPots", [&] {
        for (auto& [id, pot] : pots) {
            if (!pot.open) continue;
            // All pots are refunded or none: one failure restores those already done. count is not
            // part of the books, so it is dropped below unless the status is ok.
            if (refundPot(pot) != StoreStatus::ok) return StoreStatus::failed;
            ++count;
        }
        return StoreStatus::ok;
    });
    done(status, status == StoreStatus::ok ? count : 0);
}

}  // namespace server::testing
