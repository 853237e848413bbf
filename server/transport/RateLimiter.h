#pragma once

#include <chrono>

namespace server {

// A token bucket: `burst` packets at once, refilled at `perSecond`. Time is passed in so that
// tests need no clock.
class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double perSecond, double burst, Clock::time_point now);

    // Takes one token; false when the bucket is empty (the caller is over its rate).
    bool take(Clock::time_point now);

  private:
    double perSecond_;
    double burst_;
    double tokens_;
    Clock::time_point last_;
};

}  // namespace server
