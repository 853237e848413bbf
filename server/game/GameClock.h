#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace server {

// Time as the game sees it: now, and "call me back after". The running server uses the
// io_context's steady timers; tests drive a manual clock, so no test sleeps.
class GameClock {
  public:
    using Millis = std::chrono::milliseconds;

    virtual ~GameClock() = default;

    // Monotonic time since an arbitrary start.
    virtual Millis now() const = 0;
    // Unix seconds (calendar days, the video bonus wait).
    virtual std::int64_t unixSeconds() const = 0;

    // A pending call; dropping or cancelling it means the callback never runs.
    class Timer {
      public:
        virtual ~Timer() = default;
        virtual void cancel() = 0;
    };
    // `callback` runs once, after `delay`, on a thread of the clock's choosing; the caller
    // hops to its own strand inside it.
    virtual std::unique_ptr<Timer> after(Millis delay, std::function<void()> callback) = 0;
};

// The die: a number from 1 to 6. The server's default draws from the operating system's
// cryptographic source.
class DiceSource {
  public:
    virtual ~DiceSource() = default;
    virtual int roll() = 0;
};

}  // namespace server
