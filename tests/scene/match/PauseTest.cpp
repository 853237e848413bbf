// A match on this device holds still under the quit question, a profile card and the chat
// panel; a room with computer players, which plays as an online room does, runs on.
#include <functional>

#include "MatchSceneFixture.h"
#include "app/GameController.h"
#include "match/MatchArt.h"
#include "rules/BoardGeometry.h"

namespace {

constexpr int Y = rules::kYard;
// The ring's colour from 20 s of a turn onwards.
constexpr engine::Color3B kRed{255, 0, 0};

// Counts whatever action runs on the die's node as a roll, so it turns false only once the last of
// them has ended.
bool rolling(const Player& player) { return player.dice->getNumberOfRunningActions() > 0; }

// The person sits in seat 0 and the computer in seat 1. Seats 2 and 3 have types too but take no
// part, because inPlay is false for them.
MatchSetup personAgainstComputer() {
    MatchSetup setup;
    setup.types = {SeatType::PlaySelf, SeatType::PlayAi, SeatType::PlayAi, SeatType::PlayAi};
    setup.inPlay = {true, true, false, false};
    setup.playWith = "AI";
    return setup;
}

// What a person can see of the turn: whose it is, the ring, the die, the dots and their hints.
struct Snapshot {
    int turn;
    float ring;
    engine::Color3B ringColour;
    GamePlay::DiceState diceState;
    bool rolling;
    bool awaitingChoice;
    std::array<std::array<int, 4>, 4> positions;
    // Drawn points and hints cover the seat to move only, whereas positions hold all four seats.
    std::array<engine::Vec2, 4> dotPoints;
    std::array<bool, 4> hints;
};

// The tests share one pattern: take a snapshot, open an overlay, let far more time pass than the
// turn has left, compare, close the overlay, then check that what was pending happens after
// exactly the time that remained.
class matchPause : public MatchSceneTest {
  protected:
    Snapshot snapshot() const {
        const int t = turn();
        // Filled by position, so the order here must follow the fields of Snapshot. The two empty
        // braces are dotPoints and hints, which the loop sets.
        Snapshot s{t,
                   game().timerRings[t]->getPercentage(),
                   game().timerRings[t]->getColor(),
                   game().diceState,
                   rolling(seat(t)),
                   game().awaitingChoice,
                   game().match.positions,
                   {},
                   {}};
        for (int dot = 0; dot < 4; ++dot) {
            s.dotPoints[dot] = seat(t).dots[dot].sprite->getPosition();
            s.hints[dot] = hintShown(t, dot);
        }
        return s;
    }

    // Uses EXPECT throughout so that one run reports every difference. The ring and the drawn
    // points are compared with a tolerance, the rest exactly.
    static void expectSame(const Snapshot& after, const Snapshot& before) {
        EXPECT_EQ(after.turn, before.turn);
        EXPECT_FLOAT_EQ(after.ring, before.ring);
        EXPECT_EQ(after.ringColour, before.ringColour);
        EXPECT_EQ(after.diceState, before.diceState);
        EXPECT_EQ(after.rolling, before.rolling);
        EXPECT_EQ(after.awaitingChoice, before.awaitingChoice);
        EXPECT_EQ(after.positions, before.positions);
        for (int dot = 0; dot < 4; ++dot) {
            EXPECT_TRUE(near(after.dotPoints[dot], before.dotPoints[dot])) << "dot " << dot;
            EXPECT_EQ(after.hints[dot], before.hints[dot]) << "dot " << dot;
        }
    }

    // A failed ASSERT in a helper leaves only the helper; the calling test carries on after it.
    void openQuitQuestion() {
        ASSERT_TRUE(automation.tapNode("hudHome"));
        ASSERT_EQ(game().gameState, GamePlay::MatchState::QuitQuestion);
    }
    void closeQuitQuestion() {
        ASSERT_TRUE(automation.tapNode("quitNo"));
        ASSERT_EQ(game().gameState, GamePlay::MatchState::Playing);
    }
};

}  // namespace

// The question opens 12 s into a turn of 30 s and stays for 60 s, so a timer that kept running
// would have passed the turn on. Each later check comes in a pair, one frame before the change and
// on it: 12 + 8 = 20 s for red, and 10 s more for the end.
TEST_F(matchPause, TheQuitQuestionHeldAMinuteLeavesThePersonsTurnAndRingWhereTheyWere) {
    openMatch(personAgainstComputer());
    advance(12);
    const Snapshot before = snapshot();
    openQuitQuestion();
    advance(60);
    expectSame(snapshot(), before);
    EXPECT_TRUE(toasts.empty());
    closeQuitQuestion();

    // The turn has the 18 s it had left, to the frame: red at 20 s of the turn, out at 30 s.
    advance(8 - kFrame);
    EXPECT_NE(game().timerRings[0]->getColor(), kRed);
    advance(kFrame);
    EXPECT_EQ(game().timerRings[0]->getColor(), kRed);
    advance(10 - kFrame);
    EXPECT_EQ(turn(), 0);
    advance(kFrame);
    EXPECT_EQ(turn(), 1);
    EXPECT_EQ(toasts, (std::vector<std::string>{"You ran out of time"}));
}

