/*
 * Forwards store calls to the wrapped store and, for many of the writes, swaps the caller's
 * completion for one that updates shared counters before it calls the original. timed() wraps the
 * ledger changes and records outcome and duration, while watched() wraps other writes and counts
 * only failures. metricsText() turns the counters into Prometheus text. The counters are atomics,
 * so completions and a scrape may run on different threads without a lock around them.
 */
#include "server/main/MeteredStore.h"

#include <cstdio>

namespace server {

// Starts the clock when the change is handed in, so time it spends queued inside the store counts
// too. The returned completion holds its own share of the counters and the caller's callback, and
// touches nothing else of this object.
Store::Done MeteredStore::timed(Done done) {
    const auto start = std::chrono::steady_clock::now();
    return [meters = meters_, start, done = std::move(done)](StoreStatus status) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // "closed" is a change the store rightly refused (a pot already paid): not a failure.
        if (status == StoreStatus::ok || status == StoreStatus::closed) {
            // A closed answer raises this count and enters the histogram as well, so the
            // histogram's total stays equal to the commits.
            ++meters->committed;
            // Kept as whole microseconds so that the sum is one integer atomic; 0.25 s adds
            // 250000.
            meters->microsTotal += static_cast<std::uint64_t>(seconds * 1e6);
            // Buckets are cumulative, as the Prometheus histogram format wants: a commit of 0.003
            // s raises the bucket for 0.005 and the eight above it. One slower than 2.5 s raises
            // none and shows only under +Inf.
            for (std::size_t i = 0; i < kBuckets.size(); ++i) {
                if (seconds <= kBuckets[i]) ++meters->buckets[i];
            }
        } else if (status == StoreStatus::failed) {
            ++meters->failed;
            ++meters->writeFailures;
        } else {
            // Any other status is a ledger failure but does not count as a failed write of the
            // store.
            ++meters->failed;
        }
        // The counters are updated first, so a callback that reads the metrics already finds this
        // change in them. An empty callback is allowed.
        if (done) done(status);
    };
}

std::string MeteredStore::metricsText() const {
    std::string out;
    // Read once and used three times, so the commits, the +Inf bucket and the histogram's count
    // agree within one scrape even while commits go on.
    const std::uint64_t committed = meters_->committed.load();
    out += "# TYPE quadrazo_ledger_commits_total counter\n";
    out += "quadrazo_ledger_commits_total " + std::to_string(committed) + "\n";
    out += "# TYPE quadrazo_ledger_failures_total counter\n";
    out += "quadrazo_ledger_failures_total " + std::to_string(meters_->failed.load()) + "\n";
    out += "# TYPE quadrazo_ledger_commit_seconds histogram\n";
    char bound[32];
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        // %g drops trailing zeros, so the bounds read 0.0025, 0.5 and 1.
        std::snprintf(bound, sizeof bound, "%g", kBuckets[i]);
        out += std::string("quadrazo_ledger_commit_seconds_bucket{le=\"") + bound + "\"} " +
               std::to_string(meters_->buckets[i].load()) + "\n";
    }
    out += "quadrazo_ledger_commit_seconds_bucket{le=\"+Inf\"} " + std::to_string(committed) + "\n";
    // Back to seconds with all six decimals kept: 1250000 becomes 1.250000.
    std::snprintf(bound, sizeof bound, "%.6f",
                  static_cast<double>(meters_->microsTotal.load()) / 1e6);
    out += std::string("quadrazo_ledger_commit_seconds_sum ") + bound + "\n";
    out += "quadrazo_ledger_commit_seconds_count " + std::to_string(committed) + "\n";
    out += "# TYPE quadrazo_store_write_failures_total counter\n";
    out += "quadrazo_store_write_failures_total " + std::to_string(meters_->writeFailures.load()) +
           "\n";
    out += "# TYPE quadrazo_store_failing gauge\n";
    // Asked of the real store at each scrape rather than derived from the counters, so it can
    // return to 0 while the failure total stays.
    out += std::string("quadrazo_store_failing ") + (inner_.writesFailing() ? "1" : "0") + "\n";
    return out;
}

