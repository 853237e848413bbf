/*
 * Tests the rules for accounts that need neither a store nor a connection: the minimum client
 * version, sign-up names, calendar days and levels. Each test calls one function with values on
 * both sides of a boundary.
 */
#include <gtest/gtest.h>

#include "server/game/AccountRules.h"

namespace server {
namespace {

TEST(Versions, DottedNumbersCompareInTurn) {
    struct Case {
        const char* version;
        const char* minimum;
        bool below;
    };
    // Parts that are absent count as zero, so 1.2 is below 1.2.1. A suffix after the number is
    // ignored, but text without a leading number is below even version 0.
    const Case cases[] = {
        {"1.0", "1.0", false},      {"1.0.1", "1.0", false}, {"0.9", "1.0", true},
        {"1.2.10", "1.2.9", false}, {"1.2", "1.2.1", true},  {"2", "1.9.9", false},
        {"1.0-beta", "1.0", false}, {"", "1.0", true},       {"abc", "0", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(versionBelow(c.version, c.minimum), c.below) << c.version << " vs " << c.minimum;
    }
}

TEST(SignUpNames, LongNamesAreCutBadOnesRefused) {
    // Leading spaces go first, then the name is cut to 11 characters, not bytes: twelve two-byte
    // characters become eleven, which is 22 bytes. A control character refuses the name.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Guest1a2b", "Guest1a2b"},
        {"  Abcdefghijklmnop", "Abcdefghijk"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "\xc3\xa9",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3"
         "\xa9"},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"bell\x07", std::nullopt},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(signUpUserName(name), expected) << name;
}

TEST(CalendarDays, FollowTheServerTimeZone) {
    const std::int64_t midnightUtc = 20000LL * 86400;
    EXPECT_EQ(calendarDay(midnightUtc - 1, 0), 19999);
    EXPECT_EQ(calendarDay(midnightUtc, 0), 20000);
    // An hour before midnight plus 330 minutes is 04:30 on day 20000.
    EXPECT_EQ(calendarDay(midnightUtc - 3600, 330), 20000) << "05:30 east is already the next day";
    EXPECT_EQ(calendarDay(midnightUtc + 3600, -300), 19999);
}

TEST(Levels, FollowTheMatchRule) {
    // Levels 2 and 3 begin exactly at 15 and 45, so the value just below each is checked too.
    const std::pair<std::int64_t, int> cases[] = {{0, 1},  {14, 1}, {15, 2},
                                                  {44, 2}, {45, 3}, {90, 4}};
    for (const auto& [xp, level] : cases) EXPECT_EQ(levelForExperience(xp), level) << xp;
}

}  // namespace
}  // namespace server
