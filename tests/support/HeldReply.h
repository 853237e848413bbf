#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace quadrazo::test {

// A reply that a test server's handler holds until the test lets it go (at the latest when the
// HeldReply goes). While a handler waits here, its request counts as settled although it is
// still in transfer, so test beds that wait for real I/O do not wait for it.
class HeldReply {
  public:
    ~HeldReply() { release(); }

    // Called by the server's handler; returns once released.
    void hold() {
        std::unique_lock lock(mutex_);
        if (released_) return;
        ++holding();
        released_changed_.wait(lock, [&] { return released_; });
        --holding();
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        released_changed_.notify_all();
    }

    // Handlers waiting in any HeldReply of the process right now.
    static std::atomic<int>& holding() {
        static std::atomic<int> count{0};
        return count;
    }

  private:
    std::mutex mutex_;
    std::condition_variable released_changed_;
    bool released_ = false;
};

// A connection a test server keeps from its outcome on purpose (a namespace it never accepts),
// counted while it lives, so that test beds do not wait for it.
class HeldConnection {
  public:
    HeldConnection() { ++holding(); }
    ~HeldConnection() { --holding(); }
    HeldConnection(const HeldConnection&) = delete;
    HeldConnection& operator=(const HeldConnection&) = delete;

    static std::atomic<int>& holding() {
        static std::atomic<int> count{0};
        return count;
    }
};

}  // namespace quadrazo::test
