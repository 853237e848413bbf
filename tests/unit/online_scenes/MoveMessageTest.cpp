/*
 * Checks the text form of a move message, a flat JSON object whose members are strings. Fields are
 * written to text and read back, texts that are no such object are refused, and number() turns a
 * field into an integer.
 */
#include <gtest/gtest.h>

#include "match/MoveMessage.h"

namespace {

TEST(online_scenesMoveMessage, WrittenCompactWithMembersInAlphabeticalOrder) {
    // The fields are given out of order on purpose: y, x, uno, rnd must come out as rnd, uno, x,
    // y.
    EXPECT_EQ(
        movemessage::write({{"y", "2.000000"}, {"x", "1.500000"}, {"uno", "3"}, {"rnd", "6"}}),
        R"({"rnd":"6","uno":"3","x":"1.500000","y":"2.000000"})");
    EXPECT_EQ(movemessage::write({{"TP", "2"}}), R"({"TP":"2"})");
}

TEST(online_scenesMoveMessage, ReadsBackWhatItWrites) {
    const movemessage::Fields roll{{"rnd", "4"}, {"rx", "2.012"}};
    EXPECT_EQ(movemessage::read(movemessage::write(roll)), roll);
}

struct ReadCase {
    const char* text;
    bool valid;
};

class online_scenesMoveMessageRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(online_scenesMoveMessageRead, RefusesWhatIsNotAFlatObject) {
    EXPECT_EQ(movemessage::read(GetParam().text).has_value(), GetParam().valid) << GetParam().text;
}

// A member that is not a string does not make a text invalid, as {"TP":1,"rnd":"3"} shows, but one
// nested dozens of arrays deep does.
INSTANTIATE_TEST_SUITE_P(
    Texts, online_scenesMoveMessageRead,
    ::testing::Values(
        ReadCase{R"({"TP":"1"})", true}, ReadCase{R"( { "TP" : "1" } )", true},
        ReadCase{"{}", true}, ReadCase{R"({"TP":1,"rnd":"3"})", true}, ReadCase{"", false},
        ReadCase{R"({"TP":"1")", false}, ReadCase{R"({"TP":"1"} x)", false},
        ReadCase{R"(["TP"])", false},
        ReadCase{
            R"({"a":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})",
            false}));

TEST(online_scenesMoveMessage, NumbersAreReadAsDecimalPrefixes) {
    // Reading stops at the first character that is no digit, so "12abc" gives 12. Empty,
    // non-numeric and missing fields give 0, so 0 alone does not show that a field was there.
    const auto fields = movemessage::read(R"({"rnd":"5","TP":"12abc","x":"-3","y":"","z":"q"})");
    ASSERT_TRUE(fields);
    EXPECT_EQ(movemessage::number(*fields, "rnd"), 5);
    EXPECT_EQ(movemessage::number(*fields, "TP"), 12);
    EXPECT_EQ(movemessage::number(*fields, "x"), -3);
    EXPECT_EQ(movemessage::number(*fields, "y"), 0);
    EXPECT_EQ(movemessage::number(*fields, "z"), 0);
    EXPECT_EQ(movemessage::number(*fields, "missing"), 0);
    // Non-string members are skipped, not read as numbers.
    const auto skipped = movemessage::read(R"({"TP":1})");
    ASSERT_TRUE(skipped);
    EXPECT_FALSE(movemessage::has(*skipped, "TP"));
}

}  // namespace
