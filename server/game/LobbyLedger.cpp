// The lobby as the gateway to the ledger: a match's fees in, its payout, leavers and refunds
// out, and the cached figures kept in step with what the store committed.
#include "server/game/AccountRules.h"
#include "server/game/Lobby.h"
#include "server/log/Log.h"

namespace server {
namespace {

// Keeps the cached account figures and the store's ledger in step on the lobby strand. Match fees,
// payouts and leavers' changes alter the cached figures first and are then written; a refund of a
// whole match waits for the store's figures. beginWrites and endWrites bracket a write with a
// per-user count, and answers held for a user run once that count is back at zero. A failed write,
// or a change only the store can work out, marks the account for a read back that replaces the
// cached copy. Pot changes pass through settlePot, which can keep them for a retry.
constexpr const char* kArea = "game";

// The total rises for any table size, the other counters only for 2, 3 or 4. The size is the
// match's playerCount, not the number of ids charged.
void countMatch(AccountFigures& f, int players) {
    ++f.totalMatch;
    if (players == 2) ++f.playerMatch2;
    if (players == 3) ++f.playerMatch3;
    if (players == 4) ++f.playerMatch4;
}

}  // namespace

// An account that is not cached is skipped, as the store write carries the same line. The level is
// derived from the new xp total, so it must be computed after the addition.
void Lobby::applyLine(const ResultLine& line) {
    auto user = users_.find(line.accountId);
    if (user == users_.end()) return;
    AccountFigures& f = user->second.account.figures;
    f.coins += line.coins;
    if (line.won) {
        ++f.totalWin;
    } else {
        ++f.totalLose;
    }
    f.xp += line.xp;
    f.level = levelForExperience(f.xp);
}

// The refresh must come before endWrites. While this write still counts as in flight,
// refreshAccount only marks the account, and endWrites then starts the read when the last write
// ends. The other way round, waiting answers would run with figures the store never took.
void Lobby::ledgerDone(const char* what, StoreStatus status, std::vector<std::string> accounts) {
    if (status != StoreStatus::ok) {
        logError(kArea, std::string(what) + " not stored; figures read back from the store");
        for (const std::string& id : accounts) refreshAccount(id);
    }
    endWrites(accounts);
}

void Lobby::beginWrites(const std::vector<std::string>& accounts) {
    for (const std::string& id : accounts) {
        auto user = users_.find(id);
        if (user == users_.end()) continue;
        // The two counters differ: writesInFlight falls again in endWrites, while writesBegun only
        // grows, so that readBack can tell whether a change started during its read.
        ++user->second.writesInFlight;
        ++user->second.writesBegun;
    }
}

void Lobby::endWrites(const std::vector<std::string>& accounts) {
    for (const std::string& id : accounts) {
        auto user = users_.find(id);
        if (user == users_.end() || user->second.writesInFlight == 0) continue;
        // With two writes in flight the first end takes the count from 2 to 1 and stops here; only
        // the second goes on.
        if (--user->second.writesInFlight > 0) continue;
        if (user->second.readBackWanted) {
            readBack(id);  // the answers waiting here wait for it too
            continue;
        }
        // Moved to a local list first, so an answer that queues another one or removes the user
        // does not disturb the loop. For the same reason the user is looked up afresh in
        // forgetIfIdle.
        std::vector<std::function<void()>> waiting = std::move(user->second.afterWrites);
        user->second.afterWrites.clear();
        for (auto& answer : waiting) answer();
        forgetIfIdle(id);
    }
}

// Erases the entry, so callers must not touch its User afterwards. The userId passed in may be the
// key of that very entry, which is why nothing reads it after the erase.
void Lobby::forgetIfIdle(const std::string& userId) {
    auto user = users_.find(userId);
    if (user == users_.end()) return;
    const User& u = user->second;
    if (u.connection == 0 && u.rooms.empty() && u.pendingJoins == 0 && u.writesInFlight == 0) {
        users_.erase(user);
    }
}

void Lobby::startMatch(MatchStart start, StartDone done) {
    onStrand([this, start = std::move(start), done = std::move(done)]() mutable {
        // No new pot opens while settled ones wait for the store.
        if (!retries_.empty()) {
            done(false, "server busy");
            return;
        }
        // Everyone is checked before anyone is charged, so a refusal leaves all figures as they
        // were. With a fee of 100, 100 coins pass and 99 refuse the match. Players not cached here
        // are left to the store.
        for (const std::string& id : start.playerIds) {
            auto user = users_.find(id);
            if (user != users_.end() && user->second.account.figures.coins < start.fee) {
                done(false, "not enough coins");
                return;
            }
        }
        for (const std::string& id : start.playerIds) {
            auto user = users_.find(id);
            if (user == users_.end()) continue;
            user->second.account.figures.coins -= start.fee;
            countMatch(user->second.account.figures, start.playerCount);
        }
        // Copied because start is moved into the store call, while the ids are needed again to end
        // the writes.
        std::vector<std::string> players = start.playerIds;
        beginWrites(players);
        core_.store.startMatch(std::move(start), [self = shared_from_this(), done = std::move(done),
                                                  players](StoreStatus status) mutable {
            self->onStrand([self, status, players = std::move(players)]() mutable {
                self->ledgerDone("match start", status, std::move(players));
            });
            done(status == StoreStatus::ok, status == StoreStatus::ok ? "" : "server busy");
        });
    });
}

void Lobby::payOut(MatchPayout payout) {
    onStrand([this, payout = std::move(payout)]() mutable {
        PotChange change;
        change.what = "payout";
        change.description = "pot " + payout.potId + ":";
        for (const ResultLine& line : payout.lines) {
            applyLine(line);
            change.accounts.push_back(line.accountId);
            change.description += " " + line.accountId + (line.won ? " wins " : " loses ") +
                                  std::to_string(line.coins);
        }
        // The description is built above, before payout moves in here. The lambda is not mutable,
        // so its payout is const and a retry sends the same lines again.
        change.write = [&store = core_.store, payout = std::move(payout)](Store::Done done) {
            store.payOut(payout, std::move(done));
        };
        settlePot(std::move(change));
    });
}

void Lobby::recordLeaver(LeaverLoss loss) {
    onStrand([this, loss = std::move(loss)]() mutable {
        // A refunded leaver gets only coins back in the cache, with no loss and no xp; otherwise
        // the line counts like any result.
        if (!loss.refund) {
            applyLine(loss.line);
        } else if (auto user = users_.find(loss.line.accountId); user != users_.end()) {
            user->second.account.figures.coins += loss.line.coins;
        }
        PotChange change;
        change.what = "leaver's loss";
        change.description = "pot " + loss.potId + ": " + loss.line.accountId + " left" +
                             (loss.refund ? ", fee back " + std::to_string(loss.line.coins) : "");
        change.accounts = {loss.line.accountId};
        // A refund also takes the match off the counts: the store's figures come back after it.
        change.readBack = loss.refund;
        change.write = [&store = core_.store, loss = std::move(loss)](Store::Done done) {
            store.recordLeaver(loss, std::move(done));
        };
        settlePot(std::move(change));
    });
}

void Lobby::refundMatch(MatchRefund refund) {
    onStrand([this, refund = std::move(refund)]() mutable {
        PotChange change;
        change.what = "refund";
        change.description = "pot " + refund.potId + ": every fee back to";
        for (const std::string& id : refund.playerIds) change.description += " " + id;
        // The cached coins are not touched here; they change when the read back after the write
        // brings the store's account.
        change.accounts = refund.playerIds;
        change.readBack = true;  // what came back already is the store's to know
        change.write = [&store = core_.store, refund = std::move(refund)](Store::Done done) {
            store.refundMatch(refund, std::move(done));
        };
        settlePot(std::move(change));
    });
}

// With a write in flight this only leaves a mark, and the last endWrites starts the read;
// otherwise the read starts at once.
void Lobby::refreshAccount(const std::string& userId) {
    auto user = users_.find(userId);
    if (user == users_.end()) return;  // not cached: the next sign-up reads the store anyway
    user->second.readBackWanted = true;
    if (user->second.writesInFlight == 0) readBack(userId);
}

void Lobby::readBack(const std::string& userId) {
    auto user = users_.find(userId);
    if (user == users_.end()) return;
    // Cleared before the read starts, so a refresh asked for during it sets the mark again and
    // leads to another read.
    user->second.readBackWanted = false;
    ++user->second.writesInFlight;  // nothing is shown, nor forgotten, until the read is back
    const std::uint64_t begun = user->second.writesBegun;
    core_.store.findById(
        userId, [self = shared_from_this(), userId, begun](StoreStatus status, Account account) {
            self->onStrand([self, status, account = std::move(account), userId, begun]() mutable {
                auto user = self->users_.find(userId);
                if (user == self->users_.end()) return;
                // If writesBegun was 7 at the start and is 8 now, the account read is dropped. The
                // read itself raises only writesInFlight, so it does not spoil its own result.
                if (user->second.writesBegun != begun) {
                    // A change started meanwhile and may not be in what was read: read again
                    // once it is committed.
                    user->second.readBackWanted = true;
                } else if (status == StoreStatus::ok) {
                    user->second.account = std::move(account);
                } else {
                    logError(kArea, "figures of " + userId + " could not be read back");
                }
                // Reached on failure too: the old figures stay and the waiting answers still run.
                self->endWrites({userId});
            });
        });
}

}  // namespace server
