// Ledger changes that settle a pot, and their retries while the store cannot write: a payout
// lost to a full disk would be refunded at the next start, and the winner would lose its win.
#include <algorithm>

#include "server/game/Lobby.h"
#include "server/log/Log.h"

namespace server {
namespace {

constexpr const char* kArea = "ledger";
constexpr GameClock::Millis kFirstRetryWait{500};
constexpr GameClock::Millis kLongestRetryWait{30000};
// Far more than the matches a node runs at once: past it a change is reported, not kept.
constexpr std::size_t kMostWaiting = 100000;

}  // namespace

void Lobby::settlePot(PotChange change) {
    if (!retries_.empty()) {
        keepForRetry(std::move(change));  // in order, behind those already waiting
        return;
    }
    beginWrites(change.accounts);
    auto kept = std::make_shared<PotChange>(std::move(change));
    kept->write([self = shared_from_this(), kept](StoreStatus status) {
        self->onStrand([self, kept, status] {
            if (status == StoreStatus::failed) {
                // The figures here already show the change, and will once it is written.
                self->endWrites(kept->accounts);
                self->keepForRetry(std::move(*kept));
                return;
            }
            if (status == StoreStatus::ok && kept->readBack) {
                for (const std::string& id : kept->accounts) self->refreshAccount(id);
            }
            self->ledgerDone(kept->what, status, kept->accounts);
        });
    });
}

void Lobby::keepForRetry(PotChange change) {
    if (lastTriesDone_ || retries_.size() >= kMostWaiting) {
        logError(kArea,
                 std::string(change.what) + " not stored and not kept: " + change.description);
        return;
    }
    if (retries_.empty()) retryWait_ = kFirstRetryWait;
    logError(kArea, std::string(change.what) +
                        " not stored; kept to be tried again: " + change.description);
    for (const std::string& id : change.accounts) retriedAccounts_.insert(id);
    retries_.push_back(std::move(change));
    core_.ledgerWaiting = retries_.size();
    scheduleRetry();
}

void Lobby::scheduleRetry() {
    if (stopping_ || retrying_ || retryTimer_ || retries_.empty()) return;
    retryTimer_ = core_.clock.after(retryWait_, [self = shared_from_this()] {
        self->onStrand([self] {
            self->retryTimer_.reset();
            self->retryOldest();
        });
    });
}

void Lobby::retryOldest() {
    if (stopping_ || retrying_ || retries_.empty()) return;
    retrying_ = true;
    retries_.front().write([self = shared_from_this()](StoreStatus status) {
        self->onStrand([self, status] { self->retryDone(status); });
    });
}

void Lobby::retryDone(StoreStatus status) {
    retrying_ = false;
    if (retries_.empty()) return;
    if (status == StoreStatus::failed) {
        retryWait_ = std::min(retryWait_ * 2, kLongestRetryWait);
        scheduleRetry();
        return;
    }
    const PotChange& oldest = retries_.front();
    if (status == StoreStatus::ok) {
        logInfo(kArea, std::string(oldest.what) + " stored on a later try: " + oldest.description);
    } else {
        logWarning(kArea,
                   std::string(oldest.what) + " refused on a later try: " + oldest.description);
    }
    retries_.pop_front();
    core_.ledgerWaiting = retries_.size();
    retryWait_ = kFirstRetryWait;
    if (!retries_.empty()) return retryOldest();
    logInfo(kArea, "the store writes again; no ledger change waits");
    // The figures here may have been read while those changes waited.
    for (const std::string& id : retriedAccounts_) refreshAccount(id);
    retriedAccounts_.clear();
}

// At the stop: each waiting change gets one more try, oldest first; what still fails is
// reported whole, so that nothing is dropped without a word.
void Lobby::lastTries(std::function<void()> done) {
    if (retries_.empty()) {
        lastTriesDone_ = true;
        return done();
    }
    retries_.front().write([self = shared_from_this(),
                            done = std::move(done)](StoreStatus status) mutable {
        self->onStrand([self, status, done = std::move(done)]() mutable {
            const PotChange& oldest = self->retries_.front();
            if (status == StoreStatus::failed) {
                logError(kArea, std::string(oldest.what) +
                                    " not stored at the stop: " + oldest.description);
            } else {
                logInfo(kArea,
                        std::string(oldest.what) + " stored at the stop: " + oldest.description);
            }
            self->retries_.pop_front();
            self->core_.ledgerWaiting = self->retries_.size();
            self->lastTries(std::move(done));
        });
    });
}

}  // namespace server
