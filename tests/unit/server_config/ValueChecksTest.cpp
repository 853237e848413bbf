/*
 * Tests the small checks behind the configuration: UTC offsets, dotted versions, and the form of
 * keys and secrets. Each is called directly with accepted values and with near misses just beyond
 * its limits.
 */
#include <gtest/gtest.h>

#include "server/config/ValueChecks.h"

namespace server {
namespace {

TEST(ServerUtcOffset, AcceptsUtcAndSignedOffsetsWithinTheWorldsRange) {
    struct Case {
        const char* text;
        std::optional<int> minutes;
    };
    // Hours may have one digit, but the sign, the colon and two minute digits are required: -3:00
    // is -(3 * 60) = -180. The upper end is +14:00, 840 minutes, so +14:01 is already refused.
    const Case cases[] = {
        {"UTC", 0},
        {"", 0},
        {"UTC+05:30", 330},
        {"+05:45", 345},
        {"-3:00", -180},
        {"UTC-12:00", -720},
        {"+14:00", 840},
        {"+14:01", std::nullopt},
        {"+05:60", std::nullopt},
        {"05:30", std::nullopt},
        {"+0530", std::nullopt},
        {"UTC+5", std::nullopt},
        {"Europe/Paris", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseUtcOffset(c.text), c.minutes) << c.text;
}

TEST(ServerVersionCompare, OrdersDottedNumbersNumerically) {
    // As text 1.10 would sort before 1.9; as numbers 9 is below 10.
    EXPECT_LT(compareVersions("1.9", "1.10"), 0);
    EXPECT_EQ(compareVersions("1.2", "1.2.0"), 0);
    EXPECT_GT(compareVersions("2", "1.99.99"), 0);
    EXPECT_LT(compareVersions("garbage", "0.0.1"), 0);  // an unreadable version counts as oldest
    EXPECT_LT(compareVersions("1..2", "1.0"), 0);
}

TEST(ServerKeyChecks, KeysHaveTheLengthsTheClientsUse) {
    EXPECT_TRUE(checkCipherKey("Ab3dEf6hIj9lMn2p"));
    EXPECT_FALSE(checkCipherKey("Ab3dEf6hIj9lMn2"));
    // Has the right 16 characters, but the dash is not accepted in a cipher key.
    EXPECT_FALSE(checkCipherKey("Ab3dEf6hIj9lMn2-"));
    EXPECT_TRUE(checkAccessKey("k3y-Acc!"));
    EXPECT_FALSE(checkAccessKey("k3y Acc!"));
    EXPECT_FALSE(checkAccessKey("k3yAcc!"));
    EXPECT_TRUE(checkDevelopmentSecret(""));
    EXPECT_FALSE(checkDevelopmentSecret("short"));
}

}  // namespace
}  // namespace server
