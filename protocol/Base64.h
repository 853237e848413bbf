#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace protocol {

// Standard alphabet (RFC 4648), "=" padding, no line breaks.
std::string base64Encode(std::string_view bytes);

// Accepts only well-formed standard Base64 (padding required); nullopt otherwise.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace protocol
