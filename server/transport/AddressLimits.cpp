/*
 * Limits each address by a count of open connections and by a token bucket, both kept in one table
 * entry under one mutex. admit() refills the bucket from the time passed since the last call, then
 * takes a token and counts the connection; release() gives back the count but not the token.
 */
#include "server/transport/AddressLimits.h"

#include <algorithm>

namespace server {

namespace {
// Addresses with nothing open and a full bucket are dropped once the table grows past this.
constexpr std::size_t kTidyAbove = 4096;
}  // namespace

bool AddressLimits::admit(const std::string& ip, Clock::time_point now) {
    if (maxOpen_ == 0 && perSecond_ <= 0) return true;
    std::lock_guard lock(mutex_);
    if (entries_.size() > kTidyAbove) forgetIdle(now);
    auto [it, fresh] = entries_.try_emplace(ip, Entry{0, burst_, now});
    Entry& entry = it->second;
    if (!fresh) {
        const double seconds = std::chrono::duration<double>(now - entry.last).count();
        // With a burst of 5 and 2 per second, an entry holding 1 token gets 3 more after 1.5
        // seconds and stands at 4; after 10 seconds it stops at 5.
        entry.tokens = std::min(burst_, entry.tokens + std::max(0.0, seconds) * perSecond_);
        entry.last = now;
    }
    const bool rated = perSecond_ > 0;
    if ((maxOpen_ != 0 && entry.open >= maxOpen_) || (rated && entry.tokens < 1.0)) return false;
    if (rated) entry.tokens -= 1.0;
    ++entry.open;
    return true;
}

void AddressLimits::release(const std::string& ip) {
    if (maxOpen_ == 0 && perSecond_ <= 0) return;
    std::lock_guard lock(mutex_);
    auto it = entries_.find(ip);
    // The count is unsigned, so a release at zero must not wrap it round.
    if (it != entries_.end() && it->second.open > 0) --it->second.open;
}

// The caller holds mutex_. Erasing a full, unused entry loses nothing, since admit() would
// recreate it with the same full bucket.
void AddressLimits::forgetIdle(Clock::time_point now) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const double seconds = std::chrono::duration<double>(now - it->second.last).count();
        const bool full = it->second.tokens + seconds * perSecond_ >= burst_;
        it = it->second.open == 0 && full ? entries_.erase(it) : std::next(it);
    }
}

}  // namespace server
