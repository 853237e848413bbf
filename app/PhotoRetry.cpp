/*
 * Keeps a failure count per user id, starting at 0, and derives the pause from it.
 */
#include "app/PhotoRetry.h"

std::optional<double> PhotoRetry::nextPause(const std::string& userId) {
    int& failed = failures_[userId];
    if (failed >= attempts_) return std::nullopt;
    double pause = first_;
    // The defaults give 0.5, 1, 2 and 4 seconds, then nothing.
    for (int i = 0; i < failed; ++i) pause *= 2;
    ++failed;
    return pause;
}
