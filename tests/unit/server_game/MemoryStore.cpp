#include "MemoryStore.h"

#include <algorithm>
#include <cstdio>

namespace server::testing {
namespace {

void countMatch(AccountFigures& f, int players) {
    ++f.totalMatch;
    if (players == 2) ++f.playerMatch2;
    if (players == 3) ++f.playerMatch3;
    if (players == 4) ++f.playerMatch4;
}

// A refunded match is not one played.
void uncountMatch(AccountFigures& f, std::size_t players) {
    --f.totalMatch;
    if (players == 2) --f.playerMatch2;
    if (players == 3) --f.playerMatch3;
    if (players == 4) --f.playerMatch4;
}

}  // namespace

Account& MemoryStore::byDevice(const std::string& deviceId) {
    for (auto& [id, account] : accounts) {
        if (account.deviceId == deviceId) return account;
    }
    static Account none;
    return none;
}

std::int64_t MemoryStore::coinsInPlay() const {
    std::int64_t total = 0;
    for (const auto& [id, account] : accounts) total += account.figures.coins;
    for (const auto& [id, pot] : pots) {
        if (pot.open && !pot.computer)
            total += pot.fee * static_cast<std::int64_t>(pot.players.size()) - pot.refunded;
    }
    return total + house;
}

void MemoryStore::findById(std::string id, AccountDone done) {
    auto it = accounts.find(id);
    if (it == accounts.end()) return done(StoreStatus::notFound, {});
    done(StoreStatus::ok, it->second);
}

void MemoryStore::findOrCreateGuest(std::string deviceId, std::string name,
                                    std::int64_t startingCoins, AccountDone done) {
    for (auto& [id, account] : accounts) {
        if (account.deviceId == deviceId) return done(StoreStatus::ok, account);
    }
    if (failWrites) return done(StoreStatus::failed, {});
    char id[25];
    std::snprintf(id, sizeof id, "%024x", nextId_++);
    Account account;
    account.id = id;
    account.deviceId = deviceId;
    account.name = name;
    account.figures.coins = startingCoins;
    account.figures.level = levelForExperience(0);
    accounts[account.id] = account;
    writes.push_back("createGuest");
    done(StoreStatus::ok, account);
}

void MemoryStore::findGuest(std::string deviceId, AccountDone done) {
    for (auto& [id, account] : accounts) {
        if (!deviceId.empty() && account.deviceId == deviceId)
            return done(StoreStatus::ok, account);
    }
    done(StoreStatus::notFound, {});
}

void MemoryStore::setGuestSecret(std::string id, std::string expected, std::string next,
                                 Done done) {
    auto it = accounts.find(id);
    if (it == accounts.end()) return done(StoreStatus::notFound);
    if (failWrites) return done(StoreStatus::failed);
    if (it->second.guestSecretHash != expected) return done(StoreStatus::closed);
    it->second.guestSecretHash = next;
    writes.push_back("setGuestSecret");
    done(StoreStatus::ok);
}

void MemoryStore::findOrCreateFacebook(std::string facebookId, std::string name,
                                       std::int64_t startingCoins, AccountDone done) {
    for (auto& [id, account] : accounts) {
        if (account.facebookId == facebookId) return done(StoreStatus::ok, account);
    }
    if (failWrites) return done(StoreStatus::failed, {});
    char id[25];
    std::snprintf(id, sizeof id, "%024x", nextId_++);
    Account account;
    account.id = id;
    account.facebookId = facebookId;
    account.name = name;
    account.figures.coins = startingCoins;
    account.figures.level = levelForExperience(0);
    accounts[account.id] = account;
    writes.push_back("createFacebook");
    done(StoreStatus::ok, account);
}

void MemoryStore::keepMatchRecord(MatchRecord record, Done done) {
    if (failWrites) return done(StoreStatus::failed);
    records.push_back(std::move(record));
    done(StoreStatus::ok);
}

void MemoryStore::matchRecordsOf(std::string accountId, std::size_t limit, RecordsDone done) {
    std::vector<std::string> found;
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
            if (account.facebookId != facebookId || id == accountId) continue;
            friendLinks[accountId].insert(id);
            friendLinks[id].insert(accountId);
        }
    }
    const std::set<std::string>& friends = friendLinks[accountId];
    done(StoreStatus::ok, std::vector<std::string>(friends.begin(), friends.end()));
}

void MemoryStore::updateProfile(std::string id, std::string name, std::string pushId, Done done) {
    auto it = accounts.find(id);
    if (it == accounts.end()) return done(StoreStatus::notFound);
    if (failWrites) return done(StoreStatus::failed);
    it->second.name = name;
    it->second.pushId = pushId;
    writes.push_back("updateProfile");
    done(StoreStatus::ok);
}

