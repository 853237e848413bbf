#pragma once

#include <chrono>

// A test hook for the end-to-end bots: a device whose move requests never reach the server, as
// when a phone's packets are lost, so that a test can show the server's turn clock moving on.
// Nothing in the game itself sets it.
namespace match {

// Move requests sent before `until` (the real clock) are dropped on this device.
void dropMovesUntil(std::chrono::steady_clock::time_point until);
bool movesDropped();

}  // namespace match
