// Computer players that fill a lonely public table: drawn as the game draws them, seated and
// played by the server, and paid like any other match.
#include <gtest/gtest.h>

#include <deque>

#include "MatchDriver.h"
#include "rules/BotNames.h"
#include "server/game/ComputerSeats.h"
#include "server/game/Prize.h"

namespace server::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Answers given in advance; each call must ask for the range the rule names.
struct ScriptedDraws {
    struct Draw {
        int lo, hi, answer;
    };
    std::deque<Draw> draws;
    // The returned function points back at this object, which must therefore outlive every use of
    // it.
    rules::RandomBetween source() {
        return [this](int lo, int hi) {
            // Taking the front of an empty deque would be undefined, so an extra draw fails the
            // test and answers with the low end to let the code under test go on.
            if (draws.empty()) {
                ADD_FAILURE() << "an unexpected draw " << lo << ".." << hi;
                return lo;
            }
            const Draw d = draws.front();
            draws.pop_front();
            EXPECT_EQ(lo, d.lo);
            EXPECT_EQ(hi, d.hi);
            return d.answer;
        };
    }
};

TEST(ComputerSeats, NamesPicturesAndLevelsAreDrawnAsTheGameDrawsThem) {
    struct Case {
        const char* what;
        std::vector<ScriptedDraws::Draw> draws;
        std::vector<ComputerSeat> expected;
    };
    // Each row is a script of low end, high end and answer. In the first, 1 picks a woman, 3 her
    // name, 0 a drawn picture, 7 gives botProfile7.png and 4 is the level. In the last row the
    // second man draws botProfile1.png, which is taken, so only the kind of picture and its number
    // are drawn again; his name stays, and the level comes once the picture is settled.
    const Case cases[] = {
        {"a woman with a drawn picture",
         {{0, 1, 1}, {0, 46, 3}, {0, 1, 0}, {5, 11, 7}, {2, 10, 4}},
         {{rules::botFemaleNames()[3], "botProfile7.png", 4}}},
        {"a man with a photo",
         {{0, 1, 0}, {0, 69, 69}, {0, 1, 1}, {1, 3, 2}, {2, 10, 10}},
         {{rules::botMaleNames()[69], "profile2.png", 10}}},
        {"a second man whose first picture is taken draws again",
         {{0, 1, 0},
          {0, 69, 0},
          {0, 1, 0},
          {1, 4, 1},
          {2, 10, 2},
          {0, 1, 0},
          {0, 69, 1},
          {0, 1, 0},
          {1, 4, 1},
          {0, 1, 1},
          {1, 3, 1},
          {2, 10, 3}},
         {{rules::botMaleNames()[0], "botProfile1.png", 2},
          {rules::botMaleNames()[1], "profile1.png", 3}}},
    };
    for (const Case& c : cases) {
        ScriptedDraws random;
        random.draws.assign(c.draws.begin(), c.draws.end());
        const std::vector<ComputerSeat> seats =
            drawComputerSeats(static_cast<int>(c.expected.size()), random.source());
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // counter.
        ASSERT_EQ(seats.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < seats.size(); ++i) {
            EXPECT_EQ(seats[i].name, c.expected[i].name) << c.what;
            EXPECT_EQ(seats[i].picture, c.expected[i].picture) << c.what;
            EXPECT_EQ(seats[i].level, c.expected[i].level) << c.what;
        }
        // Draws left over mean that the code asked for fewer than the script holds.
        EXPECT_TRUE(random.draws.empty()) << c.what;
    }
}

// A fee found in the table pays that row's prize whatever the number of players: 100 pays 190 even
// with four. A fee of 50 has no row, so three players make 50 * 3 = 150.
TEST(Prize, TheTablesPrizeIsPaidAndAFeeWithoutATablePaysThePot) {
    const std::vector<RoomTier> rooms = {{20, 18, "T20"}, {100, 190, "T100"}};
    EXPECT_EQ(prizeFor(rooms, 20, 2), 18);
    EXPECT_EQ(prizeFor(rooms, 100, 4), 190) << "one prize for every table size";
    EXPECT_EQ(prizeFor(rooms, 50, 3), 150);
}

