#pragma once

#include <optional>

class GameController;

// A paid online match on screen, remembered in the settings so that a game killed during it
// and started again can offer to go back while the server still holds the seat.
namespace runningmatch {

// How long the server keeps a lost seat by default.
inline constexpr double kSeatHeldSeconds = 60;
// How often a running match renews its mark.
inline constexpr float kMarkEverySeconds = 5;

// The match runs (renewed every kMarkEverySeconds) or ended in an orderly way (false).
void mark(GameController& settings, bool running);
// A match was running less than kSeatHeldSeconds ago and never ended.
bool held(GameController& settings);
// How much longer the server holds that seat, or 0.
double secondsLeft(GameController& settings);

// The connection went with a paid match on: its fee and the balance with the fee taken. The
// server refunds a match it stopped during, which the next own record shows.
void rememberLostMatch(GameController& settings, int fee, int coinsAfterFee);
// With the own record's balance in: the fee, when it came back (once); forgets the match.
std::optional<int> refundedFee(GameController& settings);

}  // namespace runningmatch
