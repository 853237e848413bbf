#pragma once

#include <cstddef>
#include <string>

// A name shortened for a label: when `utf8` holds more than `characters` characters, its first
// `characters` characters followed by `suffix`; otherwise the name whole. Counted in
// characters, so a letter of several bytes is never split into text the font cannot draw.
std::string cutName(const std::string& utf8, std::size_t characters, const std::string& suffix);
