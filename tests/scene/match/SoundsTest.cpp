// The match's sounds as the mixer records them: the die's roll, a capture, a dot reaching home,
// the win, each at its moment and each under the one sound switch.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "MatchSceneFixture.h"
#include "app/GameController.h"
#include "engine/audio/Audio.h"
#include "rules/BoardGeometry.h"
#include "tests/support/EventWait.h"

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

// The same match with the director's mixer open on SDL's dummy driver, which mixes as a real
// device does: a sound must reach a channel and come out as samples, not only be asked for.
class matchSoundsMixed : public matchSounds {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Director::instance().setOpensAudioDevice(true);
        matchSounds::SetUp();
    }
    void TearDown() override {
        matchSounds::TearDown();
        engine::Director::instance().setOpensAudioDevice(false);
    }
    // The audio thread mixes on its own time; a loaded machine may take a while to run it.
    static bool mixedSoon(std::uint64_t before) {
        const engine::Audio& audio = engine::Director::instance().audio();
        const auto deadline = std::chrono::steady_clock::now() + quadrazo::test::kEventWaitLimit;
        while (audio.soundedSamples() <= before) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            SDL_Delay(5);
        }
        return true;
    }
};

}  // namespace

TEST_F(matchSoundsMixed, TheDieRollIsMixed) {
    engine::Audio& audio = engine::Director::instance().audio();
    ASSERT_TRUE(audio.hasDevice()) << "the dummy driver opens in any environment";
    openPassAndPlay();
    audio.stopAll();
    place(0, {10, Y, Y, Y});
    ASSERT_EQ(audio.playingChannels(), 0);
    const std::uint64_t before = audio.soundedSamples();
    rollAs(3);
    EXPECT_GE(audio.playingChannels(), 1) << "the roll's sound took no channel";
    EXPECT_TRUE(mixedSoon(before)) << "the mixer never put the roll's sound out";
}

TEST_F(matchSounds, TheDieRattlesWhenItIsRolledByAPersonOrTheComputer) {
    MatchSetup setup;
    setup.types = {SeatType::PlaySelf, SeatType::PlayAi, SeatType::PlayAi, SeatType::PlayAi};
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
    for (int frame = 0; frame < 300 && game().gameState != GamePlay::MatchState::Result; ++frame)
        advance(kFrame);
    EXPECT_EQ(played(GamePlay::kWinSound), 1);
}

TEST_F(matchSounds, AComputersWinHasNoFanfare) {
    MatchSetup setup;
    setup.types = {SeatType::PlaySelf, SeatType::PlayAi, SeatType::PlayAi, SeatType::PlayAi};
    setup.inPlay = {true, true, false, false};
    setup.playWith = "AI";
    openMatch(setup);
    place(0, {H, Y, Y, Y});
    place(1, {H, H, H, 55});
    rollAndEvaluate(1);  // the person cannot move; the computer rolls
    forceNextDraw(3);
    advance(1.0 + 1.35 + 0.56);
    advance(3);
    ASSERT_EQ(game().gameState, GamePlay::MatchState::Result);
    EXPECT_EQ(played(GamePlay::kDotHomeSound), 1);
    EXPECT_EQ(played(GamePlay::kWinSound), 0);
}

TEST_F(matchSounds, TheSoundSwitchSilencesThemAll) {
    openPassAndPlay();
    GameController::getInstance()->isSFXEnabled = false;
    place(0, {H, H, H, 55});
    rollAndEvaluate(3);
    advance(3);
    ASSERT_EQ(game().gameState, GamePlay::MatchState::Result);
    for (const char* sound :
         {GamePlay::kDiceRollSound, GamePlay::kDotHomeSound, GamePlay::kWinSound}) {
        EXPECT_EQ(played(sound), 0) << sound;
    }
}
