#include "server/game/KeyedBudgets.h"

namespace server {

namespace {
// Keys whose buckets have filled up again are dropped once the table grows past this.
constexpr std::size_t kTidyAbove = 4096;
}  // namespace

bool KeyedBudgets::take(const std::string& key, GameClock::Millis now) {
    std::lock_guard lock(mutex_);
    if (entries_.size() > kTidyAbove) forgetRefilled(now);
    auto [it, fresh] = entries_.try_emplace(key, Entry{TokenBucket(burst_, perSecond_), now});
    it->second.last = now;
    return it->second.bucket.take(now);
}

void KeyedBudgets::forgetRefilled(GameClock::Millis now) {
    const double refill = perSecond_ > 0 ? burst_ / perSecond_ : 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        const double idle = std::chrono::duration<double>(now - it->second.last).count();
        it = perSecond_ > 0 && idle >= refill ? entries_.erase(it) : std::next(it);
    }
}

}  // namespace server
