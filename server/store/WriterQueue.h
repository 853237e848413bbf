#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "server/config/StoreSettings.h"
#include "server/store/Sql.h"
#include "server/store/Store.h"

namespace server {

// The one thread that writes, for either database. It gathers whatever changes are waiting
// into one transaction (group commit: one sync for many), runs each in its own savepoint so
// that a refused change leaves no trace, commits, and only then runs the completions. A
// transaction spoiled by something worth another attempt (a lock race lost to another node, a
// dropped connection) is written again from the start, a few times.
class WriterQueue {
  public:
    using Apply = std::function<StoreStatus(sql::Connection&)>;
    using Complete = std::function<void(StoreStatus)>;

    // Takes the connection; starts the thread.
    WriterQueue(std::unique_ptr<sql::Connection> db, const StoreSettings& settings);
    // Commits everything queued, runs its completions, then stops.
    ~WriterQueue();
    WriterQueue(const WriterQueue&) = delete;
    WriterQueue& operator=(const WriterQueue&) = delete;

    // `afterCommit` runs on the writer thread once the transaction holding the change is
    // committed (or failed), before `complete`; the store uses it for its own bookkeeping.
    void submit(Apply apply, Complete complete, std::function<void()> afterCommit = {});

    // Transactions committed so far (for tests and metrics).
    std::uint64_t commits() const;
    // The last batch that wrote, or failed to, did not reach the database.
    bool failing() const { return failing_.load(); }

  private:
    struct Job {
        Apply apply;
        Complete complete;
        std::function<void()> afterCommit;
    };

    void run();
    void writeBatch(std::deque<Job>& batch);
    // One attempt at the whole batch; `retry` when another one may succeed.
    bool tryBatch(std::deque<Job>& batch, std::vector<StoreStatus>& statuses, bool& databaseError,
                  bool& retry);

    std::unique_ptr<sql::Connection> db_;
    const unsigned maxChanges_;
    const unsigned maxDelayMs_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::uint64_t commits_ = 0;
    std::atomic<bool> failing_{false};
    std::thread thread_;
};

}  // namespace server
