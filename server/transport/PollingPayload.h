#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// Engine.IO v4 long-polling bodies: text packets joined by the record separator 0x1e.

// The packets of a POST body, in order; nullopt for an empty body or an empty packet (two
// separators in a row, or one at either end), which no client sends.
std::optional<std::vector<std::string_view>> splitPollingPayload(std::string_view body);

// Joins packets from the front of `packets` into one GET body, as many as fit in maxBytes
// (always at least one, so that a large packet still gets out). Returns how many were taken.
std::size_t joinPollingPayload(const std::deque<std::shared_ptr<const std::string>>& packets,
                               std::size_t maxBytes, std::string& body);

}  // namespace server
