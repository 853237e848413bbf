/*
 * Works out each pause afresh from the count of failures so far.
 */
#include "frontend/RetryPause.h"

#include <algorithm>

double RetryPause::next() {
    double pause = first_;
    // With 1 and 60 the pauses run 1, 2, 4, 8, 16, 32, then 64 cut to 60.
    for (int i = 0; i < failures_ && pause < longest_; ++i) pause *= 2;
    ++failures_;
    return std::min(pause, longest_);
}
