#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

// Each check returns an empty string for an acceptable value, else what is wrong with it.
std::string checkCipherKey(const std::string& key);          // 16 letters and digits
std::string checkAccessKey(const std::string& key);          // 8 visible characters
std::string checkDevelopmentSecret(const std::string& key);  // empty, or 16+ visible characters
std::string checkRoomName(const std::string& name);
std::string checkVersion(const std::string& version);  // dotted whole numbers: "1", "1.0.3"
std::string checkNotice(const std::string& text);
std::string checkCountryCode(const std::string& code);    // two capital letters
std::string checkPlainFileName(const std::string& name);  // no folders, no "..", no controls

// "UTC", "UTC+05:30", "+05:30", "-3:00" as minutes east of UTC, within -12:00 .. +14:00.
std::optional<int> parseUtcOffset(std::string_view text);

// Negative when `a` is an older version than `b`; missing parts count as 0 ("1.2" == "1.2.0").
// Text that is not a version sorts below every version.
int compareVersions(std::string_view a, std::string_view b);

}  // namespace server
