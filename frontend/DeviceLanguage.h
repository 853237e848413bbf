#pragma once

#include <string>
#include <string_view>

// The language id the game stores for a device language given as a two-letter code ("fr").
// Languages the game has no id for read as "ENGLISH".
std::string languageIdForCode(std::string_view twoLetterCode);
