// A kept match watched again on the board: fed from its record at 1x or 4x, held by pause,
// ending on the result with the record's own dice check.
#include <filesystem>
#include <string>

#include "FrameChecks.h"
#include "MatchSceneFixture.h"
#include "RecordedMatch.h"
#include "app/GameController.h"
#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "match/ReplayFeed.h"

namespace {

// Tests build a record with recordMatch(), open it with watch(), set a speed and run to the
// result, then compare the scene's board with the one the record was made from.
class matchReplay : public MatchSceneTest {
  protected:
    // The controller is filled in before createScene(), since the scene is built from what it
    // holds: the record, the online flag and the scene it comes from. The factory for scene 5 must
    // be registered by then too. A failed ASSERT here ends only this helper.
    void watch(const std::string& record) {
        GameController* controller = GameController::getInstance();
        controller->currentScene = 2;
        controller->isOnline = true;  // the list is the online lobby's
        controller->replayRecord = record;
        controller->setStringForKey("playWith", "Guest");
        controller->registerScene(5, [](int mode) { return GamePlay::scene(mode); });
        controller->createScene(5, GamePlay::kReplayMode);
        ASSERT_NE(GamePlay::gamePlayObject, nullptr);
        ASSERT_TRUE(game().isReplay());
    }
    // Returns false, without tapping, when the node is missing or cannot be reached, so a hidden
    // or covered button fails the test instead of being pressed regardless.
    bool tap(const std::string& name) {
        const engine::Node* node = automation.findNode(name);
        if (node == nullptr || !automation.reachable(*node)) return false;
        automation.tap(automation.tapPoint(*node));
        return true;
    }
    // Plays on in steps of ten seconds until the result shows or `limit` seconds have passed.
    void playToResult(double limit) {
        // Stops quietly at the limit, so callers must check for Result themselves. It may also run
        // up to ten seconds past the moment the result appeared.
        for (double t = 0; t < limit && game().gameState != GamePlay::MatchState::Result; t += 10)
            advance(10);
    }
    std::string diceLine() const { return game().resultDice->getString(); }
};

TEST_F(matchReplay, PlaysTheRecordToItsEndOnTheSameBoard) {
    const quadrazo::test::RecordedMatch made = quadrazo::test::recordMatch();
    // The winner is used below as a seat index and to choose the name, so a record without one
    // would make those checks meaningless.
    ASSERT_GE(made.winner, 0);
    watch(made.text);
    EXPECT_EQ(game().nameLabels[0]->getString(), "Asha");
    EXPECT_EQ(game().nameLabels[1]->getString(), "Ravi");
    ASSERT_TRUE(tap("replay4x"));
    EXPECT_EQ(game().replay->speed(), 4);

    playToResult(4000);
    ASSERT_EQ(game().gameState, GamePlay::MatchState::Result);
    EXPECT_TRUE(game().replay->done());
    // The board comes from the record's own bookkeeping, so this compares two separate runs of the
    // same match.
    EXPECT_EQ(game().match.positions, made.finalBoard);
    EXPECT_EQ(game().winnerSeat, made.winner);
    EXPECT_EQ(seat(made.winner).homeCount, 4);
    const std::string winnerName = made.winner == 0 ? "Asha" : "Ravi";
    EXPECT_EQ(game().resultTitle->getString(), winnerName + " Win The Match..!");
    EXPECT_EQ(diceLine(), "Dice verified");
    EXPECT_FALSE(game().replyButton->isVisible());
    // Nobody on this device played it: no coins moved and no fanfare.
    EXPECT_EQ(GameController::getInstance()->coins, 0);
    // The history lists what was played by kind and name, so the fanfare would show up as
    // "effect:" followed by its sound.
    for (const std::string& played : engine::Director::instance().audio().history())
        EXPECT_NE(played, std::string("effect:") + GamePlay::kWinSound);
}

TEST_F(matchReplay, TimeOutsAndLeaversPlayAsRecorded) {
    struct Case {
        const char* what;
        quadrazo::test::RecordedMatchSetup setup;
    };
    // The rows are created first and then changed field by field, so each setting not named here
    // keeps its default. The last row keeps the default names, because with two players one
    // leaving ends the match.
    std::vector<Case> cases(3);
    cases[0].what = "a turn that ran out";
    cases[0].setup.names = {"Asha", "Ravi", "Meera"};
    cases[0].setup.timeOutBeforeRoll = 5;
    cases[1].what = "a player who left mid-match";
    cases[1].setup.names = {"Asha", "Ravi", "Meera"};
    cases[1].setup.leaverSeat = 1;
    cases[1].setup.leaveBeforeRoll = 40;
    cases[2].what = "the last opponent left";
    cases[2].setup.leaverSeat = 1;
    cases[2].setup.leaveBeforeRoll = 20;
    for (const Case& c : cases) {
        // Each case gets its own set-up and tear-down, so none starts from the board the one
        // before left behind.
        SetUp();
        const quadrazo::test::RecordedMatch made = quadrazo::test::recordMatch(c.setup);
        watch(made.text);
        game().setReplaySpeed(4);
        playToResult(4000);
        ASSERT_EQ(game().gameState, GamePlay::MatchState::Result) << c.what;
        EXPECT_EQ(game().match.positions, made.finalBoard) << c.what;
        EXPECT_EQ(game().winnerSeat, made.winner) << c.what;
        EXPECT_EQ(diceLine(), "Dice verified") << c.what;
        // A seat of 0 or above names a leaver, whose dots must be gone from the board; the
        // time-out row has none.
        if (c.setup.leaverSeat >= 0) {
            EXPECT_FALSE(seat(c.setup.leaverSeat).dots[0].sprite->isVisible()) << c.what;
        }
        TearDown();
    }
}

// A record that does not add up (a pick with no choice open) neither stalls the replay nor
// moves a dot the rules did not offer.
TEST_F(matchReplay, APickWithNoChoiceOpenIsPassedOver) {
    // The extra pick goes into the record's text only. `made` still describes the match without
    // it, so an equal final board shows that the pick changed nothing, and reaching the result
    // shows that the feed went past it.
    const quadrazo::test::RecordedMatch made = quadrazo::test::recordMatch();
    watch(quadrazo::test::withMoveAfterRoll(made, 0, 0, R"({"TP":"0"})"));
    game().setReplaySpeed(4);
    playToResult(4000);
    ASSERT_EQ(game().gameState, GamePlay::MatchState::Result);
    EXPECT_EQ(game().match.positions, made.finalBoard);
}

// With 8 s per move the first roll is due at 8 s at 1x and at 8 / 4 = 2 s at 4x. Each speed is
// checked 0.1 s before and after that moment.
TEST_F(matchReplay, EachRollComesAtItsRecordedTimeOverTheSpeed) {
    quadrazo::test::RecordedMatchSetup setup;
    setup.msPerMove = 8000;  // the first roll comes 8 s into the match
    const std::string record = quadrazo::test::recordMatch(setup).text;
    struct Case {
        int speed;
        double after;
        bool rolled;
    };
    for (const Case& c :
         {Case{1, 7.9, false}, Case{1, 8.1, true}, Case{4, 1.9, false}, Case{4, 2.1, true}}) {
        SetUp();
        watch(record);
        game().setReplaySpeed(c.speed);
        advance(c.after);
        // diceValue is -1 until a first roll has come, so it tells whether the feed has delivered
        // one.
        EXPECT_EQ(game().diceValue != -1, c.rolled) << c.speed << "x after " << c.after << " s";
        TearDown();
    }
}

// Checks the stored positions and the drawn points, since a dot could still be sliding on screen
// while the positions stand still. The last step lets the same 40 s pass without pause and expects
// a change, which proves that the pause was what held the board.
TEST_F(matchReplay, PauseHoldsTheBoard) {
    watch(quadrazo::test::recordMatch().text);
    game().setReplaySpeed(4);
    advance(40);
    ASSERT_TRUE(tap("replayPause"));
    ASSERT_TRUE(game().replayPaused);
    const rules::Positions held = game().match.positions;
    std::vector<engine::Vec2> drawn;
    // Only seats 0 and 1 play. The second loop below must visit seats and dots in this same order,
    // because it matches the points by a running index.
    for (int s = 0; s < 2; ++s)
        for (auto& dot : seat(s).dots) drawn.push_back(dot.sprite->getPosition());
    advance(120);
    EXPECT_EQ(game().match.positions, held);
    std::size_t i = 0;
    for (int s = 0; s < 2; ++s)
        for (auto& dot : seat(s).dots) EXPECT_TRUE(near(dot.sprite->getPosition(), drawn[i++]));

    ASSERT_TRUE(tap("replayPause"));
    advance(40);
    EXPECT_NE(game().match.positions, held);
}

// The changed roll is one that moved no dot, so the match still plays to the same board and only
// the dice check can notice. If roll index 6 gave a 4, it is changed to 1 and the line reads "roll
// 7 was 1, the seeds give 4", as the text counts rolls from one.
TEST_F(matchReplay, ATamperedRollEndsOnTheMismatch) {
    const quadrazo::test::RecordedMatch made = quadrazo::test::recordMatch();
    ASSERT_GE(made.quietRoll, 0);
    // Always differs from the real number, and is never a 6, which could open a yard and alter the
    // match.
    const int other = made.quietRollNumber == 1 ? 2 : 1;
    watch(quadrazo::test::withRollChanged(made, made.quietRoll, other));
    game().setReplaySpeed(4);
    playToResult(4000);
    ASSERT_EQ(game().gameState, GamePlay::MatchState::Result);
    EXPECT_EQ(game().match.positions, made.finalBoard);  // the changed roll moved nothing
    EXPECT_EQ(diceLine(), "Dice did not match: roll " + std::to_string(made.quietRoll + 1) +
                              " was " + std::to_string(other) + ", the seeds give " +
                              std::to_string(made.quietRollNumber));
}

TEST_F(matchReplay, SavesFramesMidReplayAndAtItsResult) {
    // Opened before the replay because this test draws real frames, which the other replay tests
    // do without.
    engine::Application application;
    const engine::Result<void> opened =
        application.open(engine::RunMode::Offscreen, 720, 1280, "Quadrazo");
    ASSERT_TRUE(opened) << opened.error();
    const std::filesystem::path folder = std::filesystem::path(QUADRAZO_BINARY_DIR) / "frames";
    std::filesystem::create_directories(folder);
    testsupport::FrameChecks frames(engine::Director::instance());

    watch(quadrazo::test::recordMatch().text);
    game().setReplaySpeed(4);
    // At 4x, 60 s of watching covers 240 s of the record.
    advance(60);
    EXPECT_TRUE(frames.check((folder / "replay-mid.png").string(),
                             {"replay1x", "replay4x", "replayPause", "dot00", "dot10"}));
    playToResult(4000);
    ASSERT_EQ(game().gameState, GamePlay::MatchState::Result);
    advance(1);
    EXPECT_TRUE(frames.check((folder / "replay-result.png").string(), {"resultDice"}));
    engine::Director::instance().reset();
    application.close();
}

}  // namespace
