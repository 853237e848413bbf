#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace engine {

// Wakes a main loop that waits for any connection to have news.
struct SocketIOWakeup {
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t generation = 0;
    // Event frames received over every connection, so that tests can wait for one to arrive.
    std::atomic<std::uint64_t> eventsReceived{0};

    void notify() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++generation;
        }
        changed.notify_all();
    }
};

}  // namespace engine
