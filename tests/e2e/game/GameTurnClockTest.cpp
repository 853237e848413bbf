#include <gtest/gtest.h>

#include <string>

#include "GameE2e.h"

namespace {

using namespace std::chrono_literals;
using namespace game::e2e;

// Turns of 10 s, so that a turn the server has to end itself is short; a whole turn of a
// player who moves still fits with room to spare. The game asks for 30 s, which this server
// does not offer, so it gets its default.
class e2e_gameTurnClock : public GameTest {
  protected:
    e2e_gameTurnClock() : GameTest(R"("turn_ms_max": 10000, "turn_ms_default": 10000)") {}
};

// One device's move requests are lost for its first turns: no echo ever comes, the server's
// clock ends those turns, and once its requests go through again the match plays on to one
// result on both devices.
TEST_F(e2e_gameTurnClock, ADeviceWhoseMovesNeverArriveLosesItsTurnsAndBothPlayOnAlike) {
    GameProcess& lost = game("lost");
    GameProcess& steady = game("steady");
    ASSERT_TRUE(lost.start(runningMatch() + "drop-moves 25\nautoplay 1500\n" +
                           recordMatch(lost, "result.txt") + awaitScript(lost, "leave.txt")));
    ASSERT_TRUE(steady.start(runningMatch() + "autoplay 1500\n" +
                             recordMatch(steady, "result.txt") + awaitScript(steady, "leave.txt")));
    const std::string one = awaitFileWithin(lost, "result.txt", 1700s);
    const std::string two = awaitFileWithin(steady, "result.txt", 1700s);
    ASSERT_FALSE(one.empty()) << lost.output();
    ASSERT_FALSE(two.empty()) << steady.output();
    // The hook did lose moves: the lost device rolled while it was on.
    EXPECT_NE(lost.output().find("sendMoveMessage dropped"), std::string::npos);
    EXPECT_EQ(sharedPart(one), sharedPart(two));
    const std::string winner = recordValue(one, "winner");
    ASSERT_TRUE(winner == "0" || winner == "1") << one;
    EXPECT_EQ(recordValue(one, "seat " + winner), "in 58 58 58 58") << one;
    for (GameProcess* player : {&lost, &steady}) handScript(*player, "leave.txt", "");
    for (GameProcess* player : {&lost, &steady}) expectEnded(*player, 120s);
}

}  // namespace
