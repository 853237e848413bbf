#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

#include "server/game/GameClock.h"
#include "server/game/TokenBucket.h"

namespace server {

// One token bucket per key (an account, an address), so that a budget follows its owner
// across connections and rooms instead of starting afresh with each. Safe from any thread.
class KeyedBudgets {
  public:
    KeyedBudgets(int burst, double perSecond) : burst_(burst), perSecond_(perSecond) {}

    // Takes one token of `key` at `now`; false when none is left.
    bool take(const std::string& key, GameClock::Millis now);

  private:
    struct Entry {
        TokenBucket bucket;
        GameClock::Millis last;
    };
    void forgetRefilled(GameClock::Millis now);

    const int burst_;
    const double perSecond_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace server
