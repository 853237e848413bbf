/*
 * Checks that seat types and their text names convert both ways, with exact matching and a
 * printable form for the type that has no name.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/SeatType.h"

namespace {

TEST(SeatTypeNames, EveryTypeReadsBackFromItsName) {
    const std::pair<SeatType, const char*> cases[] = {{SeatType::PlaySelf, "PLAY_SELF"},
                                                      {SeatType::PlayAi, "PLAY_AI"},
                                                      {SeatType::PlayOpponent, "PLAY_OPPONENT"}};
    for (const auto& [type, name] : cases) {
        EXPECT_EQ(seatTypeName(type), name);
        EXPECT_EQ(seatTypeFromName(name), type) << name;
    }
}

TEST(SeatTypeNames, UnknownTextIsNoSeatType) {
    EXPECT_EQ(seatTypeName(SeatType::None), "");
    // Matching is exact: lower case, a trailing space or a bare prefix gives no value.
    for (const char* text : {"", "play_ai", "PLAY_AI ", "ai", "PLAY_"})
        EXPECT_EQ(seatTypeFromName(text), std::nullopt) << '"' << text << '"';
}

TEST(SeatTypeNames, PrintsItsName) {
    std::ostringstream out;
    // None has an empty name, yet streaming it prints readable words.
    out << SeatType::PlayAi << ' ' << SeatType::None;
    EXPECT_EQ(out.str(), "PLAY_AI no seat type");
}

}  // namespace
