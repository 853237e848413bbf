/*
 * Refills the bucket from the time elapsed whenever a token is asked for, so no timer is needed.
 */
#include "server/transport/RateLimiter.h"

#include <algorithm>

namespace server {

// A burst below 1 is raised to 1, since take() could otherwise never succeed.
RateLimiter::RateLimiter(double perSecond, double burst, Clock::time_point now)
    : perSecond_(perSecond), burst_(std::max(burst, 1.0)), tokens_(burst_), last_(now) {}

bool RateLimiter::take(Clock::time_point now) {
    if (now > last_) {
        const double seconds = std::chrono::duration<double>(now - last_).count();
        tokens_ = std::min(burst_, tokens_ + seconds * perSecond_);
        last_ = now;
    }
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
}

}  // namespace server
