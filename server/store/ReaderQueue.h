#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/store/Sql.h"

namespace server {

// Threads with a read connection each; each task sees every transaction committed before it
// started (SQLite's WAL lets a reader read the last commit while the writer writes). A broken
// connection is made again before a task; a task gets none (null) when that fails.
class ReaderQueue {
  public:
    using Task = std::function<void(sql::Connection*)>;

    explicit ReaderQueue(std::vector<std::unique_ptr<sql::Connection>> connections);
    // Runs what is queued, then stops.
    ~ReaderQueue();
    ReaderQueue(const ReaderQueue&) = delete;
    ReaderQueue& operator=(const ReaderQueue&) = delete;

    void submit(Task task);

  private:
    void run(sql::Connection& db);

    std::vector<std::unique_ptr<sql::Connection>> connections_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace server
