#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "RecordingExtras.h"
#include "engine/automation/Automation.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ProgressRing.h"
#include "match/GamePlay.h"
#include "match/Player.h"

// Failures name the state's number, as scripts and the automation see it.
inline void PrintTo(GamePlay::MatchState state, std::ostream* out) {
    *out << "match state " << static_cast<int>(state);
}
inline void PrintTo(GamePlay::DiceState state, std::ostream* out) {
    *out << "dice state " << static_cast<int>(state);
}

// Positions reached by actions carry float rounding; a hundredth of a unit is nothing on screen.
inline testing::AssertionResult near(engine::Vec2 actual, engine::Vec2 expected) {
    if (std::abs(actual.x - expected.x) < 0.01f && std::abs(actual.y - expected.y) < 0.01f)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not ("
                                       << expected.x << ", " << expected.y << ")";
}

// Who sits where in a match opened from the lobby (not straight after launch).
struct MatchSetup {
    std::array<SeatType, 4> types{SeatType::PlaySelf, SeatType::PlaySelf, SeatType::PlaySelf,
                                  SeatType::PlaySelf};
    std::array<bool, 4> inPlay{true, true, true, true};
    std::array<std::string, 4> names{};
    const char* playWith = "Local";
};

// A match scene on the headless director's virtual clock, driven through the automation
// surface. Dice are steered by seeding lrand48 right before a roll draws its number.
class MatchSceneTest : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override;
    void TearDown() override;

    // Builds the match the way the lobby opens it (createScene(5, 0) from scene 2).
    void openMatch(const MatchSetup& setup = {});
    // Opens the match as the launcher's --start-scene 5 does, with --seats given as types.
    void openAtLaunch(std::array<SeatType, 4> launchTypes, const char* playWith);
    GamePlay& game() const { return *GamePlay::gamePlayObject; }
    Player& seat(int s) const { return *game().players[s]; }
    int turn() const { return game().match.turn; }
    void advance(double seconds) { engine::Director::instance().advance(seconds); }

    // The next random draw (a roll, or the computer's random pick) will be `face` (1..6).
    static void forceNextDraw(int face);
    // The seat to move taps its die and rolls `face`.
    void rollAs(int face);
    // Rolls and lets the roll animation end (the roll is then evaluated and dispatched).
    void rollAndEvaluate(int face);
    bool tapDot(int s, int dot);
    // Puts a seat's dots on these positions and lays the board out again.
    void place(int s, std::array<int, 4> positions);
    bool dieShown(int s) const;
    bool hintShown(int s, int dot) const;

    engine::Automation automation{engine::Director::instance()};
    // What the match asked of the host: its toasts, and every call by name.
    RecordingExtras::Log host;
    std::vector<std::string>& toasts = host.toasts;
};
