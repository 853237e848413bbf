#include "server/store/WriterQueue.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <vector>

#include "server/log/Log.h"

namespace server {

namespace {

// A transaction worth another attempt is tried this often before its changes are reported
// failed.
constexpr int kAttempts = 5;

}  // namespace

WriterQueue::WriterQueue(std::unique_ptr<sql::Connection> db, const StoreSettings& settings)
    : db_(std::move(db)),
      maxChanges_(std::max(1u, settings.groupCommitMaxChanges)),
      maxDelayMs_(settings.groupCommitMaxDelayMs) {
    thread_ = std::thread([this] { run(); });
}

WriterQueue::~WriterQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void WriterQueue::submit(Apply apply, Complete complete, std::function<void()> afterCommit) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(apply), std::move(complete), std::move(afterCommit)});
    }
    wake_.notify_one();
}

std::uint64_t WriterQueue::commits() const {
    std::lock_guard lock(mutex_);
    return commits_;
}

void WriterQueue::run() {
    for (;;) {
        std::deque<Job> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Stopping alone doesn't end the loop: while jobs remain they are still taken, batch
            // by batch, and the thread returns only on an empty queue.
            if (queue_.empty()) return;  // stopping, and nothing left to write
            if (maxDelayMs_ > 0 && queue_.size() < maxChanges_ && !stopping_) {
                // A short gathering pause lets a burst share one sync.
                wake_.wait_for(lock, std::chrono::milliseconds(maxDelayMs_),
                               [&] { return stopping_ || queue_.size() >= maxChanges_; });
            }
            // With maxChanges_ at 3 and five jobs waiting, this takes three and leaves two for the
            // next round, in the order they were submitted.
            while (!queue_.empty() && batch.size() < maxChanges_) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        writeBatch(batch);
    }
}

bool WriterQueue::tryBatch(std::deque<Job>& batch, std::vector<StoreStatus>& statuses,
                           bool& databaseError, bool& retry) {
    sql::Connection& db = *db_;
    retry = false;
    databaseError = false;
    db.clearFailure();
    auto abandon = [&] {
        retry = db.retryable();
        if (db.healthy() && db.inTransaction()) db.exec("ROLLBACK");
        return false;
    };
    if (!db.begin()) {
        logError("store", "cannot begin a transaction: " + db.failure());
        return abandon();
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (!db.exec("SAVEPOINT change")) return abandon();
        StoreStatus status = StoreStatus::failed;
        try {
            status = batch[i].apply(db);
        } catch (const std::exception& error) {
            logError("store", std::string("a change threw: ") + error.what());
        }
        // A lost lock race spoils the whole transaction's view: start it again.
        if (db.retryable()) return abandon();
        if (status == StoreStatus::failed) {
            if (!db.failure().empty()) {
                databaseError = true;
                logWarning("store", "a change failed in the database: " + db.failure());
            } else {
                logDebug("store", "a change was refused: the ledger does not allow it");
            }
        }
        // A failed rollback: the database itself dropped the whole transaction (disk full,
        // I/O error), so nothing of this batch is kept.
        if (status != StoreStatus::ok && !db.exec("ROLLBACK TO SAVEPOINT change")) return abandon();
        if (!db.exec("RELEASE SAVEPOINT change")) return abandon();
        db.clearFailure();
        statuses[i] = status;
    }
    // Only a COMMIT the database confirmed counts: a connection lost on the way leaves the
    // outcome unknown, which is reported as failed rather than as done.
    if (!db.exec("COMMIT")) {
        logError("store", "cannot commit: " + db.failure());
        if (db.healthy() && db.inTransaction()) db.exec("ROLLBACK");
        return false;
    }
    return true;
}

void WriterQueue::writeBatch(std::deque<Job>& batch) {
    std::vector<StoreStatus> statuses(batch.size(), StoreStatus::failed);
    bool committed = false;
    bool databaseError = false;
    bool wrote = false;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        std::fill(statuses.begin(), statuses.end(), StoreStatus::failed);
        const std::uint64_t changesBefore = db_->totalChanges();
        bool retry = false;
        committed = tryBatch(batch, statuses, databaseError, retry);
        wrote = db_->totalChanges() != changesBefore;
        if (committed || !retry) break;
        if (!db_->healthy()) {
            logWarning("store", "the database connection dropped; reconnecting");
            std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
            db_->reconnect();
        }
    }
    if (!committed) {
        std::fill(statuses.begin(), statuses.end(), StoreStatus::failed);
        failing_.store(true);
    } else {
        std::lock_guard lock(mutex_);
        ++commits_;
    }
    // Only a batch that changed rows shows that writes reach the database again: reads and
    // empty commits go through on a full disk too.
    if (committed && databaseError) failing_.store(true);
    if (committed && !databaseError && wrote) failing_.store(false);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (batch[i].afterCommit) batch[i].afterCommit();
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (!batch[i].complete) continue;
        try {
            batch[i].complete(statuses[i]);
        } catch (const std::exception& error) {
            logError("store", std::string("a completion threw: ") + error.what());
        }
    }
}

}  // namespace server