// With all dots in the yard a 6 may bring out any of the four, so the match waits for a pick. Dot
// 2 is tapped to show that the open choice survived, and the turn stays with seat 0 after the six.
TEST_F(matchPause, ASixRolledBeforeTheQuestionIsStillThereToPlayAfterIt) {
    openMatch(personAgainstComputer());
    rollAndEvaluate(6);
    ASSERT_TRUE(game().awaitingChoice);
    const Snapshot before = snapshot();
    openQuitQuestion();
    advance(60);  // twice the turn's time
    expectSame(snapshot(), before);
    closeQuitQuestion();
    ASSERT_TRUE(tapDot(0, 2));
    EXPECT_EQ(seat(0).dots[2].pos, rules::startSquare(0));
    EXPECT_EQ(turn(), 0);
}

// Covers two separate waits of the computer. Its roll comes 1.35 s after the turn is shown, of
// which 1.0 s is spent before the question, leaving 0.35 s. Its pick comes 1.5 s after the hints,
// of which 0.5 s is spent, leaving 1.0 s.
TEST_F(matchPause, TheComputerWaitsUnderTheQuestionAndGoesOnAtItsOwnTimes) {
    openMatch(personAgainstComputer());
    place(0, {30, Y, Y, Y});
    place(1, {18, 30, Y, Y});
    rollAndEvaluate(2);  // the person's dot walks; the computer's turn is shown 0.64 s on
    advance(0.64 + 1.0);
    ASSERT_EQ(turn(), 1);
    ASSERT_FALSE(rolling(seat(1)));

    // 0.35 s before the computer's roll.
    const Snapshot beforeRoll = snapshot();
    openQuitQuestion();
    advance(60);
    expectSame(snapshot(), beforeRoll);
    closeQuitQuestion();
    advance(0.35 - kFrame);
    EXPECT_FALSE(rolling(seat(1)));
    // Seeded only now, right before the frame in which the die draws, so that no other draw can
    // use up the number.
    forceNextDraw(3);
    advance(kFrame);
    ASSERT_TRUE(rolling(seat(1)));

    // Mid-pick: the hints are up and the pick comes 1.5 s after they did.
    for (int frame = 0; frame < 120 && !game().awaitingChoice; ++frame) advance(kFrame);
    // The loop above gives the roll up to 120 frames, or 2 s, to end in a choice; this catches the
    // case where it never did.
    ASSERT_TRUE(game().awaitingChoice);
    advance(0.5);
    const Snapshot beforePick = snapshot();
    openQuitQuestion();
    advance(60);
    expectSame(snapshot(), beforePick);
    closeQuitQuestion();
    advance(1.0 - kFrame);
    EXPECT_EQ(seat(1).dots[0].pos, 18);
    advance(kFrame);
    // 18 + 3 = 21, the safe square the computer prefers over moving its dot on 30.
    EXPECT_EQ(seat(1).dots[0].pos, 21);
}

// The snapshot falls while the dot is between squares, so comparing its drawn point would show
// even a small drift under the question. Afterwards the walk must end at 10 + 5 = 15, both in the
// stored position and on screen, and only then is the turn handed over.
TEST_F(matchPause, AWalkStopsMidStepAndFinishesAfterwards) {
    MatchSetup setup;
    setup.names = {"Asha", "Ravi", "", ""};
    setup.inPlay = {true, true, false, false};
    openMatch(setup);
    place(0, {10, Y, Y, Y});
    rollAndEvaluate(5);
    advance(0.3);  // two steps begun
    const Snapshot before = snapshot();
    openQuitQuestion();
    advance(60);
    expectSame(snapshot(), before);
    closeQuitQuestion();
    advance(1.5);
    EXPECT_EQ(seat(0).dots[0].pos, 15);
    EXPECT_TRUE(near(seat(0).dots[0].sprite->getPosition(),
                     match::screenPoint(rules::trackSquare(15).point)));
    EXPECT_EQ(turn(), 1);
}

TEST_F(matchPause, EveryOverlayThatCoversTheBoardPausesAndClosingItResumes) {
    // The open and close steps are kept as functions because each overlay is reached differently:
    // by the back key, by a tap or by setting the state. An ASSERT inside one of them leaves only
    // that function.
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"quit question by the back key", [this] { automation.pressBack(); },
         [this] { automation.pressBack(); }},
        {"profile card", [this] { ASSERT_TRUE(automation.tapNode("avatar1")); },
         [this] { ASSERT_TRUE(automation.tapNode("profileClose")); }},
        {"chat panel", [this] { game().setGameState(GamePlay::MatchState::Chat); },
         [this] { automation.pressBack(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchSetup setup;
        setup.names = {"Asha", "Ravi", "", ""};
        setup.inPlay = {true, true, false, false};
        openMatch(setup);
        // 25 s are used before the overlay opens and 45 s pass under it, 70 s against a turn of 30
        // s. After closing, the remaining 5 s and one frame must be just enough to pass the turn.
        advance(25);
        const Snapshot before = snapshot();
        c.open();
        EXPECT_TRUE(game().isMatchPaused());
        advance(45);
        expectSame(snapshot(), before);
        c.close();
        EXPECT_EQ(game().gameState, GamePlay::MatchState::Playing);
        EXPECT_FALSE(game().isMatchPaused());
        advance(5 + kFrame);
        EXPECT_EQ(turn(), 1);
        // Gives the next overlay a fresh fixture. The order matters: the framework has already run
        // SetUp() for the first pass and will run TearDown() after the last, so the loop must end
        // set up.
        TearDown();
        SetUp();
    }
}
