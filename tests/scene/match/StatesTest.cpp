// The match's states: the end and its result, the rematch, the quit question, the profile
// cards, and the back key in each state.
#include "MatchSceneFixture.h"
#include "app/GameController.h"
#include "rules/BoardGeometry.h"

namespace {

using matchStates = MatchSceneTest;
constexpr int Y = rules::kYard;
constexpr int H = rules::kHome;

// Seats 2 and 3 play; seat 2 is one roll of 3 from winning.
MatchSetup nearlyWon(const std::string& name) {
    // Names are indexed by seat, so the argument belongs to seat 2. The near win itself is not
    // made here: each test adds it with place(2, {H, H, H, 55}), where 55 plus a roll of 3 lands
    // exactly home.
    MatchSetup setup;
    setup.inPlay = {false, false, true, true};
    setup.names = {"", "", name, "Meera"};
    return setup;
}

}  // namespace

// The first string of a pair is the name given to seat 2, the second the full title expected on
// the result screen.
class matchResult : public MatchSceneTest,
                    public testing::WithParamInterface<std::pair<const char*, const char*>> {};

// The balance and the win count are set before the match opens, so the same 500 and 3 at the end
// prove that the result paid and counted nothing.
TEST_P(matchResult, TheLastDotHomeEndsTheMatchAndNamesTheWinner) {
    GameController* controller = GameController::getInstance();
    controller->coins = 500;
    controller->totalWin = 3;
    openMatch(nearlyWon(GetParam().first));
    place(2, {H, H, H, 55});
    rollAndEvaluate(3);
    // The end is decided as soon as the roll is evaluated, while the dot has yet to walk. gameOver
    // and gameState therefore disagree for a while: the flag is already true and the state stays
    // Playing until the result is due.
    EXPECT_TRUE(game().gameOver);
    EXPECT_EQ(game().diceState, GamePlay::DiceState::Idle);
    // The result comes 1 + 0.15 per step after the last walk began.
    advance(1.45 - kFrame);
    // Three steps give 1 + 0.15 * 3 = 1.45 s. Checking one frame before and again on that frame
    // pins the delay from both sides.
    EXPECT_EQ(game().gameState, GamePlay::MatchState::Playing);
    advance(kFrame);
    EXPECT_EQ(game().gameState, GamePlay::MatchState::Result);
    EXPECT_EQ(automation.labelText("resultTitle"), GetParam().second);
    // The loop covers the empty seats 0 and 1 as well as the loser, so a picture left visible on a
    // seat that never played fails too.
    for (int s = 0; s < 4; ++s) EXPECT_EQ(game().resultAvatars[s]->isVisible(), s == 2);
    // A match on one device pays nothing and counts nothing.
    EXPECT_EQ(controller->coins, 500);
    EXPECT_EQ(controller->totalWin, 3);
    EXPECT_EQ(automation.findNode("resultTotalCoin"), nullptr);
    // Nothing moves any more.
    advance(60);
    // Sixty seconds is twice the 30 s a turn may last. A turn timer still running after the end
    // would have passed the turn or raised a time-out toast by now.
    EXPECT_EQ(turn(), 2);
    EXPECT_TRUE(toasts.empty());
}

// The long name must appear uncut, and an empty one falls back to the seat's number counted from
// one, so seat 2 becomes "Player 3".
INSTANTIATE_TEST_SUITE_P(
    Names, matchResult,
    testing::Values(std::pair{"Asha", "Asha Win The Match..!"},
                    std::pair{"A very long player name",
                              "A very long player name Win The Match..!"},
                    std::pair{"", "Player 3 Win The Match..!"}),
    [](const testing::TestParamInfo<std::pair<const char*, const char*>>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and refuses an
        // empty one. The empty name and the long one with its spaces are therefore replaced, and
        // "Asha", with 4 characters, passes through as it is. A new short name must itself be a
        // valid test name.
        const std::string name = info.param.first;
        if (name.empty()) return std::string("EmptyName");
        return name.size() > 8 ? std::string("LongName") : name;
    });

