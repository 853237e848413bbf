/*
 * Checks the sizes and contents of the two name tables, and that a draw covers them from end to
 * end.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "rules/BotNames.h"

namespace rules {
namespace {

TEST(rules_BotNames, TablesHoldSeventyMenAndFortySevenWomen) {
    EXPECT_EQ(botMaleNames().size(), 70u);
    EXPECT_EQ(botFemaleNames().size(), 47u);
    std::set<std::string> all;
    for (const char* name : botMaleNames()) all.insert(name);
    for (const char* name : botFemaleNames()) all.insert(name);
    // 70 and 47 make 117, so a smaller set means a repeat within a table or between the two.
    EXPECT_EQ(all.size(), 117u) << "a name appears twice";
    for (const std::string& name : all) {
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 9u) << name << " would be cut on the board";
    }
}

TEST(rules_BotNames, DrawIndexesTheWholeTable) {
    int lo = -1, hi = -1;
    // Builds a fake random source that records the bounds it was asked for and returns a fixed
    // answer. Both bounds are inclusive, hence 69 for 70 names.
    auto pick = [&](int answer) {
        return [&lo, &hi, answer](int a, int b) {
            lo = a;
            hi = b;
            return answer;
        };
    };
    EXPECT_STREQ(botMaleName(pick(69)), botMaleNames()[69]);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 69);
    EXPECT_STREQ(botFemaleName(pick(0)), botFemaleNames()[0]);
    EXPECT_EQ(hi, 46);
    EXPECT_STREQ(botFemaleName(pick(46)), botFemaleNames()[46]);
}

}  // namespace
}  // namespace rules
