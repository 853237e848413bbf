#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Outside text made safe to echo in a message on a terminal: control bytes and bytes that are
// not UTF-8 become \xNN, and anything after the first `longest` bytes becomes "...". Valid
// UTF-8 letters are kept as they are.
std::string printableText(std::string_view text, std::size_t longest = 80);

}  // namespace engine
