/*
 * Turns touches and text from the input dispatcher into edits of one line of UTF-8, and draws that
 * line with its caret, selection band and count. The focus is not stored here: the director's
 * input dispatcher holds one focused field, and isFocused compares against it. Typing and deleting
 * end in changed, which refreshes the shown image and then tells the delegate, while setText
 * refreshes the image without telling it. The selection is a single flag over the whole text, so
 * code that replaces the text or drops the focus also clears it.
 */
#include "engine/ui/TextField.h"

#include <algorithm>
#include <vector>

#include "engine/core/Director.h"
#include "engine/input/InputDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLines.h"
#include "engine/scene/Picture.h"

namespace engine {
namespace {

// Handles ASCII only. The bytes of a longer UTF-8 character fall outside a to z and pass through
// unchanged, so working byte by byte cannot break one.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether the next letter typed after this text starts a sentence.
bool startsSentence(const std::string& text) {
    // Empty text counts as a sentence start. Spaces and tabs leave the answer as it was, so "Hi. "
    // gives true and "Hi. 3" gives false.
    bool next = true;
    for (char c : text) {
        if (c == '.' || c == '!' || c == '?') {
            next = true;
        } else if (c != ' ' && c != '\t') {
            next = false;
        }
    }
    return next;
}

// The walk starts at the node itself, so a disabled field fails the test just as one under a
// disabled parent does.
bool ancestorsEnabled(const Node& node) {
    for (const Node* n = &node; n != nullptr; n = n->getParent()) {
        if (!n->isEnabled()) return false;
    }
    return true;
}

TextStyle fieldStyle(const std::string& fontFile, float fontSize, Color4B color) {
    TextStyle style;
    style.fontFile = fontFile;
    style.size = fontSize;
    style.color = color;
    style.hAlign = HAlign::Left;
    style.vAlign = VAlign::Center;
    return style;
}

}  // namespace

std::unique_ptr<TextField> TextField::create(const std::string& placeholder,
                                             const std::string& fontFile, float fontSize,
                                             Size box) {
    return std::make_unique<TextField>(placeholder, fontFile, fontSize, box);
}

// The count is set at 0.55 of the field's font size but never below 12: size 40 gives 22, while
// size 20 would give 11 and is raised to 12.
TextField::TextField(const std::string& placeholder, const std::string& fontFile, float fontSize,
                     Size box)
    : shown_("", fieldStyle(fontFile, fontSize, {255, 255, 255, 255})),
      placeholder_(placeholder, fieldStyle(fontFile, fontSize, {170, 170, 170, 255})),
      count_("", fieldStyle(fontFile, std::max(12.0f, fontSize * 0.55f), {220, 220, 220, 255})),
      box_(box) {
    setAnchorPoint({0.5f, 0.5f});
    auto listener = TouchListener::create();
    listener->swallow = true;
    listener->onBegan = [this](Touch& touch) {
        if (!ancestorsEnabled(*this)) return false;
        return worldBoundingBox().contains(touch.location);
    };
    listener->onEnded = [this](Touch& touch) {
        // A finger that slides off before lifting changes neither focus nor selection.
        if (!worldBoundingBox().contains(touch.location)) return;
        if (isFocused()) {
            selected_ = false;
            return;
        }
        // The focus has to come first, because selectAll selects nothing in an unfocused field.
        focus();
        selectAll();
    };
    setTouchListener(std::move(listener));
}

TextField::~TextField() {
    // The delegate may be going too; only let go of the focus.
    InputDispatcher& input = Director::instance().input();
    if (input.focusedTextField() == this) input.setFocusedTextField(nullptr);
}

void TextField::setText(const std::string& utf8) {
    text_ = maxLength_ > 0 ? firstCharacters(utf8, static_cast<std::size_t>(maxLength_)) : utf8;
    selected_ = false;
    shown_.setText(text_);
}

void TextField::setPlaceholder(const std::string& utf8) { placeholder_.setText(utf8); }

void TextField::setTextColor(Color4B color) { shown_.editStyle().color = color; }

void TextField::setPlaceholderColor(Color4B color) { placeholder_.editStyle().color = color; }

void TextField::setFontFile(const std::string& fontFile) {
    shown_.editStyle().fontFile = fontFile;
    placeholder_.editStyle().fontFile = fontFile;
}

void TextField::setFontSize(float size) {
    shown_.editStyle().size = size;
    placeholder_.editStyle().size = size;
}

void TextField::setHorizontalAlignment(HAlign alignment) {
    shown_.editStyle().hAlign = alignment;
    placeholder_.editStyle().hAlign = alignment;
}

void TextField::setMaxLength(int characters) {
    maxLength_ = characters < 0 ? 0 : characters;
    // Runs the present text through setText again so that a lower limit cuts it at once; this also
    // drops the selection.
    setText(text_);
}

void TextField::setEnabled(bool enabled) {
    enabled_ = enabled;
    // The flag is already off here, so a delegate that calls focus from editingDidEnd is refused.
    if (!enabled) unfocus();
}

void TextField::focus() {
    if (!enabled_) return;
    InputDispatcher& input = Director::instance().input();
    // Focusing twice must not report editingDidBegin twice.
    if (input.focusedTextField() == this) return;
    // The old field ends its editing, delegate call included, before this one takes the focus.
    if (TextField* other = input.focusedTextField()) other->unfocus();
    input.setFocusedTextField(this);
    if (delegate_ != nullptr) delegate_->editingDidBegin(this);
}

void TextField::unfocus() {
    InputDispatcher& input = Director::instance().input();
    if (input.focusedTextField() != this) return;
    // Let go before the delegate hears of it: inside editingDidEnd the field already reads as
    // unfocused, and a nested unfocus stops at the check above.
    input.setFocusedTextField(nullptr);
    selected_ = false;
    if (delegate_ != nullptr) delegate_->editingDidEnd(this);
}

bool TextField::isFocused() const {
    return Director::instance().input().focusedTextField() == this;
}

std::string TextField::applyCase(const std::string& utf8) const {
    std::string result = utf8;
    if (inputCase_ == InputCase::AllCapitals) {
        for (char& c : result) c = upper(c);
    } else if (inputCase_ == InputCase::Sentence) {
        // Carries on from the text already in the field: after "Hi. " a typed "ok. yes" becomes
        // "Ok. Yes".
        bool capitalise = startsSentence(text_);
        for (char& c : result) {
            if (c == '.' || c == '!' || c == '?') {
                capitalise = true;
            } else if (isLetter(c)) {
                if (capitalise) c = upper(c);
                capitalise = false;
            } else if (c != ' ' && c != '\t') {
                capitalise = false;
            }
        }
    }
    return result;
}

void TextField::insertText(const std::string& utf8) {
    // One line: a typed newline is the return key.
    const std::size_t newline = utf8.find_first_of("\r\n");
    // Only the part before the first line break is typed and the rest is dropped: "ab\ncd" types
    // "ab" and then presses return. Without a break, substr takes the whole string.
    std::string typed = applyCase(utf8.substr(0, newline));
    // Cleared before the limit is applied, so the replaced text takes up no room. A bare return
    // types nothing and keeps the selected text.
    if (selected_ && !typed.empty()) text_.clear();
    selected_ = false;
    bool tooLong = false;
    if (maxLength_ > 0) {
        // Cut together, so a skin tone or an accent typed after a full field still joins its
        // letter, and nothing is ever half a character.
        const std::string cut =
            firstCharacters(text_ + typed, static_cast<std::size_t>(maxLength_));
        // Sizes here are bytes, compared only to see whether anything was cut. With a limit of 3,
        // "ab" plus "cd" is cut to "abc", so "c" is added and textTooLong follows.
        tooLong = cut.size() < text_.size() + typed.size();
        // The size check keeps substr from starting past the end of the cut.
        typed = cut.size() > text_.size() ? cut.substr(text_.size()) : std::string();
    }
    if (!typed.empty()) {
        text_ += typed;
        changed();
    }
    if (tooLong && delegate_ != nullptr) delegate_->textTooLong(this);
    // Comes last because it ends editing, after the delegate has heard of the new text.
    if (newline != std::string::npos) pressReturn();
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    if (selected_) {
        text_.clear();
        selected_ = false;
    } else {
        // Erases from the start of the last character to the end, so one of several bytes goes
        // whole.
        text_.erase(lastCharacterStart(text_));
    }
    changed();
}

void TextField::selectAll() { selected_ = isFocused() && !text_.empty(); }

void TextField::paste(const std::string& utf8) {
    std::string line = utf8;
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // With the breaks gone, insertText finds no return to press; "a\r\nb" arrives with two spaces.
    insertText(line);
}

void TextField::pressReturn() {
    // The delegate is told while the field still has the focus. If it moves the focus elsewhere,
    // the unfocus below does nothing.
    if (delegate_ != nullptr) delegate_->editingReturn(this);
    unfocus();
}

void TextField::changed() {
    shown_.setText(text_);
    if (delegate_ != nullptr) delegate_->textChanged(this, text_);
}

bool TextField::isFull() const {
    return maxLength_ > 0 && countCharacters(text_) >= static_cast<std::size_t>(maxLength_);
}

std::string TextField::countText() const {
    if (!showsCount_ || maxLength_ <= 0 || !isFocused()) return {};
    return std::to_string(countCharacters(text_)) + "/" + std::to_string(maxLength_);
}

Size TextField::getContentSize() const {
    // Both sides must be positive; otherwise the size follows the text, or the placeholder when
    // there is none.
    if (box_.width > 0 && box_.height > 0) return box_;
    return text_.empty() ? placeholder_.size() : shown_.size();
}

void TextField::draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) {
    const Size box = getContentSize();
    TextImage& image = text_.empty() ? placeholder_ : shown_;
    image.draw(renderer, world, box, displayed);
    if (!isFocused()) return;
    // A caret after the text, so the player sees where typing goes.
    const float height = shown_.style().size;
    // The caret's x by alignment, for a box 100 wide and text 40 wide: left 40, centre 40 + 30 =
    // 70, right 100. Empty text counts as 0 wide, which puts a centred caret at 50.
    float x = text_.empty() ? 0 : shown_.size().width;
    if (shown_.style().hAlign == HAlign::Center)
        x += (box.width - (text_.empty() ? 0 : shown_.size().width)) / 2;
    if (shown_.style().hAlign == HAlign::Right) x = box.width;
    const Color4B color = picture::modulate(displayed, shown_.style().color);
    std::vector<Vertex> vertices;
    if (selected_) {
        // A light band over the selected text: the next key replaces it.
        constexpr Color4B kSelection{90, 160, 255, 110};
        // The band reaches back from the caret by the text's width, at most the box's: centred in
        // the example above, it runs from 30 to 70.
        const float width = std::min(box.width, shown_.size().width);
        picture::appendSolidQuad(vertices, {x - width, (box.height - height) / 2, width, height},
                                 world, picture::modulate(displayed, kSelection));
    }
    picture::appendSolidQuad(vertices, {x, (box.height - height) / 2, 2, height}, world, color);
    renderer.drawTriangles(nullptr, vertices);

    const std::string count = countText();
    if (count.empty()) return;
    constexpr Color4B kRoomLeft{220, 220, 220, 255};
    constexpr Color4B kFull{255, 196, 0, 255};
    TextStyle style = count_.style();
    style.color = isFull() ? kFull : kRoomLeft;
    count_.setStyle(style);
    count_.setText(count);
    // Measured after the style and text are set, since the size depends on both. A 30 by 12 count
    // under a box 100 wide moves to (70, -12), its top touching the box's bottom edge.
    const Size countSize = count_.size();
    // Right-aligned just under the box.
    const AffineTransform below =
        world * AffineTransform::translation({box.width - countSize.width, -countSize.height});
    count_.draw(renderer, below, countSize, displayed);
}

}  // namespace engine