TEST_F(matchStates, RematchSendsEveryDotHomeAndStartsAgainAfterOneSecond) {
    openMatch(nearlyWon("Asha"));
    place(2, {H, H, H, 55});
    // The loser has two dots out on the board, so the rematch must clear both seats and not just
    // the winner's finished dots.
    place(3, {30, 40, Y, Y});
    rollAndEvaluate(3);
    advance(2);
    ASSERT_EQ(game().gameState, GamePlay::MatchState::Result);

    ASSERT_TRUE(automation.tapNode("resultReply"));
    // The tap resets the match data at once, and only the restart waits for the second. That is
    // why the checks below read yard positions while the state is still RematchPending.
    EXPECT_EQ(game().gameState, GamePlay::MatchState::RematchPending);
    EXPECT_FALSE(game().gameOver);
    // The turn is not handed back to the first seat in play by rule: the seat that won keeps it
    // and opens the new match.
    EXPECT_EQ(turn(), 2);
    EXPECT_EQ(game().match.sixCount, 0);
    for (int s : {2, 3}) {
        EXPECT_EQ(seat(s).homeCount, 0);
        EXPECT_EQ(seat(s).homeZ, 4);
        for (int d = 0; d < 4; ++d) EXPECT_EQ(seat(s).dots[d].pos, Y);
    }
    advance(1.0 - kFrame);
    EXPECT_EQ(game().gameState, GamePlay::MatchState::RematchPending);
    advance(kFrame);
    EXPECT_EQ(game().gameState, GamePlay::MatchState::Playing);
    EXPECT_EQ(game().diceState, GamePlay::DiceState::Ready);
    EXPECT_TRUE(dieShown(2));
    // The positions were reset with the tap; these two lines check the picture, which must stand
    // on its yard place at full size again by the time play resumes.
    EXPECT_TRUE(near(seat(2).dots[0].sprite->getPosition(), seat(2).dots[0].yardPos));
    EXPECT_FLOAT_EQ(seat(2).dots[0].sprite->getScale(), 1.0f);
    // And the new match plays.
    rollAndEvaluate(6);
    EXPECT_TRUE(game().awaitingChoice);
}

TEST_F(matchStates, TheQuitQuestionComesFromTheHomeButtonAndYesGoesToTheStartMenu) {
    openMatch();
    ASSERT_TRUE(automation.tapNode("hudHome"));
    EXPECT_EQ(game().gameState, GamePlay::MatchState::QuitQuestion);
    EXPECT_EQ(automation.labelText("quitText"), "Do you want to\n  quit game?");
    // Avatars take no taps while the question is open.
    EXPECT_TRUE(automation.tapNode("avatar1"));
    // A true result from tapNode does not mean that the tap had an effect, so the unchanged state
    // is what proves the avatar ignored it.
    EXPECT_EQ(game().gameState, GamePlay::MatchState::QuitQuestion);
    ASSERT_TRUE(automation.tapNode("quitNo"));
    EXPECT_EQ(game().gameState, GamePlay::MatchState::Playing);

    // The button is used a second time because answering No must leave it working.
    ASSERT_TRUE(automation.tapNode("hudHome"));
    ASSERT_TRUE(automation.tapNode("quitYes"));
    // Scene 1 is the start menu and 5 the match that was left.
    EXPECT_EQ(GameController::getInstance()->currentScene, 1);
    EXPECT_EQ(GameController::getInstance()->previousScene, 5);
}

TEST_F(matchStates, AnAvatarOpensItsProfileCardAndCloseReturnsToTheBoard) {
    MatchSetup setup;
    setup.names = {"Asha", "Ravi", "", ""};
    openMatch(setup);
    ASSERT_TRUE(automation.tapNode("avatar1"));
    EXPECT_EQ(game().gameState, GamePlay::MatchState::Profile);
    EXPECT_EQ(game().profileSeat, 1);
    EXPECT_EQ(automation.labelText("profileName1"), "Ravi");
    // Card nodes carry the seat number in their name, so the tapped seat's card must be there and
    // seat 0's must not.
    EXPECT_EQ(automation.findNode("profileCard0"), nullptr);
    // On one device the card offers sharing, not a private message.
    EXPECT_EQ(automation.findNode("privateChat"), nullptr);
    ASSERT_TRUE(automation.tapNode("profileShare"));
    EXPECT_EQ(host.count("showShareContent"), 1);
    ASSERT_TRUE(automation.tapNode("profileClose"));
    EXPECT_EQ(game().gameState, GamePlay::MatchState::Playing);
}

TEST_F(matchStates, TheOverlaysAreBuiltHidden) {
    openMatch();
    for (engine::Node* overlay : {game().waitingLayer, game().quitLayer, game().resultLayer,
                                  game().chatLayer, game().profileLayer, game().loadingLayer}) {
        // The pointer is asserted first because the next line reads through it.
        ASSERT_NE(overlay, nullptr);
        EXPECT_FALSE(overlay->isVisible());
    }
    EXPECT_EQ(game().waitingAvatars.size(), 4u);
    EXPECT_EQ(game().quickMessages.size(), 7u);
    EXPECT_EQ(game().quickMessages.front(), "I LOVE QUADRAZO");
    // On one device the message button is gone and the home button sits in the middle.
    EXPECT_EQ(automation.findNode("hudMessage"), nullptr);
}

