/*
 * Checks how the moves of a match record become the timed steps of a replay and how those steps
 * are paced. The tests write moves as JSON, the helpers wrap them in a two-seat record and parse
 * it, and ReplayFeed::fromRecord turns the result into a feed or an error text. A feed is worked
 * through by asking for the wait and then calling stepTaken, which moves it on to the next step.
 */
#include <gtest/gtest.h>

#include <string>

#include "match/ReplayFeed.h"

namespace {

online::MatchRecord recordOf(const std::string& text) {
    auto record = online::readMatchRecord(text);
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function that returns a record.
    EXPECT_TRUE(record) << record.error();
    return *record;
}

std::string moves(const std::string& list) {
    return R"({"seats":[{"sno":1,"name":"A"},{"sno":2,"name":"B"}],"moves":[)" + list + "]}";
}

TEST(ReplayFeed, TakesTheRollsChoicesTimeOutsAndLeaversInOrder) {
    // Five moves give four steps: the message at 1500 repeats the roll with "rx" but has no "x"
    // and "y", and adds none. Seats count from 0, so sno 1 is seat 0, and 34000 ms becomes 34.0 s.
    const auto feed = ReplayFeed::fromRecord(recordOf(
        moves(R"({"at":1000,"sno":1,"ms":"{\"rnd\":\"6\",\"uno\":\"0\",\"x\":\"1\",\"y\":\"2\"}"},)"
              R"({"at":1500,"sno":1,"ms":"{\"rnd\":\"6\",\"rx\":\"2.012\"}"},)"
              R"({"at":4000,"sno":1,"ms":"{\"TP\":\"3\"}"},)"
              R"({"at":34000,"sno":2,"event":"timeout"},)"
              R"({"at":36000,"sno":2,"event":"left"})")));
    ASSERT_TRUE(feed) << feed.error();
    using Kind = ReplayFeed::Kind;
    const std::vector<std::tuple<Kind, int, int, double>> expected = {{Kind::Roll, 0, 6, 1.0},
                                                                      {Kind::Pick, 0, 3, 4.0},
                                                                      {Kind::TimeOut, 1, 0, 34.0},
                                                                      {Kind::Left, 1, 0, 36.0}};
    // Stops here on a wrong count, since the loop indexes steps() by the expected size.
    ASSERT_EQ(feed->steps().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ReplayFeed::Step& step = feed->steps()[i];
        EXPECT_EQ(step.kind, std::get<0>(expected[i])) << i;
        EXPECT_EQ(step.seat, std::get<1>(expected[i])) << i;
        EXPECT_EQ(step.value, std::get<2>(expected[i])) << i;
        EXPECT_DOUBLE_EQ(step.atSeconds, std::get<3>(expected[i])) << i;
    }
    // No seed in this record: the check says so rather than passing it.
    EXPECT_EQ(feed->verdict(), "Dice did not match: the record lacks its seeds or moves");
}

TEST(ReplayFeed, WaitsAsPlayedDividedByTheSpeed) {
    auto feed = ReplayFeed::fromRecord(recordOf(moves(
        R"({"at":8000,"sno":1,"ms":"{\"TP\":\"0\"}"},{"at":10000,"sno":2,"ms":"{\"TP\":\"1\"}"})")));
    ASSERT_TRUE(feed) << feed.error();
    EXPECT_DOUBLE_EQ(feed->waitBeforeNext(), 8.0);
    feed->setSpeed(4);
    EXPECT_DOUBLE_EQ(feed->waitBeforeNext(), 2.0);
    feed->stepTaken();
    // The wait runs from the step just taken: 10000 - 8000 ms is 2 s, and a quarter of that at
    // speed 4 is 0.5.
    EXPECT_DOUBLE_EQ(feed->waitBeforeNext(), 0.5);
    feed->setSpeed(3);  // not offered: the speed stays
    EXPECT_EQ(feed->speed(), 4);
    feed->stepTaken();
    EXPECT_TRUE(feed->done());
}

TEST(ReplayFeed, RefusesMovesItCannotPlay) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"at":1,"sno":1,"ms":"not json"})", "a move of the match record cannot be read"},
        {R"({"at":1,"sno":1,"ms":"{\"rnd\":\"7\",\"x\":\"1\"}"})",
         "a roll of the match record is not 1 to 6"},
        {R"({"at":1,"sno":1,"ms":"{\"TP\":\"4\"}"})", "a move of the match record picks no dot"},
    };
    for (const auto& [move, why] : cases) {
        const auto feed = ReplayFeed::fromRecord(recordOf(moves(move)));
        ASSERT_FALSE(feed) << move;
        EXPECT_EQ(feed.error(), why) << move;
    }
}

}  // namespace
