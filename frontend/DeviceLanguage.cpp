/*
 * Maps a device language code to the game's language id through a fixed table; an empty or
 * unlisted code falls through to English.
 */
#include "frontend/DeviceLanguage.h"

#include <array>
#include <cctype>
#include <utility>

std::string languageIdForCode(std::string_view twoLetterCode) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kIds{{
        {"en", "ENGLISH"},
        {"zh", "CHINESE"},
        {"fr", "FRENCH"},
        {"it", "ITALIAN"},
        {"de", "GERMAN"},
        {"es", "SPANISH"},
        {"nl", "DUTCH"},
        {"ru", "RUSSIAN"},
        {"ko", "KOREAN"},
        {"ja", "JAPANESE"},
        {"pt", "PORTUGUESE"},
        {"ar", "ARABIC"},
    }};
    std::string code;
    // Only two characters count, so "FR-ca" becomes "fr". The unsigned cast keeps tolower defined
    // for negative chars.
    for (char c : twoLetterCode.substr(0, 2))
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [iso, id] : kIds)
        if (iso == code) return std::string(id);
    return "ENGLISH";
}
