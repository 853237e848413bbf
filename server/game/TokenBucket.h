#pragma once

#include <algorithm>
#include <chrono>

namespace server {

// A rate limit: `burst` at once, refilled at `perSecond`.
class TokenBucket {
  public:
    TokenBucket(int burst, double perSecond)
        : burst_(burst), perSecond_(perSecond), tokens_(burst) {}

    // Takes one token at time `now`; false when none is left.
    bool take(std::chrono::milliseconds now) {
        if (started_) {
            const double seconds = std::chrono::duration<double>(now - last_).count();
            tokens_ = std::min<double>(burst_, tokens_ + std::max(0.0, seconds) * perSecond_);
        }
        started_ = true;
        last_ = now;
        if (tokens_ < 1.0) return false;
        tokens_ -= 1.0;
        return true;
    }

  private:
    int burst_;
    double perSecond_;
    double tokens_;
    bool started_ = false;
    std::chrono::milliseconds last_{0};
};

}  // namespace server
