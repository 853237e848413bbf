#include "server/store/WriterQueue.h"

#include <chrono>
#include <exception>
#include <vector>

#include "server/log/Log.h"

namespace server {

WriterQueue::WriterQueue(std::unique_ptr<sqlite::Database> db, const StoreSettings& settings)
    : db_(std::move(db)),
      maxChanges_(settings.groupCommitMaxChanges == 0 ? 1 : settings.groupCommitMaxChanges),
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
            if (queue_.empty()) return;  // stopping, and nothing left to write
            if (maxDelayMs_ > 0 && queue_.size() < maxChanges_ && !stopping_) {
                // A short gathering pause lets a burst share one sync.
                wake_.wait_for(lock, std::chrono::milliseconds(maxDelayMs_),
                               [&] { return stopping_ || queue_.size() >= maxChanges_; });
            }
            while (!queue_.empty() && batch.size() < maxChanges_) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        writeBatch(batch);
    }
}

void WriterQueue::writeBatch(std::deque<Job>& batch) {
    std::vector<StoreStatus> statuses(batch.size(), StoreStatus::failed);
    const int changesBefore = sqlite3_total_changes(db_->handle());
    bool databaseError = false;
    bool committed = db_->exec("BEGIN IMMEDIATE");
    if (!committed) logError("store", "cannot begin a transaction: " + db_->lastError());
    for (std::size_t i = 0; committed && i < batch.size(); ++i) {
        if (!db_->exec("SAVEPOINT change")) {
            committed = false;
            break;
        }
        StoreStatus status = StoreStatus::failed;
        try {
            status = batch[i].apply(*db_);
        } catch (const std::exception& error) {
            logError("store", std::string("a change threw: ") + error.what());
        }
        if (status == StoreStatus::failed) {
            int code = sqlite3_errcode(db_->handle());
            if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE) {
                databaseError = true;
                logWarning("store", "a change failed in the database: " + db_->lastError());
            } else {
                logDebug("store", "a change was refused: the ledger does not allow it");
            }
        }
        if (status != StoreStatus::ok && !db_->exec("ROLLBACK TO change")) {
            // The database itself rolled the whole transaction back (disk full, I/O error):
            // nothing of this batch is kept.
            committed = false;
            break;
        }
        if (!db_->exec("RELEASE change")) {
            committed = false;
            break;
        }
        statuses[i] = status;
    }
    if (committed && !db_->exec("COMMIT")) {
        logError("store", "cannot commit: " + db_->lastError());
        committed = false;
    }
    if (!committed) {
        if (sqlite3_get_autocommit(db_->handle()) == 0) db_->exec("ROLLBACK");
        std::fill(statuses.begin(), statuses.end(), StoreStatus::failed);
        failing_.store(true);
    } else {
        std::lock_guard lock(mutex_);
        ++commits_;
    }
    // Only a batch that changed rows shows that writes reach the file again: reads and empty
    // commits go through on a full disk too.
    if (committed && databaseError) failing_.store(true);
    if (committed && !databaseError && sqlite3_total_changes(db_->handle()) != changesBefore)
        failing_.store(false);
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