// Sets a wait of 10 seconds; the tests step their clock against this value.
GameSettings withComputers() {
    GameSettings s = testSettings();
    s.computerFillSeconds = 10;
    return s;
}

struct Lonely {
    ConnectionId person = 0;
    std::string id;
    std::string roomId;
    std::int64_t coins = 0;
};

// Signs one person up and sends a quick match request, which leaves them waiting at a public
// table. The balance is noted after the join and before any match starts, so later checks can
// subtract the fee of 100 from it.
Lonely aloneAtATable(Harness& h, int seats = 2) {
    Lonely l;
    l.person = h.signUp("device-alone", &l.id);
    h.sendText(l.person, "JR", quickMatchData(seats));
    l.roomId = h.must(l.person, "JR").text("_id");
    l.coins = h.store.accounts.at(l.id).figures.coins;
    return l;
}

TEST(ComputerPlayers, ALonelyTableIsFilledAfterItsWaitWithSeatsLikeAnyOther) {
    Harness h(withComputers());
    const Lonely l = aloneAtATable(h, 4);
    // Stops one millisecond short of the wait and then adds it, which pins the filling to the
    // exact moment.
    h.advance(seconds(h.settings.computerFillSeconds) - milliseconds(1));
    EXPECT_TRUE(h.to(l.person, "NU").empty());
    h.advance(milliseconds(1));
    const std::vector<Received> arrivals = h.to(l.person, "NU");
    ASSERT_EQ(arrivals.size(), 3u);
    std::set<std::string> pictures;
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        const Received& seat = arrivals[i];
        // The person has seat 1, so the three arrivals take seats 2, 3 and 4 in order.
        EXPECT_EQ(seat.number("sno"), static_cast<double>(i + 2));
        EXPECT_EQ(seat.number("lock"), 1);
        EXPECT_EQ(seat.number("bot"), 1);
        EXPECT_FALSE(seat.text("un").empty());
        EXPECT_EQ(seat.text("id").size(), 24u);
        EXPECT_GE(seat.number("lvl"), 2);
        EXPECT_LE(seat.number("lvl"), 10);
        pictures.insert(seat.text("pic"));
    }
    EXPECT_EQ(pictures.size(), 3u) << "no two seats share a picture";
    EXPECT_EQ(h.must(l.person, "CRP").object().at("changedProperty").serialize(), R"({"m":"9"})");

    // The player's own start, as the device of seat 1 sends it after the pot.
    h.sendText(l.person, "STARTGAME", roomData(l.roomId, R"("isUser":"false","sf":"1")"));
    EXPECT_FALSE(h.must(l.person, "STARTGAME").err);
    const AccountFigures& f = h.store.accounts.at(l.id).figures;
    EXPECT_EQ(f.coins, l.coins - 100) << "only the person pays a fee";
    EXPECT_EQ(f.playerMatch4, 1);
    ASSERT_EQ(h.store.pots.size(), 1u);
    // The computer seats are not listed as payers, although they play in the match.
    EXPECT_EQ(h.store.pots.begin()->second.players, std::vector<std::string>{l.id});

    // A newcomer finds no place at the filled table.
    const ConnectionId late = h.signUp("device-late");
    h.sendText(late, "JR", quickMatchData(4));
    EXPECT_NE(h.must(late, "JR").text("_id"), l.roomId);
}

TEST(ComputerPlayers, APlayerArrivingDuringTheWaitEndsIt) {
    Harness h(withComputers());
    const Lonely l = aloneAtATable(h);
    // Half of the ten seconds have passed when the second player joins.
    h.advance(seconds(5));
    const ConnectionId other = h.signUp("device-other");
    h.sendText(other, "JR", quickMatchData(2));
    ASSERT_EQ(h.must(other, "JR").text("_id"), l.roomId);
    // Drops what the join itself sent, so any NU seen below would come from a computer seat.
    h.clear();
    // Twenty more seconds go well past the first deadline, and also past a wait counted anew from
    // the join.
    h.advance(seconds(h.settings.computerFillSeconds * 2));
    EXPECT_TRUE(h.to(l.person, "NU").empty());
    EXPECT_TRUE(h.to(other, "NU").empty());
}

