#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "server/store/Sqlite.h"

namespace server {

// A thread with its own read-only connection; WAL lets it read the last commit while the
// writer writes. Each task sees every transaction committed before it started.
class ReaderQueue {
  public:
    using Task = std::function<void(sqlite::Database&)>;

    explicit ReaderQueue(std::unique_ptr<sqlite::Database> db);
    // Runs what is queued, then stops.
    ~ReaderQueue();
    ReaderQueue(const ReaderQueue&) = delete;
    ReaderQueue& operator=(const ReaderQueue&) = delete;

    void submit(Task task);

  private:
    void run();

    std::unique_ptr<sqlite::Database> db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace server
