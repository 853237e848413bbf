/*
 * Holds one deadline for the whole process; a later call replaces it, and a past one drops
 * nothing.
 */
#include "match/DroppedMoves.h"

namespace match {

namespace {
std::chrono::steady_clock::time_point droppedUntil{};
}  // namespace

void dropMovesUntil(std::chrono::steady_clock::time_point until) { droppedUntil = until; }

bool movesDropped() { return std::chrono::steady_clock::now() < droppedUntil; }

}  // namespace match
