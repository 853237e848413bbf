#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace server {

// Each check fails with what is wrong with the value, worded to follow the setting's name.
engine::Result<void> checkCipherKey(const std::string& key);  // 16 letters and digits
engine::Result<void> checkAccessKey(const std::string& key);  // 8 visible characters
engine::Result<void> checkDevelopmentSecret(
    const std::string& key);  // empty, or 16+ visible characters
engine::Result<void> checkNoControlCharacters(const std::string& text);
engine::Result<void> checkRoomName(const std::string& name);
engine::Result<void> checkVersion(
    const std::string& version);  // dotted whole numbers: "1", "1.0.3"
engine::Result<void> checkNotice(const std::string& text);
engine::Result<void> checkCountryCode(const std::string& code);  // two capital letters
engine::Result<void> checkPlainFileName(
    const std::string& name);  // no folders, no "..", no controls

// "UTC", "UTC+05:30", "+05:30", "-3:00" as minutes east of UTC, within -12:00 .. +14:00.
std::optional<int> parseUtcOffset(std::string_view text);

// Negative when `a` is an older version than `b`; missing parts count as 0 ("1.2" == "1.2.0").
// Text that is not a version sorts below every version.
int compareVersions(std::string_view a, std::string_view b);

}  // namespace server
