#include <gtest/gtest.h>

#include "server/transport/RateLimiter.h"

namespace server {
namespace {

using std::chrono::milliseconds;

TEST(RateLimiter, BurstThenSustainedRate) {
    const auto start = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    RateLimiter limiter(10.0, 3.0, start);
    EXPECT_TRUE(limiter.take(start));
    EXPECT_TRUE(limiter.take(start));
    EXPECT_TRUE(limiter.take(start));
    EXPECT_FALSE(limiter.take(start));                     // the burst is spent
    EXPECT_FALSE(limiter.take(start + milliseconds(50)));  // half a token back
    EXPECT_TRUE(limiter.take(start + milliseconds(110)));  // one token at 10 per second
    EXPECT_FALSE(limiter.take(start + milliseconds(110)));
    // A long pause refills only up to the burst.
    const auto later = start + std::chrono::minutes(5);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.take(later));
    EXPECT_FALSE(limiter.take(later));
}

TEST(RateLimiter, ClockGoingBackGivesNothing) {
    const auto start = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    RateLimiter limiter(1.0, 1.0, start);
    EXPECT_TRUE(limiter.take(start));
    EXPECT_FALSE(limiter.take(start - std::chrono::seconds(10)));
    EXPECT_TRUE(limiter.take(start + std::chrono::seconds(1)));
}

}  // namespace
}  // namespace server
