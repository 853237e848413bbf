/*
 * Runs read tasks on a pool of threads sharing one queue, each with its own connection. Submitting
 * wakes a sleeping thread, which takes the oldest task and runs it outside the mutex. Stopping
 * drains the queue before the threads are joined.
 */
#include "server/store/ReaderQueue.h"

#include <exception>

#include "server/log/Log.h"

namespace server {

ReaderQueue::ReaderQueue(std::vector<std::unique_ptr<sql::Connection>> connections)
    : connections_(std::move(connections)) {
    for (auto& db : connections_) threads_.emplace_back([this, &db] { run(*db); });
}

ReaderQueue::~ReaderQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void ReaderQueue::submit(Task task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void ReaderQueue::run(sql::Connection& db) {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Only an empty queue ends the thread, so tasks still waiting when stopping_ is set
            // are run first.
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        if (!db.healthy()) db.reconnect();
        try {
            task(db.healthy() ? &db : nullptr);
        } catch (const std::exception& error) {
            logError("store", std::string("a read threw: ") + error.what());
        }
    }
}

}  // namespace server
