/*
 * Checks the pauses before a photo is tried again: they double from the first value, up to the
 * given number of tries, counted per user.
 */
#include <gtest/gtest.h>

#include "app/PhotoRetry.h"

namespace {

TEST(online_scenesPhotoRetry, PausesGrowThenTheUserIsGivenUp) {
    PhotoRetry retry(0.5, 4);
    EXPECT_EQ(retry.nextPause("a"), 0.5);
    EXPECT_EQ(retry.nextPause("a"), 1.0);
    EXPECT_EQ(retry.nextPause("a"), 2.0);
    EXPECT_EQ(retry.nextPause("a"), 4.0);
    EXPECT_EQ(retry.nextPause("a"), std::nullopt);
    EXPECT_EQ(retry.nextPause("a"), std::nullopt);
    // Another user's photo has its own count.
    EXPECT_EQ(retry.nextPause("b"), 0.5);
}

TEST(online_scenesPhotoRetry, AnArrivalStartsTheCountAgain) {
    PhotoRetry retry(1, 2);
    // Uses up both pauses; without succeeded() the next call would give nullopt.
    retry.nextPause("a");
    retry.nextPause("a");
    retry.succeeded("a");
    EXPECT_EQ(retry.nextPause("a"), 1.0);
}

}  // namespace
