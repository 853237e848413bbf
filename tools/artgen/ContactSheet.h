#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace artgen {

// Draws every picture of the manifest on one sheet with its name under it, for review.
// Returns an error message on failure.
std::optional<std::string> writeContactSheet(const std::filesystem::path& file);

}  // namespace artgen
