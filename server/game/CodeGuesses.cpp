/*
 * Keeps a failure count and the end of the pause per key in one map; asking never changes it, only
 * a reported failure does.
 */
#include "server/game/CodeGuesses.h"

#include <algorithm>

namespace server {

namespace {
constexpr std::size_t kTidyAbove = 4096;
}  // namespace

CodeGuesses::Millis CodeGuesses::pauseLeft(const std::string& key, Millis now) {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.pausedUntil <= now) return Millis{0};
    return it->second.pausedUntil - now;
}

void CodeGuesses::failed(const std::string& key, Millis now) {
    // Sweeps before the entry is looked up, since erasing it afterwards would leave the reference
    // dangling.
    if (entries_.size() > kTidyAbove) forgetQuiet(now);
    Entry& entry = entries_[key];
    if (entry.failures > 0 && now - entry.lastFailure >= longestPause_) entry = Entry{};
    ++entry.failures;
    entry.lastFailure = now;
    const int over = entry.failures - free_;
    if (over <= 0) return;
    Millis pause = firstPause_;
    // With 3 free failures, the 4th costs the first pause, the 5th twice and the 6th four times
    // that. Stopping at the longest pause keeps the doubling bounded.
    for (int doubling = 1; doubling < over && pause < longestPause_; ++doubling) pause *= 2;
    entry.pausedUntil = now + std::min(pause, longestPause_);
}

void CodeGuesses::forgetQuiet(Millis now) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const bool quiet =
            now - it->second.lastFailure >= longestPause_ && it->second.pausedUntil <= now;
        it = quiet ? entries_.erase(it) : std::next(it);
    }
}

}  // namespace server
