/*
 * Judges single text values and keeps no state: a check returns plain success or a failure with
 * its wording, and refuses a value rather than repairing it. Texts shown to people are bounded in
 * length first and then share one scan for control characters. Version text goes through one
 * splitter, so the check and the comparison agree on what a version is. Lengths here are bytes, so
 * a non-ASCII letter uses up more than one.
 */
#include "server/config/ValueChecks.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace server {

namespace {

// Empty text passes, so callers test the length themselves. Reading bytes as unsigned keeps UTF-8
// bytes above 0x7e from turning negative.
bool allVisible(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x21 || c > 0x7e) return false;
    return true;
}

// Splits "1.0.3" into {1, 0, 3}. Nine digits a part at most keep every number below 2^32, so it
// fits even a 32-bit unsigned long.
std::optional<std::vector<unsigned long>> versionParts(std::string_view text) {
    std::vector<unsigned long> parts;
    unsigned long current = 0;
    int digits = 0;
    for (char c : text) {
        if (c == '.') {
            if (digits == 0) return std::nullopt;
            parts.push_back(current);
            current = 0;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 9) {
            current = current * 10 + static_cast<unsigned long>(c - '0');
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    // Refuses empty text and a trailing dot such as "1.", which the loop lets through.
    if (digits == 0) return std::nullopt;
    parts.push_back(current);
    return parts;
}

}  // namespace

engine::Result<void> checkCipherKey(const std::string& key) {
    if (key.size() != 16) return engine::fail("must be 16 letters and digits");
    for (unsigned char c : key)
        if (!std::isalnum(c)) return engine::fail("must be 16 letters and digits");
    return {};
}

engine::Result<void> checkAccessKey(const std::string& key) {
    if (key.size() != 8 || !allVisible(key))
        return engine::fail("must be 8 visible characters (no spaces)");
    return {};
}

engine::Result<void> checkDevelopmentSecret(const std::string& key) {
    // Empty must pass before the length test, since it is how development tokens are turned off.
    if (key.empty()) return {};
    if (key.size() < 16 || !allVisible(key))
        return engine::fail("must be empty or at least 16 visible characters (no spaces)");
    return {};
}

engine::Result<void> checkNoControlCharacters(const std::string& text) {
    // Bytes from 0x80 up pass, so UTF-8 text is accepted.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return engine::fail("must not hold control characters");
    return {};
}

engine::Result<void> checkRoomName(const std::string& name) {
    if (name.empty() || name.size() > 24) return engine::fail("must be 1 to 24 characters");
    return checkNoControlCharacters(name);
}

engine::Result<void> checkVersion(const std::string& version) {
    if (!versionParts(version)) return engine::fail("must be dotted whole numbers such as 1.0.3");
    return {};
}

engine::Result<void> checkNotice(const std::string& text) {
    if (text.empty() || text.size() > 200) return engine::fail("must be 1 to 200 characters");
    return checkNoControlCharacters(text);  // players see it
}

engine::Result<void> checkCountryCode(const std::string& code) {
    if (code.size() != 2 || !std::isupper(static_cast<unsigned char>(code[0])) ||
        !std::isupper(static_cast<unsigned char>(code[1])))
        return engine::fail("must be two capital letters such as IN");
    return {};
}

engine::Result<void> checkPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 200)
        return engine::fail("must be a file name");
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20)
            return engine::fail("must be a plain file name, not a path");
    return {};
}

std::optional<int> parseUtcOffset(std::string_view text) {
    if (text.substr(0, 3) == "UTC") text.remove_prefix(3);
    if (text.empty()) return 0;
    if (text[0] != '+' && text[0] != '-') return std::nullopt;
    const int sign = text[0] == '-' ? -1 : 1;
    text.remove_prefix(1);
    // One or two hour digits and exactly two minute digits: "+5" and "+005:30" are refused here,
    // which also keeps the sums below small.
    auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || text.size() - colon - 1 != 2)
        return std::nullopt;
    int hours = 0, minutes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == colon) continue;
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        int& target = i < colon ? hours : minutes;
        target = target * 10 + (text[i] - '0');
    }
    if (minutes >= 60) return std::nullopt;
    // The sign covers hours and minutes together: "-3:30" gives -210, not -150.
    int total = sign * (hours * 60 + minutes);
    if (total < -12 * 60 || total > 14 * 60) return std::nullopt;
    return total;
}

int compareVersions(std::string_view a, std::string_view b) {
    auto left = versionParts(a), right = versionParts(b);
    // One unreadable side yields 1 or -1 in favour of the readable one; two unreadable sides
    // compare equal.
    if (!left || !right) return (left ? 1 : 0) - (right ? 1 : 0);
    std::size_t count = std::max(left->size(), right->size());
    // Parts compare as numbers, not text, so "1.2" is older than "1.10".
    for (std::size_t i = 0; i < count; ++i) {
        unsigned long x = i < left->size() ? (*left)[i] : 0;
        unsigned long y = i < right->size() ? (*right)[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace server
