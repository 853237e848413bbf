/*
 * Pins three small helpers of the frontend: the language id for a device's language code, the
 * login name for a guest, and the pause between retries.
 */
#include <gtest/gtest.h>

#include "frontend/DeviceLanguage.h"
#include "frontend/GuestName.h"
#include "frontend/RetryPause.h"

namespace {

TEST(frontendDeviceLanguage, EachKnownLanguageHasItsIdAndOthersAreEnglish) {
    // Case and region suffix do not matter, so FR and pt_BR match fr and pt; unknown or empty
    // codes fall back to ENGLISH.
    const std::pair<const char*, const char*> cases[] = {
        {"en", "ENGLISH"}, {"zh", "CHINESE"},  {"fr", "FRENCH"},     {"it", "ITALIAN"},
        {"de", "GERMAN"},  {"es", "SPANISH"},  {"nl", "DUTCH"},      {"ru", "RUSSIAN"},
        {"ko", "KOREAN"},  {"ja", "JAPANESE"}, {"pt", "PORTUGUESE"}, {"ar", "ARABIC"},
        {"hu", "ENGLISH"}, {"", "ENGLISH"},    {"FR", "FRENCH"},     {"pt_BR", "PORTUGUESE"},
    };
    for (const auto& [code, id] : cases) EXPECT_EQ(languageIdForCode(code), id) << code;
}

TEST(frontendGuestName, StoredNameWinsUnlessItIsEmptyOrGuest) {
    struct Case {
        const char* stored;
        const char* deviceId;
        const char* name;
    };
    // A made-up name is "Guest" plus the last four characters of the device id, or all of a
    // shorter id. The comparison with "Guest" is case-sensitive.
    const Case cases[] = {
        {"", "9f8e7d6c5b4a", "Guest5b4a"}, {"Guest", "9f8e7d6c5b4a", "Guest5b4a"},
        {"", "abc", "Guestabc"},           {"", "abcd", "Guestabcd"},
        {"Riya", "9f8e7d6c5b4a", "Riya"},  {"guest", "9f8e7d6c5b4a", "guest"},
    };
    for (const Case& c : cases) EXPECT_EQ(guestLoginName(c.stored, c.deviceId), c.name) << c.stored;
}

TEST(frontendRetryPause, DoublesUpToTheLongestAndStartsOverAfterASuccess) {
    RetryPause pause(1, 60);
    // Doubling 32 would give 64, so the pause is held at 60.
    const double expected[] = {1, 2, 4, 8, 16, 32, 60, 60};
    for (double seconds : expected) EXPECT_DOUBLE_EQ(pause.next(), seconds);
    pause.reset();
    EXPECT_DOUBLE_EQ(pause.next(), 1);
}

}  // namespace