TEST(ComputerPlayers, AComputerMatchClaimedByTheDeviceMovesNoCoins) {
    Harness h(withComputers());
    const Lonely l = aloneAtATable(h);
    // What the devices once sent for a match they played themselves: the call for computer
    // players, the fee and a win of the whole table.
    h.sendText(l.person, "CRP", roomData(l.roomId, R"("property":{"m":"9"})"));
    // Each claim must be answered without an error, yet the figures checked at the end show that
    // its win and coins were not taken over.
    const auto claim = [&](const std::string& fields) {
        h.sendText(l.person, "UUI", R"({"fields":)" + fields + "}");
        EXPECT_FALSE(h.must(l.person, "UUI").err);
    };
    claim(R"({"coins":)" + std::to_string(l.coins - 100) +
          R"(,"player_match_2":1,"total_match":1})");
    // Long enough for the wait to end and for the server to start its own match, which accounts
    // for the one fee and the one match counted below.
    h.advance(seconds(300));
    claim(R"({"coins":)" + std::to_string(l.coins + 100) +
          R"(,"level":1,"total_win":1,"xp_points":10})");
    const AccountFigures& f = h.store.accounts.at(l.id).figures;
    EXPECT_EQ(f.totalWin, 0);
    // The server's own match against its computer players started meanwhile and took the fee.
    EXPECT_EQ(f.coins, l.coins - 100);
    EXPECT_EQ(f.totalMatch, 1);
}

// The computer seat's echoes as a device applies them to its board; false when the server
// sent something else.
bool applyComputerEcho(const Received& pt, rules::MatchState& board, int& number) {
    // Seats are numbered from 1 in the echo and from 0 on the board.
    const int seat = static_cast<int>(pt.number("cturn")) - 1;
    const int next = static_cast<int>(pt.number("nturn")) - 1;
    picojson::value ms;
    // The parser returns its error text, so an empty string means success.
    if (!picojson::parse(ms, pt.text("ms")).empty() || !ms.is<picojson::object>()) return false;
    if (ms.contains("TP")) {
        // A move echo does not carry the number rolled; it uses the one kept from the roll echo
        // before it, which is why the caller holds that number between calls.
        rules::applyMove(board.positions, seat, std::stoi(ms.get("TP").get<std::string>()), number);
        rules::applyTurnAnnouncement(board, seat, next);
    } else if (ms.contains("rx")) {
        number = std::stoi(ms.get("rnd").get<std::string>());
        const rules::RollEvaluation evaluation = rules::evaluateRollOnline(board, number);
        // With exactly one dot able to move, the roll also makes the move, so it is applied here
        // without waiting for a move echo. This must come before the turn passes on.
        if (evaluation.movable.count == 1)
            rules::applyMove(board.positions, seat, evaluation.movable.dots[0], number);
        rules::applyTurnAnnouncement(board, seat, next);
    }
    return true;
}

// The person plays its seat as a device would and the test watches the computer seat's
// echoes; the seat that brought every dot home, or -1.
int playAgainstTheComputer(Harness& h, Table& t, int* computerSteps) {
    int computerNumber = 0;
    for (int step = 0; step < 100000; ++step) {
        const int winner = rules::winnerOf(t.board);
        if (winner >= 0) return winner;
        if (t.board.turn == 0) {
            if (!playOneRoll(h, t)) return -1;
            continue;
        }
        // Removes the echoes of earlier steps; otherwise the wait below would end at once on an
        // old one.
        h.clear();
        int waited = 0;
        while (h.to(t.connections[0], "PT").empty() && waited < 10000) {
            // Small steps let the test stop soon after the first echo, before a second could join
            // it, and measure the pause to within 50 ms.
            h.advance(milliseconds(50));
            waited += 50;
        }
        // A person's pause at the least: never sooner than the devices' die has rolled.
        EXPECT_GE(waited, 700);
        const std::vector<Received> echoes = h.to(t.connections[0], "PT");
        EXPECT_EQ(echoes.size(), 1u) << "one step of the computer seat at a time";
        // The expectation above does not stop the run, so this return guards the access to the
        // first echo. Seat 2 is the computer's.
        if (echoes.size() != 1 || echoes[0].number("cturn") != 2) return -1;
        if (!applyComputerEcho(echoes[0], t.board, computerNumber)) return -1;
        ++*computerSteps;
    }
    return -1;
}