void MemoryStore::setCountryCode(std::string id, std::string countryCode, Done done) {
    accounts[id].countryCode = countryCode;
    done(StoreStatus::ok);
}

void MemoryStore::setBan(std::string id, bool banned, std::string reason, Done done) {
    accounts[id].banned = banned;
    accounts[id].banReason = reason;
    done(StoreStatus::ok);
}

void MemoryStore::startMatch(MatchStart start, Done done) {
    if (failWrites) return done(StoreStatus::failed);
    for (const std::string& id : start.playerIds) {
        AccountFigures& f = accounts[id].figures;
        f.coins -= start.fee;
        countMatch(f, start.playerCount);
    }
    pots[start.potId] = Pot{start.fee, start.playerIds, true, false, 0, {}};
    writes.push_back("startMatch");
    done(StoreStatus::ok);
}

void MemoryStore::applyLine(const ResultLine& line) {
    AccountFigures& f = accounts[line.accountId].figures;
    f.coins += line.coins;
    if (line.won) {
        ++f.totalWin;
    } else {
        ++f.totalLose;
    }
    f.xp += line.xp;
    f.level = levelForExperience(f.xp);
}

void MemoryStore::payOut(MatchPayout payout, Done done) {
    auto pot = pots.find(payout.potId);
    if (pot == pots.end()) return done(StoreStatus::notFound);
    if (!pot->second.open) return done(StoreStatus::closed);
    if (failWrites) return done(StoreStatus::failed);
    pot->second.open = false;
    house += pot->second.fee * static_cast<std::int64_t>(pot->second.players.size()) -
             pot->second.refunded;
    for (const ResultLine& line : payout.lines) {
        applyLine(line);
        house -= line.coins;
    }
    writes.push_back("payOut");
    closedPots.push_back(payout.potId);
    done(StoreStatus::ok);
}

void MemoryStore::recordLeaver(LeaverLoss loss, Done done) {
    auto pot = pots.find(loss.potId);
    if (pot == pots.end()) return done(StoreStatus::notFound);
    if (!pot->second.open) return done(StoreStatus::closed);
    pot->second.left.push_back(loss.line.accountId);
    if (loss.refund) {
        accounts[loss.line.accountId].figures.coins += loss.line.coins;
        uncountMatch(accounts[loss.line.accountId].figures, pot->second.players.size());
        pot->second.refunded += loss.line.coins;
        pot->second.feeBack[loss.line.accountId] += loss.line.coins;
    } else {
        applyLine(loss.line);
    }
    writes.push_back("recordLeaver");
    done(StoreStatus::ok);
}

void MemoryStore::refundMatch(MatchRefund refund, Done done) {
    auto pot = pots.find(refund.potId);
    if (pot == pots.end()) return done(StoreStatus::notFound);
    if (!pot->second.open) return done(StoreStatus::closed);
    if (failWrites) return done(StoreStatus::failed);
    for (const std::string& player : pot->second.players) {
        const std::int64_t back = pot->second.fee - pot->second.feeBack[player];
        accounts[player].figures.coins += back;
        pot->second.refunded += back;
        pot->second.feeBack[player] += back;
        const auto& left = pot->second.left;
        if (std::find(left.begin(), left.end(), player) == left.end())
            uncountMatch(accounts[player].figures, pot->second.players.size());
    }
    pot->second.open = false;
    writes.push_back("refundMatch");
    closedPots.push_back(refund.potId);
    done(StoreStatus::ok);
}

void MemoryStore::creditBonus(BonusCredit credit, Done done) {
    Account& account = accounts[credit.accountId];
    account.figures.coins += credit.coins;
    if (credit.kind == BonusKind::daily) {
        account.lastSignInDay = credit.signInDay;
        account.signInStreak = credit.streak;
    } else if (credit.kind == BonusKind::video) {
        account.lastVideoBonusAt = credit.at;
    }
    writes.push_back("creditBonus");
    done(StoreStatus::ok);
}

void MemoryStore::refundOpenPots(CountDone done) {
    int count = 0;
    for (auto& [id, pot] : pots) {
        if (!pot.open || pot.computer) continue;
        for (const std::string& player : pot.players) {
            accounts[player].figures.coins += pot.fee - pot.feeBack[player];
            if (std::find(pot.left.begin(), pot.left.end(), player) == pot.left.end())
                uncountMatch(accounts[player].figures, pot.players.size());
        }
        pot.open = false;
        ++count;
    }
    done(StoreStatus::ok, count);
}

}  // namespace server::testing
