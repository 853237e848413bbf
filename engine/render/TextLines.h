#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Width of a piece of text in pixels.
using MeasureText = std::function<int(const std::string&)>;

// Splits UTF-8 text into lines: at every '\n', and, when maxWidth > 0, between words so that
// each line fits; a word wider than maxWidth is broken between characters.
std::vector<std::string> breakIntoLines(const std::string& utf8, int maxWidth,
                                        const MeasureText& measure);

}  // namespace engine
