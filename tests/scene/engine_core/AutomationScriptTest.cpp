/*
 * Checks Automation and the script language built on it against a small live scene. The fixture
 * builds the scene and hands it to the director; tests then act through Automation directly, or
 * feed text to a ScriptRunner that turns each command line into such an action. Time moves when a
 * test or a script advances it, so delays are exact and the clock also shows how far a script got.
 * A script stops at its first failing line and returns that line's number, a message and, through
 * exitCode, 1 for an expectation that did not hold or 2 for a line or file that cannot be run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "engine/automation/Automation.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Director.h"
#include "engine/input/KeyListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/TextField.h"
#include "tests/scene/engine_core/TestPictures.h"
#include "tests/unit/engine_core/CleanDirector.h"

namespace engine {
namespace {

// A small screen: a play button that, 0.5 s after a tap, says "played"; a name field; a
// hidden panel with its own OK button; Back counts presses.
class engine_Automation : public testing::CleanDirector {
  protected:
    void SetUp() override {
        CleanDirector::SetUp();
        // Has to come before the buttons are created, because their picture files are found
        // through the content root this adds.
        testing::usePictureFolder();
        auto scene = Scene::create();
        // A plain pointer for the set-up code and the play callback: the scene itself is moved
        // into the director at the end of this method.
        Scene* s = scene.get();
        status_ = s->addChild(Label::createWithTTF("waiting", "no-such-font.ttf", 24), 0, "Status");
        auto* menu = s->addChild(Menu::create(), 0, "MainMenu");
        auto* play = menu->addChild(Button::create("button.png"), 0, "PlayBtn");
        play->setPosition(360, 600);
        play->setCallback([this, s](Button*) {
            // The label changes when the scheduled call comes due, not on the tap, so a test must
            // advance the clock by 0.5 s before it can read "played".
            s->scheduleOnce(
                "reveal", [this](float) { status_->setString("played"); }, 0.5);
        });
        auto* field = s->addChild(TextField::create("Name", "no-such-font.ttf", 24, {300, 40}), 0,
                                  "NameField");
        field->setPosition(360, 900);
        panel_ = s->addChild(Node::create(), 1, "Panel");
        // Hiding the panel is what hides the OK button; the button's own visible flag is left
        // alone.
        panel_->setVisible(false);
        auto* ok = panel_->addChild(Button::create("button_pressed.png"), 0, "OkBtn");
        ok->setPosition(360, 300);
        ok->setCallback([this](Button*) { ++okTaps_; });
        auto keys = std::shared_ptr<KeyListener>(KeyListener::create());
        // The comparison counts as 1 for Back and 0 for other keys, so only Back raises the
        // counter.
        keys->onKeyReleased = [this](KeyCode key) { backs_ += key == KeyCode::Back; };
        s->setKeyListener(keys);
        director.runWithScene(std::move(scene));
    }

    // Built together with the fixture, before SetUp makes the scene, which is why it is given the
    // director and has to look nodes up when it is asked.
    Automation automation{Director::instance()};
    // Not owned: the scene tree owns the label and the panel, so both pointers hold only while
    // that scene lives.
    Label* status_ = nullptr;
    Node* panel_ = nullptr;
    int okTaps_ = 0;
    int backs_ = 0;
};

TEST_F(engine_Automation, FindsVisibleEnabledNodesByNameFilePictureOrPath) {
    EXPECT_NE(automation.findNode("PlayBtn"), nullptr);
    // The picture's file name leads to the same node as its given name. The "button.png" button is
    // the only one in the scene with that picture, so the match is unambiguous.
    EXPECT_EQ(automation.findNode("button.png"), automation.findNode("PlayBtn"));
    EXPECT_EQ(automation.findNode("MainMenu/PlayBtn"), automation.findNode("PlayBtn"));
    EXPECT_EQ(automation.findNode("OkBtn"), nullptr) << "its panel is hidden";
    panel_->setVisible(true);
    EXPECT_NE(automation.findNode("Panel/OkBtn"), nullptr);
    // The cast relies on SetUp having created this node as a Menu. The play button itself stays
    // visible and enabled; its parent's state alone takes it out of the search.
    static_cast<Menu*>(automation.findNode("MainMenu"))->setEnabled(false);
    EXPECT_EQ(automation.findNode("PlayBtn"), nullptr) << "its menu is disabled";
}

TEST_F(engine_Automation, TapsTypesPressesBackAndReadsLabels) {
    EXPECT_TRUE(automation.tapNode("PlayBtn"));
    EXPECT_FALSE(automation.tapNode("NoSuchBtn"));
    EXPECT_FALSE(automation.type("Ravi")) << "no field has the focus yet";
    // The tap gives the field the focus, which is why the same type call that failed above now
    // succeeds.
    EXPECT_TRUE(automation.tapNode("NameField"));
    EXPECT_TRUE(automation.type("Ravi"));
    EXPECT_EQ(automation.labelText("NameField"), "Ravi");
    // Taps and typing leave the clock where it was, so the full 0.5 s of the play button's delay
    // has to be advanced here.
    director.advance(0.5);
    EXPECT_EQ(automation.labelText("Status"), "played");
    // A missing node gives nullopt, which keeps it apart from a label whose text is empty.
    EXPECT_EQ(automation.labelText("Nothing"), std::nullopt);
    automation.pressBack();
    EXPECT_EQ(backs_, 1);
}

TEST_F(engine_Automation, AScriptThatHoldsRunsToTheEnd) {
    ScriptRunner runner(automation);
    // The two advances straddle the 0.5 s delay: at 0.4 the label still waits, at 0.4 + 0.1 it has
    // changed. The tap at 360 900 lands on the name field and focuses it, so it must come before
    // the type line. "Ravi Kumar" shows that the text argument runs to the end of the line, spaces
    // included. The comment and the empty line are skipped.
    const ScriptResult result = runner.runText(
        "# a tap, then the label changes after half a second\n"
        "\n"
        "seed 42\n"
        "tap-node PlayBtn\n"
        "advance 0.4\n"
        "expect-label Status waiting\n"
        "advance 0.1\n"
        "expect-label Status played\n"
        "tap 360 900\n"
        "type Ravi Kumar\n"
        "expect-label NameField Ravi Kumar\n"
        "key back\n"
        "expect-visible PlayBtn\n"
        "shot headless.png\n");
    EXPECT_TRUE(result) << "line " << result.error().line << ": " << result.error().message;
    EXPECT_EQ(backs_, 1);
    // Only the two advance lines add time, 0.4 + 0.1; the tolerance covers floating-point rounding
    // of that sum.
    EXPECT_NEAR(director.now(), 0.5, 1e-9);
}

TEST_F(engine_Automation, AFailedExpectationReportsItsLineAndWhatWasFound) {
    ScriptRunner runner(automation);
    const ScriptResult result = runner.runText(
        "tap-node PlayBtn\n"
        "advance 0.3\n"
        "expect-label Status played\n"
        "advance 1\n");
    // Must be an ASSERT: the lines below read the error, which is there only when the result is a
    // failure.
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().line, 3);
    EXPECT_NE(result.error().message.find("'played'"), std::string::npos) << result.error().message;
    EXPECT_NE(result.error().message.find("found 'waiting'"), std::string::npos)
        << result.error().message;
    EXPECT_NEAR(director.now(), 0.3, 1e-9) << "nothing after the failed line runs";
}

// One row of the table below: the name becomes the test's suffix, the line is run as a script, and
// the error message must contain the mentioned text.
struct BadLine {
    const char* name;
    const char* line;
    const char* mentions;
    int exitCode;  // 1 an expectation that did not hold, 2 a line that cannot run
    // Keeps test names short in CTest.
    friend void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }
};

class engine_ScriptErrors : public engine_Automation,
                            public ::testing::WithParamInterface<BadLine> {};

TEST_P(engine_ScriptErrors, FailWithAClearMessage) {
    ScriptRunner runner(automation);
    const ScriptResult result = runner.runText(std::string("advance 0.1\n") + GetParam().line);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().line, 2);
    EXPECT_NE(result.error().message.find(GetParam().mentions), std::string::npos)
        << result.error().message;
    EXPECT_EQ(exitCode(result), GetParam().exitCode) << result.error().message;
    EXPECT_NEAR(director.now(), 0.1, 1e-9) << "the bad line must not move the clock";
}

// Rows with exit code 2 are wrong whatever is on the screen: an unknown command or key, or a
// number that is missing, not finite or out of range. Rows with 1 are well formed but do not match
// the screen. In the control-byte row the hex escape ends at '[', so the script holds one escape
// byte, while the expected message holds the four visible characters \x1b in its place.
INSTANTIATE_TEST_SUITE_P(
    Lines, engine_ScriptErrors,
    ::testing::Values(BadLine{"unknownCommand", "jump 3", "unknown command 'jump'", 2},
                      BadLine{"badSeconds", "advance soon", "found 'soon'", 2},
                      // Once these hung the run, took days of frames, or passed as no time at all.
                      BadLine{"infiniteSeconds", "advance inf", "from 0 to 10000, found 'inf'", 2},
                      BadLine{"farTooManySeconds", "advance 1e12", "found '1e12'", 2},
                      BadLine{"notANumberOfSeconds", "advance nan", "found 'nan'", 2},
                      BadLine{"negativeSeconds", "advance -1", "found '-1'", 2},
                      BadLine{"badTap", "tap 10", "expected X Y", 2},
                      BadLine{"tapNotANumber", "tap nan nan",
                              "X from 0 to 720 and Y from 0 to 1280", 2},
                      BadLine{"tapOffTheScreen", "tap 360 1e9", "found '360 1e9'", 2},
                      BadLine{"tapInfinity", "tap -inf 10", "found '-inf 10'", 2},
                      BadLine{"controlBytesAreNotEchoed", "advance \x1b[2J", "found '\\x1b[2J'", 2},
                      BadLine{"hiddenNode", "expect-visible OkBtn", "'OkBtn', found none", 1},
                      BadLine{"missingNode", "tap-node Nope", "'Nope'", 1},
                      BadLine{"typeWithoutFocus", "type hello", "focus", 1},
                      BadLine{"unknownKey", "key home", "found 'home'", 2},
                      BadLine{"noSuchLabel", "expect-label Ghost boo", "no such label", 1}),
    [](const auto& info) { return info.param.name; });

TEST_F(engine_Automation, TheGameAddsItsOwnCommandsAndScriptsComeFromFiles) {
    ScriptRunner runner(automation);
    std::string seen;
    // An empty result means success and fail() carries the message, which must reach the script's
    // error unchanged. The arguments arrive as a view, so they are copied into a string to be
    // looked at after the run.
    runner.addCommand("expect-state", [&](std::string_view args) -> engine::CommandResult {
        seen = std::string(args);
        if (args == "0") return {};
        return engine::fail("expected state " + std::string(args) + ", found 0");
    });
    const auto path = std::filesystem::temp_directory_path() / "quadrazo-engine-core-script.txt";
    {
        // The inner block closes the stream, and so flushes it, before the runner opens the file.
        std::ofstream file(path);
        file << "expect-state 0\r\n# comment\r\nexpect-state 4\r\n";
    }
    const ScriptResult result = runner.run(path.string());
    // Removed before the assertions, so a failing one does not leave the file behind.
    std::filesystem::remove(path);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().line, 3);
    EXPECT_EQ(seen, "4");
    EXPECT_EQ(result.error().message, "expected state 4, found 0");

    EXPECT_EQ(exitCode(result), 1);

    // A folder reads as an empty stream; it once passed as a script that ran nothing.
    struct Case {
        std::string path;
        const char* mentions;
    };
    // None of these can be read as a script, so each must give exit code 2. /dev/zero never
    // reaches an end, so it has to be refused before it is read.
    const Case unusable[] = {
        {"/no/such/script.txt", "no such file"},
        {std::filesystem::temp_directory_path().string(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
    };
    for (const Case& c : unusable) {
        const ScriptResult bad = runner.run(c.path);
        ASSERT_FALSE(bad) << c.path;
        EXPECT_EQ(exitCode(bad), 2) << c.path;
        EXPECT_NE(bad.error().message.find(c.mentions), std::string::npos) << bad.error().message;
    }
}

}  // namespace
}  // namespace engine