// The completion is handed over unwrapped, so a failed lookup moves no counter.
void MeteredStore::findById(std::string id, AccountDone done) {
    inner_.findById(std::move(id), std::move(done));
}
void MeteredStore::findOrCreateGuest(std::string deviceId, std::string name,
                                     std::int64_t startingCoins, AccountDone done) {
    // With true a failed answer raises both the write and the ledger failures. Success is neither
    // counted nor timed, so new accounts do not show among the commits.
    inner_.findOrCreateGuest(std::move(deviceId), std::move(name), startingCoins,
                             watched(std::move(done), true));
}
void MeteredStore::findOrCreateFacebook(std::string facebookId, std::string name,
                                        std::int64_t startingCoins, AccountDone done) {
    inner_.findOrCreateFacebook(std::move(facebookId), std::move(name), startingCoins,
                                watched(std::move(done), true));
}
void MeteredStore::updateProfile(std::string id, std::string name, std::string pushId, Done done) {
    inner_.updateProfile(std::move(id), std::move(name), std::move(pushId),
                         watched(std::move(done)));
}
void MeteredStore::setCountryCode(std::string id, std::string countryCode, Done done) {
    inner_.setCountryCode(std::move(id), std::move(countryCode), watched(std::move(done)));
}
void MeteredStore::findGuest(std::string deviceId, AccountDone done) {
    inner_.findGuest(std::move(deviceId), std::move(done));
}
void MeteredStore::setGuestSecret(std::string id, std::string expected, std::string next,
                                  Done done) {
    inner_.setGuestSecret(std::move(id), std::move(expected), std::move(next), std::move(done));
}
void MeteredStore::setBan(std::string id, bool banned, std::string reason, Done done) {
    inner_.setBan(std::move(id), banned, std::move(reason), watched(std::move(done)));
}
// This and the four ledger changes below go through timed(); a new kind of ledger change needs the
// same wrapper to appear in the commit histogram.
void MeteredStore::startMatch(MatchStart start, Done done) {
    inner_.startMatch(std::move(start), timed(std::move(done)));
}
void MeteredStore::payOut(MatchPayout payout, Done done) {
    inner_.payOut(std::move(payout), timed(std::move(done)));
}
void MeteredStore::recordLeaver(LeaverLoss loss, Done done) {
    inner_.recordLeaver(std::move(loss), timed(std::move(done)));
}
void MeteredStore::refundMatch(MatchRefund refund, Done done) {
    inner_.refundMatch(std::move(refund), timed(std::move(done)));
}
void MeteredStore::creditBonus(BonusCredit credit, Done done) {
    inner_.creditBonus(std::move(credit), timed(std::move(done)));
}
void MeteredStore::refundOpenPots(CountDone done) { inner_.refundOpenPots(std::move(done)); }
void MeteredStore::linkFacebookFriends(std::string accountId, std::vector<std::string> facebookIds,
                                       IdsDone done) {
    inner_.linkFacebookFriends(std::move(accountId), std::move(facebookIds),
                               watched(std::move(done)));
}
void MeteredStore::friendsOf(std::string accountId, IdsDone done) {
    inner_.friendsOf(std::move(accountId), std::move(done));
}
void MeteredStore::addNotification(Notification note, std::size_t boxLimit, Done done) {
    inner_.addNotification(std::move(note), boxLimit, watched(std::move(done)));
}
void MeteredStore::notificationsOf(std::string accountId, NotificationsDone done) {
    inner_.notificationsOf(std::move(accountId), std::move(done));
}
void MeteredStore::deleteNotification(std::string ownerId, std::string id, Done done) {
    inner_.deleteNotification(std::move(ownerId), std::move(id), watched(std::move(done)));
}
void MeteredStore::keepMatchRecord(MatchRecord record, Done done) {
    inner_.keepMatchRecord(std::move(record), watched(std::move(done)));
}
void MeteredStore::matchRecordsOf(std::string accountId, std::size_t limit, RecordsDone done) {
    inner_.matchRecordsOf(std::move(accountId), limit, std::move(done));
}
void MeteredStore::flush(std::function<void()> done) { inner_.flush(std::move(done)); }

}  // namespace server