TEST_F(matchStates, LeavingShowsTheLoadingScreenAndItsHomeButtonAfterTenSeconds) {
    openMatch();
    game().setGameState(GamePlay::MatchState::Leaving);
    EXPECT_TRUE(game().loadingLayer->isVisible());
    // The button does not exist before the ten seconds are up, so it cannot be found, let alone
    // tapped.
    EXPECT_EQ(automation.findNode("loadingHome"), nullptr);
    advance(10);
    ASSERT_TRUE(automation.tapNode("loadingHome"));
    EXPECT_EQ(GameController::getInstance()->currentScene, 1);
}

// The state alone does not decide where the key leads: QuitQuestion returns to Playing during a
// match but to Result once it is over, hence the separate gameOver.
struct BackKeyCase {
    GamePlay::MatchState state;
    bool gameOver;
    GamePlay::MatchState expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BackKeyCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BackKeyCase& c, std::ostream* out) {
    *out << "state " << static_cast<int>(c.state) << (c.gameOver ? " after the end" : "") << " -> "
         << static_cast<int>(c.expected);
}

class matchBackKey : public MatchSceneTest, public testing::WithParamInterface<BackKeyCase> {};

TEST_P(matchBackKey, MovesBetweenStates) {
    const BackKeyCase& c = GetParam();
    openMatch();
    game().gameOver = c.gameOver;
    game().setGameState(c.state);
    automation.pressBack();
    EXPECT_EQ(game().gameState, c.expected);
}

// Result, RematchPending and Leaving expect the state they started in: there the key must do
// nothing.
INSTANTIATE_TEST_SUITE_P(
    States, matchBackKey,
    testing::Values(
        BackKeyCase{GamePlay::MatchState::Playing, false, GamePlay::MatchState::QuitQuestion},
        BackKeyCase{GamePlay::MatchState::QuitQuestion, false, GamePlay::MatchState::Playing},
        BackKeyCase{GamePlay::MatchState::QuitQuestion, true, GamePlay::MatchState::Result},
        BackKeyCase{GamePlay::MatchState::Chat, false, GamePlay::MatchState::Playing},
        BackKeyCase{GamePlay::MatchState::Profile, false, GamePlay::MatchState::Playing},
        BackKeyCase{GamePlay::MatchState::Result, true, GamePlay::MatchState::Result},
        BackKeyCase{GamePlay::MatchState::RematchPending, false,
                    GamePlay::MatchState::RematchPending},
        BackKeyCase{GamePlay::MatchState::Leaving, false, GamePlay::MatchState::Leaving}),
    [](const testing::TestParamInfo<BackKeyCase>& info) {
        // QuitQuestion appears twice, and test names must be unique: the suffix separates State5
        // from State5AfterTheEnd.
        return "State" + std::to_string(static_cast<int>(info.param.state)) +
               (info.param.gameOver ? "AfterTheEnd" : "");
    });

// Scripts and the automation set and read the states by number: the numbers must not move.
TEST_F(matchStates, ScriptNumbersNameTheStates) {
    using State = GamePlay::MatchState;
    // Leaving must stay last, because the check after the loop looks at the loading layer as the
    // final state left it.
    const std::pair<int, State> numbers[] = {{5, State::QuitQuestion},   {0, State::Playing},
                                             {7, State::Chat},           {0, State::Playing},
                                             {8, State::Profile},        {4, State::Result},
                                             {6, State::RematchPending}, {9, State::Leaving}};
    openMatch();
    for (const auto& [number, state] : numbers) {
        game().setGameState(number);
        EXPECT_EQ(game().gameState, state) << "set " << number;
        // Set by number, compared as an enumerator, then read back as a number: both directions of
        // the mapping are held.
        EXPECT_EQ(game().getGameState(), number);
    }
    EXPECT_TRUE(game().loadingLayer->isVisible()) << "9 shows the leaving screen";
}

TEST_F(matchStates, TheBackKeyIsIgnoredWhileTheWaitingScreenShows) {
    openMatch();
    // Here only the layer's visibility differs from plain play. With it hidden, the same key press
    // in Playing would open the quit question.
    game().waitingLayer->setVisible(true);
    automation.pressBack();
    EXPECT_EQ(game().gameState, GamePlay::MatchState::Playing);
}
