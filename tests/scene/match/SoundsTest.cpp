// The match's sounds as the mixer records them: the die's roll, a capture, a dot reaching home,
// the win, each at its moment and each under the one sound switch.
#include <algorithm>

#include "MatchSceneFixture.h"
#include "app/GameController.h"
#include "engine/audio/Audio.h"
#include "rules/BoardGeometry.h"

namespace {

constexpr int Y = rules::kYard;
constexpr int H = rules::kHome;

class matchSounds : public MatchSceneTest {
  protected:
    void openPassAndPlay() {
        MatchSetup setup;
        setup.inPlay = {true, true, false, false};
        setup.names = {"Asha", "Ravi", "", ""};
        openMatch(setup);
        engine::Director::instance().audio().clearHistory();
    }
    static int played(const std::string& file) {
        const auto& history = engine::Director::instance().audio().history();
        return static_cast<int>(std::count(history.begin(), history.end(), "effect:" + file));
    }
};

}  // namespace

TEST_F(matchSounds, TheDieRattlesWhenItIsRolledByAPersonOrTheComputer) {
    MatchSetup setup;
    setup.types = {GamePlay::kPlaySelf, GamePlay::kPlayAi, GamePlay::kPlayAi, GamePlay::kPlayAi};
    setup.inPlay = {true, true, false, false};
    setup.playWith = "AI";
    openMatch(setup);
    place(0, {H, Y, Y, Y});
    engine::Director::instance().audio().clearHistory();
    rollAs(3);  // nothing can move: the computer's turn follows
    EXPECT_EQ(played(GamePlay::kDiceRollSound), 1);
    // The computer rolls 1.35 s after its turn is shown, 1.0 s after the roll ended.
    advance(0.56 + 1.0 + 1.35 - 0.1);
    EXPECT_EQ(played(GamePlay::kDiceRollSound), 1);
    advance(0.2);
    EXPECT_EQ(played(GamePlay::kDiceRollSound), 2);
}

TEST_F(matchSounds, ACaptureSoundsAsTheCapturedDotStartsBack) {
    openPassAndPlay();
    place(0, {10, Y, Y, Y});
    place(1, {14, Y, Y, Y});
    rollAndEvaluate(4);  // lands on 14, not a safe square
    // The captured dot starts back 0.15 s a step plus 0.15 s after the walk begins.
    advance(0.15 * 4 + 0.15 - kFrame);
    EXPECT_EQ(played(GamePlay::kCaptureSound), 0);
    advance(kFrame);
    EXPECT_EQ(played(GamePlay::kCaptureSound), 1);
    advance(2);
    EXPECT_EQ(played(GamePlay::kCaptureSound), 1);
    EXPECT_EQ(played(GamePlay::kDotHomeSound), 0);
}

TEST_F(matchSounds, ADotReachingHomeSoundsOnArrivalAndTheWinWhenTheResultShows) {
    openPassAndPlay();
    place(0, {H, H, 55, 20});
    rollAndEvaluate(3);
    ASSERT_TRUE(game().awaitingChoice);
    ASSERT_TRUE(tapDot(0, 2));
    advance(0.18 * 3 - kFrame);
    EXPECT_EQ(played(GamePlay::kDotHomeSound), 0);
    advance(kFrame);
    EXPECT_EQ(played(GamePlay::kDotHomeSound), 1);
    EXPECT_EQ(played(GamePlay::kWinSound), 0);  // three home is not a win

    // Reaching home earns another roll: the last dot goes home and wins.
    advance(1);
    ASSERT_EQ(turn(), 0);
    place(0, {H, H, H, 55});
    rollAndEvaluate(3);
    advance(0.18 * 3);
    EXPECT_EQ(played(GamePlay::kDotHomeSound), 2);
    EXPECT_EQ(played(GamePlay::kWinSound), 0);
    for (int frame = 0; frame < 300 && game().getGameState() != GamePlay::kResult; ++frame)
        advance(kFrame);
    EXPECT_EQ(played(GamePlay::kWinSound), 1);
}

TEST_F(matchSounds, AComputersWinHasNoFanfare) {
    MatchSetup setup;
    setup.types = {GamePlay::kPlaySelf, GamePlay::kPlayAi, GamePlay::kPlayAi, GamePlay::kPlayAi};
    setup.inPlay = {true, true, false, false};
    setup.playWith = "AI";
    openMatch(setup);
    place(0, {H, Y, Y, Y});
    place(1, {H, H, H, 55});
    rollAndEvaluate(1);  // the person cannot move; the computer rolls
    forceNextDraw(3);
    advance(1.0 + 1.35 + 0.56);
    advance(3);
    ASSERT_EQ(game().getGameState(), GamePlay::kResult);
    EXPECT_EQ(played(GamePlay::kDotHomeSound), 1);
    EXPECT_EQ(played(GamePlay::kWinSound), 0);
}

TEST_F(matchSounds, TheSoundSwitchSilencesThemAll) {
    openPassAndPlay();
    GameController::getInstance()->isSFXEnabled = false;
    place(0, {H, H, H, 55});
    rollAndEvaluate(3);
    advance(3);
    ASSERT_EQ(game().getGameState(), GamePlay::kResult);
    for (const char* sound :
         {GamePlay::kDiceRollSound, GamePlay::kDotHomeSound, GamePlay::kWinSound}) {
        EXPECT_EQ(played(sound), 0) << sound;
    }
}
