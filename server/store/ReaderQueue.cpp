/*
 * Runs submitted reads one at a time, in order, on a single thread that owns the connection. The
 * mutex guards the queue and the stop flag, but is released while a task runs, so a slow read does
 * not block submit.
 */
#include "server/store/ReaderQueue.h"

#include <exception>

#include "server/log/Log.h"

namespace server {

ReaderQueue::ReaderQueue(std::unique_ptr<sqlite::Database> db) : db_(std::move(db)) {
    thread_ = std::thread([this] { run(); });
}

ReaderQueue::~ReaderQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ReaderQueue::submit(Task task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void ReaderQueue::run() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Stopping alone does not end the loop: tasks still queued are run first.
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            task(*db_);
        } catch (const std::exception& error) {
            logError("store", std::string("a read threw: ") + error.what());
        }
    }
}

}  // namespace server
