/*
 * Feeds match record texts to online::readMatchRecord and checks the seats, moves and result it
 * returns, or the reason it gives for refusing. Records count seats from 1 and the reader from 0,
 * so each expected seat is one less than the sno in the text. The last test takes its text from a
 * DiceWitness, which ties the writer of such records to their reader.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/DiceWitness.h"
#include "online/MatchRecordReader.h"

namespace {

TEST(MatchRecordReader, ReadsSeatsMovesAndResult) {
    const std::string text =
        R"({"matchId":"m1","finishedAt":1798900000,"winner":3,"pot":300,"payout":270,)"
        R"("seats":[{"sno":3,"name":"Meera","computer":1},{"sno":1,"name":"Asha","computer":0},)"
        R"({"sno":9,"name":"nobody"}],)"
        R"("moves":[{"at":2500,"sno":1,"ms":"{\"TP\":\"2\"}"},{"at":3000,"sno":3,"event":"left"}]})";
    const auto record = online::readMatchRecord(text);
    ASSERT_TRUE(record) << record.error();
    ASSERT_EQ(record->seats.size(), 2u);  // seat 9 is none
    // Seats come out by number and not in the order of the text, where Meera's seat 3 stands
    // before Asha's seat 1.
    EXPECT_EQ(record->seats[0].name, "Asha");
    EXPECT_EQ(record->seats[1].seat, 2);
    EXPECT_TRUE(record->seats[1].computer);
    EXPECT_EQ(record->winner, 2);
    EXPECT_EQ(record->finishedAt, 1798900000);
    ASSERT_EQ(record->moves.size(), 2u);
    // The move is JSON held in a JSON string; reading it takes off one layer of escapes and leaves
    // the inner text unparsed.
    EXPECT_EQ(record->moves[0].moveText, R"({"TP":"2"})");
    EXPECT_EQ(record->moves[1].event, "left");
    EXPECT_EQ(record->moves[1].atMs, 3000);
    EXPECT_EQ(record->text, text);
}

// Without a seats list, each distinct sno among the moves becomes one seat: 2, 4 and 2 again give
// seats 1 and 3.
TEST(MatchRecordReader, AnOlderDeviceRecordTakesItsSeatsFromTheMoves) {
    const auto record = online::readMatchRecord(
        R"({"moves":[{"at":1,"sno":2,"ms":"{}"},{"at":2,"sno":4,"ms":"{}"},{"at":3,"sno":2,"ms":"{}"}]})");
    ASSERT_TRUE(record) << record.error();
    ASSERT_EQ(record->seats.size(), 2u);
    EXPECT_EQ(record->seats[0].seat, 1);
    EXPECT_EQ(record->seats[1].seat, 3);
    EXPECT_EQ(record->seats[0].name, "");
    // No winner is -1, because 0 is the first seat.
    EXPECT_EQ(record->winner, -1);
    EXPECT_EQ(record->finishedAt, 0);
}

TEST(MatchRecordReader, RefusesWhatCannotBeWatched) {
    // A sno has to be a number from 1 up, so both 0 and the string "1" are refused. The last
    // record is sound move by move, but its one mover makes only one seat.
    const std::pair<const char*, const char*> cases[] = {
        {"", "the match record is not a JSON object"},
        {"[1,2]", "the match record is not a JSON object"},
        {R"({"moves":{}})", "the match record has no moves"},
        {R"({"moves":[{"at":1,"sno":0,"ms":"{}"}]})", "a move of the match record names no seat"},
        {R"({"moves":[{"at":1,"sno":"1","ms":"{}"}]})", "a move of the match record names no seat"},
        {R"({"moves":[{"at":1,"sno":1,"ms":"{}"}]})", "the match record has fewer than two seats"},
    };
    for (const auto& [text, why] : cases) {
        const auto record = online::readMatchRecord(text);
        ASSERT_FALSE(record) << text;
        EXPECT_EQ(record.error(), why) << text;
    }
}

TEST(MatchRecordReader, TheDeviceRecordNamesItsSeats) {
    online::DiceWitness witness;
    witness.begin("00112233445566778899aabb", std::string(64, '0'), 0);
    // Given before the reveal, with seats counted from 1 as in the record.
    witness.seated({{1, "Asha", false}, {3, "Bot Kabir", true}});
    rapidjson::Document end;
    end.Parse(R"({"matchId":"00112233445566778899aabb","winner":3,"seed":"","seeds":[]})");
    // Only that a verdict came is checked here, which needs the same match id as in begin; whether
    // the dice verify does not matter to the reader.
    ASSERT_TRUE(witness.reveal(end, 10).has_value());
    const auto record = online::readMatchRecord(witness.record());
    ASSERT_TRUE(record) << record.error();
    ASSERT_EQ(record->seats.size(), 2u);
    EXPECT_EQ(record->seats[1].name, "Bot Kabir");
    EXPECT_TRUE(record->seats[1].computer);
    EXPECT_EQ(record->winner, 2);
    // The end data names no finishing time, so this one was supplied on the device.
    EXPECT_GT(record->finishedAt, 0);
}

}  // namespace
