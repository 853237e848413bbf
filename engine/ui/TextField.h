#pragma once

#include <memory>
#include <string>

#include "engine/render/TextRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextImage.h"
#include "engine/ui/TextFieldDelegate.h"

namespace engine {

enum class InputCase { Normal, AllCapitals, Sentence };
// The label of the on-screen keyboard's return key.
enum class ReturnKind { Default, Done, Send, Search, Go, Next };

// A one-line text field (anchor 0.5, 0.5). A tap on it takes the focus and selects its text, so
// that typing replaces it; a second tap keeps the text and types after it. Typed text goes into
// it, cut at the maximum length (in characters); Backspace deletes (the whole selection when
// there is one); the return key ends editing.
// Content size is the box when given, else the shown text's size.
class TextField : public Node {
  public:
    static std::unique_ptr<TextField> create(const std::string& placeholder,
                                             const std::string& fontFile, float fontSize,
                                             Size box = {0, 0});
    TextField(const std::string& placeholder, const std::string& fontFile, float fontSize,
              Size box);
    ~TextField() override;

    void setText(const std::string& utf8);
    const std::string& getText() const { return text_; }
    void setPlaceholder(const std::string& utf8);
    const std::string& getPlaceholder() const { return placeholder_.text(); }
    void setTextColor(Color4B color);
    void setPlaceholderColor(Color4B color);
    void setFontFile(const std::string& fontFile);
    void setFontSize(float size);
    void setHorizontalAlignment(HAlign alignment);
    // 0 = no limit. Counts characters as a player does: an emoji with its skin tone, or a
    // letter with its accent, is one (see TextLines.h).
    void setMaxLength(int characters);
    int getMaxLength() const { return maxLength_; }
    // While the field is focused, a small "used/limit" under its right end, in amber once full,
    // so the player sees why it takes no more. Needs a maximum length.
    void setShowsCount(bool shows) { showsCount_ = shows; }
    bool showsCount() const { return showsCount_; }
    // What the count reads now ("7/10"); empty when none is shown.
    std::string countText() const;
    bool isFull() const;
    void setInputCase(InputCase inputCase) { inputCase_ = inputCase; }
    InputCase getInputCase() const { return inputCase_; }
    void setReturnKind(ReturnKind kind) { returnKind_ = kind; }
    ReturnKind getReturnKind() const { return returnKind_; }
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
    void setEnabled(bool enabled);
    bool isEnabled() const override { return enabled_; }

    void focus();
    void unfocus();
    bool isFocused() const;

    // From the input dispatcher.
    void insertText(const std::string& utf8);
    void deleteBackward();
    void pressReturn();
    // The whole text, until the next key, tap or change of text.
    void selectAll();
    bool hasSelection() const { return selected_; }
    // Pasted text is typed text on one line: line breaks become spaces and do not end editing.
    void paste(const std::string& utf8);

    Size getContentSize() const override;
    void setContentSize(Size size) override { box_ = size; }

  protected:
    void draw(Renderer& renderer, const AffineTransform& world, Color4B displayed) override;

  private:
    std::string applyCase(const std::string& utf8) const;
    void changed();

    std::string text_;
    mutable TextImage shown_;
    mutable TextImage placeholder_;
    mutable TextImage count_;
    bool showsCount_ = false;
    Size box_;
    int maxLength_ = 0;
    InputCase inputCase_ = InputCase::Normal;
    ReturnKind returnKind_ = ReturnKind::Default;
    TextFieldDelegate* delegate_ = nullptr;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
