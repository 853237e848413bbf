#pragma once

#include <string>
#include <string_view>

namespace protocol {

// Appends `text` as a JSON string: quotes and backslashes escaped, control characters as
// \u00xx, every other byte (UTF-8 included) as it is.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace protocol
