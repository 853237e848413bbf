#pragma once

#include <string>

namespace engine {
class Automation;
struct Rect;
}  // namespace engine
class GamePlay;

// One look at the match: taps for the local seat when a person would. True when the match has
// reached its result (or is gone). Scripts and the browser's tests play with it.
class AutoPlayer {
  public:
    explicit AutoPlayer(engine::Automation& automation) : automation_(automation) {}

    bool step();

  private:
    void tapAt(const engine::Rect& box, double now);

    engine::Automation& automation_;
    bool sawMatch_ = false;
    double lastTap_ = -1e9;
};

// The shown match as lines both devices of one match must agree on (but "local"): each seat in
// or out with its dots' positions, the winner, the result's title, the local seat and whether
// computer players sat in.
std::string matchRecord(const GamePlay& match);
