#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>

#include "match/MatchDriver.h"
#include "match/OnlineMatchDriver.h"

// Failures name the decision's number (found by argument lookup, so not in the unnamed
// namespace).
void PrintTo(RollEnd end, std::ostream* out) { *out << "roll end " << static_cast<int>(end); }
void PrintTo(AfterTimeOut next, std::ostream* out) {
    *out << "after time-out " << static_cast<int>(next);
}

namespace {

// The seat asked about is seat 1; this device's seat is 1 or 0.
constexpr int kAsked = 1;

struct SeatCase {
    const char* name;
    bool online;
    SeatType kind;
    bool ownSeat;
    // What the driver decides for the seat:
    bool mayRoll;
    bool hand;
    bool computer;
    bool readiesOnShown;
    RollEnd ownRollEnds;    // a roll made on this device
    RollEnd otherRollEnds;  // a roll this device did not make
    bool toast;
    bool passTurn;
    AfterTimeOut after;
    bool knowsTries;  // with its die ready
    bool celebrates;  // its win plays the fanfare here
    bool privateChat;
    bool remembered;  // the setup keeps it as this device's seat
};

std::ostream& operator<<(std::ostream& out, const SeatCase& c) { return out << c.name; }

class match_DriverSeat : public ::testing::TestWithParam<SeatCase> {
  protected:
    std::array<SeatType, 4> types{SeatType::PlaySelf, SeatType::PlaySelf, SeatType::PlaySelf,
                                  SeatType::PlaySelf};
    int localSeat = 0;
};

TEST_P(match_DriverSeat, DecidesEveryEventOfTheSeatsTurn) {
    const SeatCase& c = GetParam();
    types[kAsked] = c.kind;
    localSeat = c.ownSeat ? kAsked : 0;
    const auto driver = makeMatchDriver(c.online, {types, localSeat});
    ASSERT_EQ(driver->isOnline(), c.online);

    EXPECT_EQ(driver->mayRollFor(kAsked), c.mayRoll);
    EXPECT_EQ(driver->showsHand(kAsked), c.hand);
    EXPECT_EQ(driver->computerPlays(kAsked), c.computer);
    EXPECT_EQ(driver->readiesDieOnTurnShown(kAsked), c.readiesOnShown);
    EXPECT_EQ(driver->rollEnd(kAsked, true), c.ownRollEnds);
    EXPECT_EQ(driver->rollEnd(kAsked, false), c.otherRollEnds);
    EXPECT_EQ(driver->timeOut(kAsked).toast, c.toast);
    EXPECT_EQ(driver->timeOut(kAsked).passTurn, c.passTurn);
    EXPECT_EQ(driver->afterTimeOut(kAsked), c.after);
    EXPECT_EQ(driver->knowsTriesLeft(kAsked, true), c.knowsTries);
    EXPECT_EQ(driver->celebratesWin(kAsked), c.celebrates);
    EXPECT_EQ(driver->offersPrivateChat(kAsked), c.privateChat);
    EXPECT_EQ(driver->remembersOwnSeat(kAsked), c.remembered);
    // Nobody's empty yard is counted online before the die may roll.
    if (c.online) {
        EXPECT_FALSE(driver->knowsTriesLeft(kAsked, false));
    }
}

constexpr bool Y = true;
constexpr bool N = false;
using RE = RollEnd;
using AT = AfterTimeOut;

INSTANTIATE_TEST_SUITE_P(
    Seats, match_DriverSeat,
    ::testing::Values(
        // On one device: the own person, a friend passing the phone, the computer.
        SeatCase{"LocalOwnPerson", N, SeatType::PlaySelf, Y, Y, Y, N, N, RE::Evaluate, RE::Evaluate,
                 Y, Y, AT::PersonRolls, Y, Y, N, Y},
        // A friend's seat is a person's seat too: the setup may keep it for the next match.
        SeatCase{"LocalOtherPerson", N, SeatType::PlaySelf, N, Y, Y, N, N, RE::Evaluate,
                 RE::Evaluate, N, Y, AT::PersonRolls, Y, Y, N, Y},
        SeatCase{"LocalComputer", N, SeatType::PlayAi, N, N, N, Y, N, RE::Evaluate, RE::Evaluate, N,
                 Y, AT::ComputerRolls, Y, N, N, N},
        // Even a computer on this device's own seat (a watched match) is not a person's to roll.
        SeatCase{"LocalComputerOnOwnSeat", N, SeatType::PlayAi, Y, N, N, Y, N, RE::Evaluate,
                 RE::Evaluate, Y, Y, AT::ComputerRolls, Y, N, N, N},
        // A replay seats nobody of this device: the record's rolls come in, nobody may roll,
        // no fanfare, and the setup's own seat stays as it was.
        SeatCase{"ReplayedSeat", N, SeatType::PlayOpponent, N, N, N, N, N, RE::Evaluate,
                 RE::Evaluate, N, Y, AT::PersonRolls, Y, N, N, N},
        // Online: the own seat, a person elsewhere, a seat the server plays.
        SeatCase{"OnlineOwnSeat", Y, SeatType::PlaySelf, Y, Y, Y, N, Y, RE::SendResult,
                 RE::AwaitEcho, N, N, AT::Nothing, Y, Y, N, N},
        SeatCase{"OnlineOpponent", Y, SeatType::PlayOpponent, N, N, N, N, N, RE::AwaitEcho,
                 RE::AwaitEcho, N, N, AT::Nothing, N, N, Y, N},
        SeatCase{"OnlineServersComputer", Y, SeatType::PlayAi, N, N, N, N, N, RE::AwaitEcho,
                 RE::AwaitEcho, N, N, AT::Nothing, N, N, Y, N}),
    [](const auto& info) { return std::string(info.param.name); });

struct RoadCase {
    bool online;
    MoveRoad road;
    bool decidesTurn;
    bool tapHolds;
    bool lateChoiceTimesOut;
    bool faceAtRollEnd;
    bool pauses;
    bool forCoins;
    bool rejoins;
    bool rematchShownHere;
    LeaveRoad leave;
    // What the scene shows and whom it follows:
    bool dieReadyAtStart;
    bool firstDieAtOnce;
    bool namesFromSetup;
    bool chat;
    bool accounts;
    WinnerFrom winner;
    bool followsRoom;
};

class match_DriverRoads : public ::testing::TestWithParam<RoadCase> {};

TEST_P(match_DriverRoads, RollsAndPicksGoWhereTheMatchIsDecided) {
    const RoadCase& c = GetParam();
    std::array<SeatType, 4> types{};
    int localSeat = 0;
    const auto driver = makeMatchDriver(c.online, {types, localSeat});
    EXPECT_EQ(driver->rollRoad(), c.road);
    EXPECT_EQ(driver->pickRoad(), c.road);
    EXPECT_EQ(driver->moveDecidesTurn(), c.decidesTurn);
    EXPECT_EQ(driver->tapHoldsTimeOut(), c.tapHolds);
    EXPECT_EQ(driver->lateChoiceTimesOut(), c.lateChoiceTimesOut);
    EXPECT_EQ(driver->showsFaceAtRollEnd(), c.faceAtRollEnd);
    EXPECT_EQ(driver->pausesUnderCover(), c.pauses);
    EXPECT_EQ(driver->playsForCoins(), c.forCoins);
    EXPECT_EQ(driver->rejoinsLostConnection(), c.rejoins);
    EXPECT_EQ(driver->showsRematchTurnAtOnce(), c.rematchShownHere);
    EXPECT_EQ(driver->leaveRoad(), c.leave);
    EXPECT_EQ(driver->dieReadyAtStart(), c.dieReadyAtStart);
    EXPECT_EQ(driver->showsFirstDieAtOnce(), c.firstDieAtOnce);
    EXPECT_EQ(driver->namesSeatsFromSetup(), c.namesFromSetup);
    EXPECT_EQ(driver->offersChat(), c.chat);
    EXPECT_EQ(driver->showsAccounts(), c.accounts);
    EXPECT_EQ(driver->winnerFrom(), c.winner);
    EXPECT_EQ(driver->followsRoom(), c.followsRoom);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, match_DriverRoads,
    ::testing::Values(RoadCase{false, MoveRoad::Here, true, true, true, true, true, false, false,
                               true, LeaveRoad::StartMenu, true, true, true, false, false,
                               WinnerFrom::Setup, false},
                      RoadCase{true, MoveRoad::ThroughServer, false, false, false, false, false,
                               true, true, false, LeaveRoad::LeaveRoom, false, false, false, true,
                               true, WinnerFrom::Room, true}),
    [](const auto& info) { return std::string(info.param.online ? "Online" : "Local"); });

TEST(match_Driver, TheFirstTurnWaitsForTheComputerOnlyWhenItOpensAgainstAPerson) {
    std::array<SeatType, 4> types{SeatType::PlayAi, SeatType::PlaySelf, SeatType::None,
                                  SeatType::None};
    int localSeat = 1;
    const auto local = makeMatchDriver(false, {types, localSeat});
    EXPECT_EQ(local->firstTurn(0, true), FirstTurn::ComputerFirst);
    EXPECT_EQ(local->firstTurn(1, true), FirstTurn::Timed);
    EXPECT_EQ(local->firstTurn(0, false), FirstTurn::Timed);  // pass and play
    const auto online = makeMatchDriver(true, {types, localSeat});
    EXPECT_EQ(online->firstTurn(0, true), FirstTurn::Announced);
    EXPECT_EQ(online->firstTurn(1, false), FirstTurn::Announced);
}

TEST(match_Driver, TheRematchAsksTheRoomOnlyWhenTheFeeCanBePaid) {
    std::array<SeatType, 4> types{};
    int localSeat = 0;
    const auto local = makeMatchDriver(false, {types, localSeat});
    EXPECT_EQ(local->rematch(0, 500), Rematch::StartHere) << "a match here costs nothing";
    const auto online = makeMatchDriver(true, {types, localSeat});
    EXPECT_EQ(online->rematch(499, 500), Rematch::CannotPay);
    EXPECT_EQ(online->rematch(500, 500), Rematch::AskRoom);
    EXPECT_EQ(online->rematch(0, 0), Rematch::AskRoom);
}

struct HeadlineCase {
    const char* name;
    bool online;
    std::array<SeatType, 4> types;
    std::array<bool, 4> inPlay;
    int localSeat;
    int headline;
};

class match_DriverHeadline : public ::testing::TestWithParam<HeadlineCase> {};

TEST_P(match_DriverHeadline, SpeaksToTheOnePlayerOfThisDevice) {
    const HeadlineCase& c = GetParam();
    const auto driver = makeMatchDriver(c.online, {c.types, c.localSeat});
    EXPECT_EQ(driver->headlineSeat(c.inPlay), c.headline);
}

constexpr SeatType S = SeatType::PlaySelf;
constexpr SeatType A = SeatType::PlayAi;
constexpr SeatType O = SeatType::PlayOpponent;

INSTANTIATE_TEST_SUITE_P(
    Matches, match_DriverHeadline,
    ::testing::Values(HeadlineCase{"AgainstTheComputer", false, {A, S, A, A}, {Y, Y, Y, Y}, 1, 1},
                      HeadlineCase{"PassAndPlay", false, {S, S, A, A}, {Y, Y, Y, Y}, 0, -1},
                      // A person's seat left out of the match is nobody's headline.
                      HeadlineCase{
                          "OneFriendSeatNotInPlay", false, {S, S, A, A}, {Y, N, Y, Y}, 0, 0},
                      HeadlineCase{"OnlyComputers", false, {A, A, A, A}, {Y, Y, Y, Y}, 0, -1},
                      HeadlineCase{"Online", true, {O, O, S, O}, {Y, Y, Y, N}, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(match_Driver, ReadsTheSeatsAsTheyAreNowNotAsTheyWereWhenItWasMade) {
    // The online start and a rematch seat this device anew after the driver exists.
    std::array<SeatType, 4> types{SeatType::PlayOpponent, SeatType::PlayOpponent,
                                  SeatType::PlayOpponent, SeatType::PlayOpponent};
    int localSeat = -1;
    const auto online = makeMatchDriver(true, {types, localSeat});
    EXPECT_FALSE(online->mayRollFor(2));
    localSeat = 2;
    types[2] = SeatType::PlaySelf;
    EXPECT_TRUE(online->mayRollFor(2));
    EXPECT_EQ(online->rollEnd(2, true), RollEnd::SendResult);

    const auto local = makeMatchDriver(false, {types, localSeat});
    EXPECT_FALSE(local->computerPlays(3));
    types[3] = SeatType::PlayAi;
    EXPECT_TRUE(local->computerPlays(3));
    EXPECT_FALSE(local->computerPlays(4)) << "no seat past the fourth";
    EXPECT_FALSE(local->computerPlays(-1));
    // A rematch on this device takes the first person's seat, or keeps the one it had.
    EXPECT_EQ(local->ownSeat(3), 2);
    types[2] = SeatType::PlayAi;
    EXPECT_EQ(local->ownSeat(3), 3);
}

struct RingCase {
    double turnMs;
    double usedMs;
    float percent;
    float seconds;
    double redAfter;
};

class match_TurnRing : public ::testing::TestWithParam<RingCase> {};

TEST_P(match_TurnRing, EmptiesWhenTheRoomsTurnTimeRunsOut) {
    const RingCase& c = GetParam();
    const TurnRing ring = OnlineMatchDriver::turnRing(c.turnMs, c.usedMs);
    EXPECT_FLOAT_EQ(ring.percent, c.percent);
    EXPECT_FLOAT_EQ(ring.seconds, c.seconds);
    EXPECT_DOUBLE_EQ(ring.redAfter, c.redAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, match_TurnRing,
    ::testing::Values(RingCase{30000, 0, 100, 30, 20}, RingCase{30000, 15000, 50, 15, 5},
                      RingCase{15000, 0, 100, 15, 10}, RingCase{60000, 45000, 25, 15, 0},
                      // Late or garbled times: the ring never runs backwards or past full.
                      RingCase{15000, 20000, 0, 0, 0}, RingCase{15000, -5000, 100, 15, 10},
                      // A room without a turn time: a full ring that stays.
                      RingCase{0, 5000, 100, 0, 20}));

}  // namespace
