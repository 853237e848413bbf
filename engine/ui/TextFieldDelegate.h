#pragma once

#include <string>

namespace engine {

class TextField;

// What a text field tells its owner. The owner outlives the field or clears the delegate.
class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual void editingDidBegin(TextField*) {}
    virtual void editingDidEnd(TextField*) {}
    // The return key; editing ends just after.
    virtual void editingReturn(TextField*) {}
    virtual void textChanged(TextField*, const std::string&) {}
    // Typing went past the maximum length and the rest was not taken.
    virtual void textTooLong(TextField*) {}
};

}  // namespace engine
