/*
 * Checks how chip amounts are written out, in a short form and a full form, from a table of
 * expected strings and a few negative amounts.
 */
#include <gtest/gtest.h>

#include "app/ChipsFormat.h"

namespace {

struct Case {
    int amount;
    const char* shortForm;
    const char* fullForm;
};

// The short form cuts extra decimals instead of rounding: 129999 / 100000 is 1.29999 and shows as
// 1.29.
const Case kCases[] = {
    {0, "0", "0"},
    {999, "999", "999"},
    {1000, "1,000", "1,000"},
    {99999, "99,999", "99,999"},
    {100000, "1.00 L", "1,00,000"},
    {129999, "1.29 L", "1,29,999"},
    {2500000, "25.00 L", "25,00,000"},
    {10000000, "1.00 Cr", "1,00,00,000"},
    {123456789, "12.34 Cr", "12,34,56,789"},
    {1234567890, "12.34 Cr", "12,34,56,7890"},
};

TEST(ChipsFormat, ShortAndFullFormsFollowIndianGrouping) {
    for (const Case& c : kCases) {
        EXPECT_EQ(getChipsFormat(false, c.amount), c.shortForm) << c.amount;
        EXPECT_EQ(getChipsFormat(true, c.amount), c.fullForm) << c.amount;
    }
}

TEST(ChipsFormat, NegativeAmountCountsTheMinusAsADigit) {
    EXPECT_EQ(getChipsFormat(false, -999), "-,999");
    EXPECT_EQ(getChipsFormat(false, -99), "-99");
}

}  // namespace