TEST(ComputerPlayers, TheRefereePlaysTheComputerSeatWithPausesPaysTheWinnerAndPlaysAgain) {
    Harness h(withComputers());
    const Lonely l = aloneAtATable(h);
    h.advance(seconds(h.settings.computerFillSeconds));
    ASSERT_EQ(h.to(l.person, "NU").size(), 1u);
    // Nobody sends a start: the server starts the match itself a moment later.
    h.advance(seconds(5));
    ASSERT_TRUE(h.last(l.person, "GS").has_value());
    h.advance(seconds(h.settings.timeToStartSeconds));

    Table t;
    // The computer seat has no connection, so 0 only fills its place; the loop plays a roll
    // through this table only on the person's turn.
    t.connections = {l.person, 0};
    t.ids = {l.id, h.must(l.person, "NU").text("id")};
    t.roomId = l.roomId;
    // Seats 0 and 1 are taken, as at the server's table of two.
    t.board = rules::newMatch({true, true, false, false});
    int computerSteps = 0;
    const int winner = playAgainstTheComputer(h, t, &computerSteps);
    ASSERT_GE(winner, 0);
    EXPECT_GT(computerSteps, 10);
    const AccountFigures& f = h.store.accounts.at(l.id).figures;
    // The dice decide who wins, so both outcomes are accepted and each has its own sums: a win
    // ends 90 above the noted balance, a loss 100 below it.
    if (winner == 0) {
        EXPECT_EQ(f.coins, l.coins - 100 + 190) << "the table's prize";
        EXPECT_EQ(f.totalWin, 1);
    } else {
        EXPECT_EQ(f.coins, l.coins - 100);
        EXPECT_EQ(f.totalLose, 1);
    }
    EXPECT_FALSE(h.store.pots.begin()->second.open);

    // The rematch: the person asks, the computer player asks too, and it starts with the fee.
    h.clear();
    h.sendText(
        l.person, "SENDOPER",
        roomData(l.roomId, R"("type":"NORMAL","receiverId":"","oper":"Reply","msg":"true")"));
    const std::vector<Received> replies = h.to(l.person, "SENDOPER");
    // The first reply is the person's own message coming back, the second is the computer
    // player's.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1].text("senderId"), t.ids[1]);
    EXPECT_EQ(replies[1].text("msg"), "true");
    // Copied by value, because the reference above shows the account as it changes and the rematch
    // is about to take a fee.
    const std::int64_t coins = f.coins;
    h.advance(seconds(5));
    ASSERT_TRUE(h.last(l.person, "GS").has_value());
    EXPECT_EQ(h.store.accounts.at(l.id).figures.coins, coins - 100);
    EXPECT_EQ(h.store.accounts.at(l.id).figures.totalMatch, 2);
}

TEST(ComputerPlayers, APlayerLeavingTheComputersLeavesThePotToTheHouseAndTheRoomCloses) {
    Harness h(withComputers());
    // With three seats two computer players remain after the person leaves, and the match must end
    // all the same.
    const Lonely l = aloneAtATable(h, 3);
    // Fifteen seconds cover the wait of ten and the moment before the server starts the match; the
    // next step runs out the countdown.
    h.advance(seconds(h.settings.computerFillSeconds + 5));
    h.advance(seconds(h.settings.timeToStartSeconds));
    ASSERT_EQ(h.store.pots.size(), 1u);
    h.sendText(l.person, "RU", roomData(l.roomId));
    EXPECT_EQ(h.must(l.person, "RU").number("sno"), 1);
    // The pot is closed although the person gets nothing back from it.
    EXPECT_FALSE(h.store.pots.begin()->second.open);
    const AccountFigures& f = h.store.accounts.at(l.id).figures;
    EXPECT_EQ(f.coins, l.coins - 100);
    EXPECT_EQ(f.totalLose, 1);
    EXPECT_EQ(h.service->counters().matchesRunning, 0u);
    // Nothing goes on in the empty room.
    h.clear();
    // Two minutes without an event show that the remaining seats are not played on.
    h.advance(seconds(120));
    EXPECT_TRUE(h.to(l.person).empty());
}

}  // namespace
}  // namespace server::testing
