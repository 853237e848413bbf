#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// Connections one address may hold open at once and may open in a burst and then a second.
// One phone needs two or three; a flood from one address is turned away before it costs a
// session. A bound of 0 is off. Time is passed in so that tests need no clock.
class AddressLimits {
  public:
    using Clock = std::chrono::steady_clock;

    AddressLimits(std::size_t maxOpen, double perSecond, double burst)
        : maxOpen_(maxOpen), perSecond_(perSecond), burst_(burst) {}

    // True (and the connection counted) when `ip` may open one more now.
    bool admit(const std::string& ip, Clock::time_point now);
    // The connection that admit() counted has closed.
    void release(const std::string& ip);

  private:
    struct Entry {
        std::size_t open = 0;
        double tokens = 0;
        Clock::time_point last;
    };
    void forgetIdle(Clock::time_point now);

    const std::size_t maxOpen_;
    const double perSecond_;
    const double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace server
