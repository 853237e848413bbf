/*
 * Drives a text field the way a player would, through touches, typed text, keys and pastes sent to
 * the director's input dispatcher, and checks its text, focus, selection and delegate calls. The
 * fixture puts one field in a running scene with a delegate that logs events in order. Input
 * reaches the field only while it has the focus, so the tests first tap it or call focus(). The
 * two differ: a tap that brings the focus selects the existing text, while focus from code does
 * not.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/input/InputDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextField.h"
#include "tests/unit/engine_core/CleanDirector.h"

namespace engine {
namespace {

// Logs the callbacks as text in one list, so a single comparison checks both which came and in
// what order. The text is read at the moment of the return, giving "return Ravi".
class RecordingDelegate : public TextFieldDelegate {
  public:
    void editingDidBegin(TextField*) override { events.push_back("begin"); }
    void editingDidEnd(TextField*) override { events.push_back("end"); }
    void editingReturn(TextField* field) override {
        events.push_back("return " + field->getText());
    }
    std::vector<std::string> events;
};

class engine_TextField : public testing::CleanDirector {
  protected:
    void SetUp() override {
        CleanDirector::SetUp();
        auto scene = Scene::create();
        auto field = TextField::create("Enter name", "no-such-font.ttf", 30, {300, 50});
        // With a size of 300 x 50 the field covers x 210 to 510 and y 615 to 665: a tap at (360,
        // 640) hits it and one at (10, 10) misses.
        field->setPosition(360, 640);
        field->setDelegate(&delegate);
        // addChild takes the ownership and gives back a plain pointer for the tests to use.
        field_ = scene->addChild(std::move(field));
        director.runWithScene(std::move(scene));
    }

    void tap(Vec2 at) {
        director.input().touchBegan(at);
        director.input().touchEnded(at);
    }

    // Goes to the dispatcher and not to the field, so without a focus the text is dropped.
    void type(const std::string& text) { director.input().textInput(text); }

    RecordingDelegate delegate;
    TextField* field_ = nullptr;
};

TEST_F(engine_TextField, ATapFocusesAndTypedTextGoesIn) {
    type("ignored");
    EXPECT_EQ(field_->getText(), "");
    tap({360, 640});
    EXPECT_TRUE(field_->isFocused());
    EXPECT_TRUE(director.input().wantsTextInput());
    type("Ravi");
    EXPECT_EQ(field_->getText(), "Ravi");
    EXPECT_EQ(delegate.events, std::vector<std::string>{"begin"});
}

// `typed` holds separate inputs, sent one after the other, so a case can reach the limit within
// one input or across several.
struct LengthCase {
    const char* name;
    int maxLength;
    std::vector<std::string> typed;
    std::string expected;
    // Keeps test names short in CTest.
    friend void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }
};

class engine_TextFieldLength : public engine_TextField,
                               public ::testing::WithParamInterface<LengthCase> {};

TEST_P(engine_TextFieldLength, InputIsCutAtTheMaximumLength) {
    field_->setMaxLength(GetParam().maxLength);
    field_->focus();
    for (const auto& text : GetParam().typed) type(text);
    EXPECT_EQ(field_->getText(), GetParam().expected);
}

// The limit counts characters: "é", "ñ" and "ü" are six bytes but fill a limit of 3, so "x" is
// dropped. In "cutInsideAPaste" "ab" leaves room for two of four, and "çdef" goes in as "çd". A
// limit of 0 means none.
INSTANTIATE_TEST_SUITE_P(
    Cases, engine_TextFieldLength,
    ::testing::Values(
        LengthCase{"oneLongPaste", 5, {"abcdefgh"}, "abcde"},
        LengthCase{"keyByKey", 3, {"a", "b", "c", "d", "e"}, "abc"},
        LengthCase{"charactersNotBytes", 3, {"é", "ñ", "ü", "x"}, "éñü"},
        LengthCase{"cutInsideAPaste", 4, {"ab", "çdef"}, "abçd"},
        LengthCase{"noLimit", 0, {"abcdefghijklmnopqrstuvwxyz"}, "abcdefghijklmnopqrstuvwxyz"}),
    [](const auto& info) { return info.param.name; });

TEST_F(engine_TextField, SetTextIsCutTooAndBackspaceDeletesWholeCharacters) {
    field_->setMaxLength(4);
    field_->setText("Zoë and more");
    EXPECT_EQ(field_->getText(), "Zoë ");
    field_->focus();
    // The first Backspace takes the space, the second the two-byte "ë". Removing a single byte
    // would leave broken UTF-8 behind.
    director.input().keyReleased(KeyCode::Backspace);
    director.input().keyReleased(KeyCode::Backspace);
    EXPECT_EQ(field_->getText(), "Zo");
    type("x");
    EXPECT_EQ(field_->getText(), "Zox");
}

TEST_F(engine_TextField, InputCaseShapesWhatIsTyped) {
    field_->focus();
    field_->setInputCase(InputCase::AllCapitals);
    type("code 42x");
    EXPECT_EQ(field_->getText(), "CODE 42X");
    // Emptied so that the next input starts a sentence.
    field_->setText("");
    field_->setInputCase(InputCase::Sentence);
    type("hello there. how");
    // The sentence goes on across inputs: "are" follows "how" and stays small, while "fine" comes
    // after a question mark and gets its capital.
    type(" are you? fine");
    EXPECT_EQ(field_->getText(), "Hello there. How are you? Fine");
}

TEST_F(engine_TextField, ReturnTellsTheDelegateAndEndsEditing) {
    field_->setReturnKind(ReturnKind::Done);
    tap({360, 640});
    type("Ravi");
    director.input().keyReleased(KeyCode::Enter);
    EXPECT_FALSE(field_->isFocused());
    // The return is reported before the end of editing, and each event once.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"begin", "return Ravi", "end"}));
    EXPECT_EQ(field_->getReturnKind(), ReturnKind::Done);
}

TEST_F(engine_TextField, ATapElsewhereEndsEditing) {
    tap({360, 640});
    tap({10, 10});
    EXPECT_FALSE(field_->isFocused());
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(engine_TextField, ATapSelectsTheTextSoThatTypingReplacesIt) {
    field_->setText("Guest1234");
    tap({360, 640});
    EXPECT_TRUE(field_->hasSelection());
    type("Ravi");
    EXPECT_EQ(field_->getText(), "Ravi");
    EXPECT_FALSE(field_->hasSelection());

    // The focus has to go first, since only a tap that brings it selects the text.
    tap({10, 10});
    tap({360, 640});
    director.input().keyReleased(KeyCode::Backspace);
    EXPECT_EQ(field_->getText(), "") << "Backspace takes the whole selection";

    field_->setText("Ravi");
    // Backspace left the field focused, so this tap changes nothing and "sh" is added at the end.
    tap({360, 640});
    EXPECT_FALSE(field_->hasSelection()) << "a second tap on the focused field keeps the text";
    type("sh");
    EXPECT_EQ(field_->getText(), "Ravish");
}

TEST_F(engine_TextField, AnEmptyFieldOrOneNotFocusedSelectsNothing) {
    tap({360, 640});
    EXPECT_FALSE(field_->hasSelection());
    // Focused but empty: there is nothing to select.
    director.input().selectAllText();
    EXPECT_FALSE(field_->hasSelection());
    tap({10, 10});
    field_->setText("Ravi");
    field_->selectAll();
    EXPECT_FALSE(field_->hasSelection()) << "not focused";
    // The same request through the dispatcher, now with no focused field to pass it to.
    director.input().selectAllText();
    EXPECT_FALSE(field_->hasSelection());
}

TEST_F(engine_TextField, SelectAllThenPasteReplacesWithinTheLimitOnOneLine) {
    field_->setMaxLength(10);
    field_->setText("Guest1234");
    field_->focus();
    EXPECT_FALSE(field_->hasSelection()) << "focus from code keeps the text";
    director.input().selectAllText();
    EXPECT_TRUE(field_->hasSelection());
    // The paste replaces the nine selected characters, its line break becomes a space, and "Anna
    // Maria Lopez" is cut at ten characters to "Anna Maria".
    director.input().pasteText("Anna\nMaria Lopez");
    EXPECT_EQ(field_->getText(), "Anna Maria");
    EXPECT_TRUE(field_->isFocused()) << "a pasted line break does not end editing";
    EXPECT_EQ(delegate.events, std::vector<std::string>{"begin"});

    director.input().pasteText("x");
    EXPECT_EQ(field_->getText(), "Anna Maria") << "full";
    // Setting the text makes no selection, so the next paste adds to "Ann" instead of replacing
    // it.
    field_->setText("Ann");
    director.input().pasteText("a");
    EXPECT_EQ(field_->getText(), "Anna") << "paste without a selection goes after the text";
}

TEST_F(engine_TextField, ARemovedFocusedFieldLetsGoOfTheFocusWhenDestroyed) {
    field_->focus();
    field_->setDelegate(nullptr);
    field_->removeFromParent();
    // After one frame the dispatcher must no longer point to the removed field. `field_` must not
    // be used from here on.
    director.advance(1.0 / 60);
    EXPECT_EQ(director.input().focusedTextField(), nullptr);
    type("nothing to crash into");
}

}  // namespace
}  // namespace engine
