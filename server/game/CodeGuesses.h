#pragma once

#include <string>
#include <unordered_map>

#include "server/game/GameClock.h"

namespace server {

// Failed joins by room code, per key (an account, an address): `free` failures cost nothing,
// each further one doubles a pause, from `firstPause` up to `longestPause`, during which the key
// may not try. A key quiet for a longest pause starts afresh. Used on one strand only.
class CodeGuesses {
  public:
    using Millis = GameClock::Millis;

    CodeGuesses(int free, Millis firstPause, Millis longestPause)
        : free_(free), firstPause_(firstPause), longestPause_(longestPause) {}

    // How long `key` must still wait before it may try a code; 0 when it may now.
    Millis pauseLeft(const std::string& key, Millis now);
    void failed(const std::string& key, Millis now);

  private:
    struct Entry {
        int failures = 0;
        Millis lastFailure{0};
        Millis pausedUntil{0};
    };
    void forgetQuiet(Millis now);

    const int free_;
    const Millis firstPause_;
    const Millis longestPause_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace server
